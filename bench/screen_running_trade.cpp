// The "Running Trade" window under the market's burst: 3,000 trades a second
// on the whole-market key "RT.*.*", each one a STOMP MESSAGE frame through
// the parser, the market reader, the decoder and the store's list of the
// newest 39, with the window (controller and view, 382 x 499, offscreen)
// following that list in its table. The frames come in batches every 10 ms,
// as from a socket. Each iteration runs the event loop for one second of
// wall time; busy_ms_per_s is the CPU time of the loop's thread in that
// second (receiving, decoding, the table's copies and its painting, and the
// loop's own wake-ups). The goal is under 50 ms of each second.
//
// trades_per_s:0 runs the same loop and feed timer without trades: what the
// hundred wake-ups a second cost by themselves on the machine. The
// difference is the window's work. BM_RunningTradeTableRepaint measures one
// repaint of the table (whole:0) and of the whole window (whole:1) with
// every row new, as in a burst.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_screen_running_trade
#include "bench_support.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "market/read_header_market_info.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/market/running_trade/running_trade_main_screen.h"
#include "screens/market/running_trade/running_trade_table.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

using namespace tiller;
using exchange::MarketDetail;
using exchange::MarketFeed;
using exchange::MarketUniverse;

namespace {

constexpr int kTickMs = 10;

// One MESSAGE frame per trade of the whole market, as the socket hands them over.
std::vector<QByteArray> burst(int trades) {
  bench::setUpKey();
  const auto& universe = MarketUniverse::instance().stocks();
  StompParser writer([](const StompFrame&) {});
  writer.escapeHeaders = true;
  std::vector<QByteArray> wire;
  for (int n = 0; n < trades; ++n) {
    const auto& info = universe[size_t(n) % universe.size()];
    RunningTradesModel t;
    t.stockCode = info.code;
    t.time = 90000 + (n / 30) % 6000;
    const qint64 step = MarketUniverse::priceFraction(info.prevClose);
    t.lastPrice = MarketUniverse::onFraction(info.prevClose + (n % 7 - 3) * step);
    t.change = t.lastPrice - info.prevClose;
    t.changePercent = t.change * 10000 / info.prevClose;
    t.volume = 100LL * (1 + n % 500);
    StompFrame f;
    f.command = QStringLiteral("MESSAGE");
    f.headers.set(QStringLiteral("destination"), QStringLiteral("/topic/REALTIME/RT.*.*"));
    f.headers.set(QStringLiteral("subscription"), QStringLiteral("sub-1"));
    f.headers.set(QStringLiteral("message-id"), QString::number(n));
    f.headers.set(QStringLiteral("content-type"), QStringLiteral("application/octet-stream"));
    f.binaryBody = MarketFeed::wrapAs(exchange::PackageForm::Plain, 7, MarketDetail::encodeRunningTrade(t, n, n % 3 == 0));
    wire.push_back(writer.serializeToBytes(f));
  }
  return wire;
}

qint64 loopThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void BM_RunningTradeWindowBurst(benchmark::State& state) {
  const int tradesPerTick = int(state.range(0)) * kTickMs / 1000;
  registry().reset();
  auto& store = registry().emplace<HandleStreamDataController>();
  const QString tag = QStringLiteral("Running Trade.Primary.mdi");
  registerWindowController(std::make_shared<CtrlRunningTrade>(tag));
  auto* view = makeWindowView<RunningTradeMainScreen>(tag);
  view->resize(382, 499);
  view->show();
  QApplication::processEvents();

  const std::vector<QByteArray> wire = burst(6000);
  StompParser parser([](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  });
  parser.escapeHeaders = true;
  size_t next = 0;
  qint64 trades = 0, feedNs = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(kTickMs);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    const qint64 start = loopThreadCpuNs();
    for (int k = 0; k < tradesPerTick; ++k) {
      parser.parseData(wire[next]);
      if (++next == wire.size()) next = 0;
      ++trades;
    }
    feedNs += loopThreadCpuNs() - start;
  });

  HorizontalTableWidget* table = view->tradeTable()->table();
  const int repaintsBefore = table->repaints();
  double busyTotal = 0;
  int seconds = 0;
  for (auto _ : state) {
    QEventLoop loop;
    const qint64 cpuBefore = loopThreadCpuNs();
    QElapsedTimer wall;
    wall.start();
    feed.start();
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    feed.stop();
    const double busyNs = double(loopThreadCpuNs() - cpuBefore);
    state.SetIterationTime(busyNs / 1e9);
    busyTotal += busyNs / double(wall.nsecsElapsed()) * 1000.0;
    ++seconds;
  }
  state.counters["busy_ms_per_s"] = busyTotal / seconds;
  // Of that, the receiving path and the window's copy of the list (the rest is mostly painting).
  state.counters["feed_ms_per_s"] = double(feedNs) / 1e6 / seconds;
  state.counters["trades_per_s"] = double(trades) / seconds;
  state.counters["repaints_per_s"] = double(table->repaints() - repaintsBefore) / seconds;
  state.counters["rows"] = table->itemCount();
  state.counters["stored"] = double(store.listRunningTrades.size());

  delete view;
  unregisterWindowController(tag);
  registry().reset();
}
// 3,000 trades a second, and for comparison none (the loop with its feed timer alone).
BENCHMARK(BM_RunningTradeWindowBurst)
    ->ArgName("trades_per_s")
    ->Arg(3000)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One repaint with every row new, as in a burst: the two sides of the table
// (whole:0), or the whole window (whole:1).
void BM_RunningTradeTableRepaint(benchmark::State& state) {
  registry().reset();
  registry().emplace<HandleStreamDataController>();
  const QString tag = QStringLiteral("Running Trade.Primary.mdi");
  registerWindowController(std::make_shared<CtrlRunningTrade>(tag));
  auto* view = makeWindowView<RunningTradeMainScreen>(tag);
  view->resize(382, 499);
  view->show();
  QApplication::processEvents();
  const std::vector<QByteArray> wire = burst(600);
  StompParser parser([](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  });
  parser.escapeHeaders = true;
  size_t next = 0;
  HorizontalTableWidget* table = view->tradeTable()->table();
  const int whole = int(state.range(0));
  for (auto _ : state) {
    for (int k = 0; k < 39; ++k) {
      parser.parseData(wire[next]);
      if (++next == wire.size()) next = 0;
    }
    if (whole) {
      view->repaint();
    } else {
      table->leftView()->viewport()->repaint();
      table->rightView()->viewport()->repaint();
    }
  }
  delete view;
  unregisterWindowController(tag);
  registry().reset();
}
BENCHMARK(BM_RunningTradeTableRepaint)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AppTheme::install(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
