// Quote windows on the exchange's own market at a 10 ms tick, written against
// what the terminal has had since before its quote windows repainted only
// what changed, so that one source builds in an older tree and in this one
// (bench/then_and_now.sh). A machine's speed drifts from day to day; two
// versions run in turn on the same core measure the change itself.
//
// 0, 1, 5 and 10 "Quote" windows side by side on the desk, each on a stock of
// its own, in the dark theme. Each second the main thread's CPU time less the
// exchange's market steps (timed apart) is `rest`; per_window = (rest - rest
// at 0 windows) / windows, the packages' receiving included. Goal: under
// 5 ms of each second per window.
#include "market_frames.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "harness/live_terminal.h"
#include "harness/offscreen_screens.h"
#include "harness/web_engine_env.h"
#include "screens/market/market_pages.h"
#include "screens/market/quote/ctrl_quote.h"
#include "ui/theme/global_style.h"
#include "ui/window/app_widget_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <time.h>
#include <vector>

using namespace tiller;

namespace {

qint64 threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The CPU time the timer events of one object take.
class TimerEvents : public QObject {
 public:
  qint64 ns = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Timer) return false;
    o->removeEventFilter(this);
    const qint64 before = threadCpuNs();
    QCoreApplication::sendEvent(o, e);
    ns += threadCpuNs() - before;
    o->installEventFilter(this);
    return true;
  }
};

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double restAtZero = -1;

void BM_QuoteWindowsThenAndNow(benchmark::State& state) {
  const int windows = int(state.range(0));
  harness::LiveTerminalOptions options;
  options.deskSize = QSize(2000, 1100);
  options.marketTick = std::chrono::milliseconds(10);
  harness::LiveTerminal t(options);
  QString error;
  if (!t.start(&error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  AppTheme::install(true);
  std::vector<QString> tags;
  for (int i = 0; i < windows; ++i) {
    const QRectF at(390.0 * (i % 5), 505.0 * (i / 5), 382, 499);
    const QString tag =
        t.openPage(CtrlQuote::kPage, {{"stockCode", bench::stockAt(20 + i).code}}, harness::Layout::Desk, at);
    if (!dynamic_cast<CtrlQuote*>(findWindowController(tag))) {
      state.SkipWithError("a quote window did not open");
      return;
    }
    tags.push_back(tag);
  }
  spin(3000);  // the windows' fonts and texts made
  auto* stepTimer = t.exchange().market().findChild<QTimer*>();
  if (!stepTimer) {
    state.SkipWithError("the exchange's market does not tick");
    return;
  }
  TimerEvents steps;
  stepTimer->installEventFilter(&steps);
  std::vector<double> rests;
  for (auto _ : state) {
    const qint64 stepsBefore = steps.ns, cpuBefore = threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    spin(1000);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const qint64 used = threadCpuNs() - cpuBefore;
    state.SetIterationTime(double(used) / 1e9);
    rests.push_back(double(used - (steps.ns - stepsBefore)) / 1e6 / seconds);
  }
  stepTimer->removeEventFilter(&steps);
  std::sort(rests.begin(), rests.end());
  const double rest = rests[rests.size() / 2];
  if (windows == 0) restAtZero = rest;
  state.counters["rest_ms_per_s"] = rest;
  if (windows > 0 && restAtZero >= 0) state.counters["per_window"] = (rest - restAtZero) / windows;
  for (const QString& tag : tags) t.closePage(tag);
  AppTheme::uninstall();
}
BENCHMARK(BM_QuoteWindowsThenAndNow)
    ->ArgName("windows")
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  harness::useOffscreenScreens();
  harness::prepareWebEngine();
  QApplication app(argc, argv);
  provideMarketPages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
