// The whole terminal against the in-process exchange (offscreen): what the
// login costs the user, and what the terminal costs the machine once signed in.
//
// BM_LoginToMainWindow: Enter on the login form to the main window shown,
//   with the update check comparing the program's own folder (the folder of
//   this benchmark, build/bin) with a release that names a few of its files,
//   equal to them. Goal: under 0.5 s. longest_freeze_ms is the longest turn
//   of the event loop meanwhile: how long the window could not even repaint.
// BM_SignedInIdle/<tick ms>: signed in with the default desk while the market
//   moves every <tick ms>; cpu_percent is the CPU time of the GUI thread per
//   second of wall time, in % of one core. Goal: under 3 % at one tick a
//   second. The exchange runs on the same thread, so its own work (moving
//   the market, pushing the frames) is counted too; at one tick a second it
//   is a fraction of a percent. The default desk holds two "Quote"
//   windows, "Running Trade", "Stock Favorite" and "Stock Ranking" (and the
//   index windows once they exist); tick_ms:10 is that desk at 100 ticks a
//   second. desk_windows counts the windows open, the status bar included.
//
//   build/bin/bench_app_terminal     (from any folder; offscreen unless QT_QPA_PLATFORM says otherwise)
#include "terminal_bench_main.h"
#include "core/base/service_registry.h"
#include "core/service/app_service.h"
#include "core/update/update_service.h"
#include "harness/live_app.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order_screens.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/navigation_helper.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <time.h>

using namespace tiller;
using harness::LiveApp;

namespace {

qint64 threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A release equal to part of the installation: the updater and the settings.
bool copyRelease(const QString& install, const QString& release) {
  for (const char* name : {"update", "assets/config", "assets/exchange-users.json"}) {
    const QString from = QDir(install).filePath(QString::fromLatin1(name));
    const QString to = QDir(release).filePath(QString::fromLatin1(name));
    if (!QFile::exists(from)) continue;
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to)) return false;
  }
  return true;
}

void BM_LoginToMainWindow(benchmark::State& state) {
  QTemporaryDir release;
  const QString install = QCoreApplication::applicationDirPath();
  if (!copyRelease(install, release.path())) {
    state.SkipWithError("cannot lay out the release");
    return;
  }
  double longestFreeze = 0;
  constexpr int kTimeoutMs = 60000;
  for (auto _ : state) {
    std::unique_ptr<LiveApp> started = bench::startAtLoginWindow(state, kTimeoutMs);
    if (!started) break;
    LiveApp& app = *started;
    app.exchange().httpService().setReleaseFolder(release.path());
    if (UpdateService* update = AppService::instance().updateService.get())
      update->installFolder = install + QLatin1Char('/');
    LiveApp::spin(200);

    QElapsedTimer wall;
    wall.start();
    if (!app.pressLogin()) {
      state.SkipWithError("no login form");
      break;
    }
    qint64 longest = 0;
    while (!(app.route() == QLatin1String("/main") && app.window() && app.window()->isVisible()) &&
           wall.elapsed() <= kTimeoutMs)
      bench::timedLoopTurn(longest);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (app.route() != QLatin1String("/main")) {
      state.SkipWithError("the main window did not open");
      break;
    }
    state.SetIterationTime(seconds);
    longestFreeze = std::max(longestFreeze, double(longest) / 1e6);
  }
  state.counters["longest_freeze_ms"] = longestFreeze;
}
BENCHMARK(BM_LoginToMainWindow)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SignedInIdle(benchmark::State& state) {
  harness::LiveTerminalOptions options;
  options.marketTick = std::chrono::milliseconds(state.range(0));
  LiveApp app(options);
  QString error;
  if (!app.start(&error) || !app.signIn(&error)) {
    state.SkipWithError(qPrintable(error));
    return;
  }
  // The desk opens its windows and their first data arrives.
  LiveApp::spin(3000);
  double busyNs = 0, wallNs = 0;
  for (auto _ : state) {
    QEventLoop loop;
    const qint64 cpuBefore = threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double busy = double(threadCpuNs() - cpuBefore);
    busyNs += busy;
    wallNs += double(wall.nsecsElapsed());
    state.SetIterationTime(busy / 1e9);
  }
  state.counters["cpu_percent"] = wallNs > 0 ? busyNs / wallNs * 100.0 : 0;
  if (auto* navigation = ServiceRegistry::instance().find<ShellNavigation>())
    state.counters["desk_windows"] = double(navigation->mdiNav->windowsByTag().size());
}
BENCHMARK(BM_SignedInIdle)
    ->ArgName("tick_ms")
    ->Arg(1000)
    ->Arg(10)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tiller::bench::terminalBenchMain(argc, argv, [] {
    tiller::provideMarketPages();
    tiller::provideOrderScreens();
  });
}
