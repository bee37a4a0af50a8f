// The theme switch on a busy desk: the whole terminal as its main starts it
// (offscreen, 1600 × 1000, against the in-process exchange, its market kept
// still), signed in, with the user's default desk and nine more windows
// opened from the menu as a user opens them: Order List, Trade List, both
// Broker Rankings, Stock Ranking, Stock Sector, Speed Order, Portfolio and two
// Stock Charts (the chart engine running), the PIN given where a window asks.
//
// BM_ThemeSwitch/to_dark:0|1: each iteration clicks the status bar's theme
// switch once, in one direction (an untimed click first when the desk is in
// the other theme), and runs the event loop until it is idle again (nothing
// to do for 150 ms): the new theme painted. Reported, as medians:
//   loop_cpu_ms     CPU time of the loop's thread from the click to idle:
//                   how long the terminal could not answer. Goal: under 300.
//   process_cpu_ms  the same for the whole process (the chart engine's
//                   threads included).
//   wall_ms         wall time from the click to the loop's last work.
//   longest_turn_ms the longest turn of the loop meanwhile (the click's own
//                   turn, mostly): how long the window froze at once.
// desk_windows counts the windows on the desk, the status bar included.
//
//   build/bin/bench_app_theme_switch     (offscreen unless QT_QPA_PLATFORM says otherwise)
#include "bench_support.h"
#include "terminal_bench_main.h"
#include "terminal_app.h"
#include "core/base/service_registry.h"
#include "exchange/accounts.h"
#include "harness/pointer.h"
#include "harness/terminal_user.h"
#include "screens/common/pin_gate.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/frame/main/theme_toggle.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/frame/main/main_screen.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/routes/root_application.h"
#include "ui/inputs/pin_input.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <time.h>
#include <unistd.h>

using namespace tiller;
using harness::LiveApp;

namespace {

qint64 processCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The pages added to the default desk, each from its menu entry.
const char* const kAdded[] = {"Order List",   "Trade List",  "Broker Ranking All", "Broker Ranking By Stock",
                              "Stock Ranking", "Stock Sector", "Speed Order",        "Portfolio",
                              "Stock Chart",  "Stock Chart"};

// The terminal with the busy desk, made once for the program's benchmarks.
struct BusyDesk {
  std::unique_ptr<LiveApp> app;
  std::unique_ptr<harness::TerminalUser> user;
  QString error;

  bool open() {
    app = std::make_unique<LiveApp>(harness::LiveTerminalOptions{}, startTerminalApp);
    if (!app->start(&error) || !app->signIn(&error)) return false;
    user = std::make_unique<harness::TerminalUser>(*app);
    if (!user->setLayout(harness::Layout::Desk)) return fail("the desk did not show");
    MainController* main = user->main();
    // The user's layout opens with the desk's first show.
    if (!LiveApp::waitUntil([&] { return user->deskTags().size() >= 7; }, 30000)) return fail("no default desk");
    // A page the default desk holds already (Stock Ranking) comes forward.
    std::map<QString, int> wanted;
    for (const char* name : kAdded) {
      const QString page = QString::fromLatin1(name);
      const int want = std::max(++wanted[page], windowsOf(page));
      main->menuGroupData->clickMenu(page);
      if (!LiveApp::waitUntil([&] { return windowsOf(page) >= want; }, 15000))
        return fail(QStringLiteral("%1 did not open").arg(page));
    }
    const QString pin = app->exchange().accounts().find(app->loginId())->pin;
    for (PinGate* gate : app->window()->findChildren<PinGate*>()) {
      if (gate->state() != PinGateState::PinEntry) continue;
      for (QChar ch : pin) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(gate->pinField(), &e);
      }
      if (!LiveApp::waitUntil([&] { return gate->state() == PinGateState::Open; }, 15000))
        return fail("a PIN gate did not open");
    }
    // Their data, their charts' pages and their first paints.
    LiveApp::spin(8000);
    return true;
  }
  int windowsOf(const QString& page) const {
    int n = 0;
    for (const QString& tag : user->deskTags()) n += tag.startsWith(page + QLatin1Char('.'));
    return n;
  }
  bool fail(const QString& why) {
    error = why;
    return false;
  }
  QWidget* themeSwitch() const {
    MainScreen* screen = user ? user->screen() : nullptr;
    return screen && screen->statusBar() ? screen->statusBar()->findChild<QWidget*>(QStringLiteral("themeSwitch"))
                                         : nullptr;
  }
};

std::unique_ptr<BusyDesk> busyDesk;

BusyDesk* desk(benchmark::State& state) {
  if (!busyDesk) {
    busyDesk = std::make_unique<BusyDesk>();
    if (!busyDesk->open()) busyDesk->app.reset();
  }
  if (!busyDesk->app || !busyDesk->themeSwitch()) {
    state.SkipWithError(busyDesk->error.isEmpty() ? "no theme switch" : qPrintable(busyDesk->error));
    return nullptr;
  }
  return busyDesk.get();
}

struct Switch {
  double loopCpuMs = 0, processCpuMs = 0, wallMs = 0, longestTurnMs = 0;
};

// A click on the theme switch, then the loop run until it has had nothing
// to do for quietMs.
Switch clickAndSettle(QWidget* themeSwitch, int quietMs = 150) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  Switch s;
  const qint64 loop0 = bench::loopThreadCpuNs(), process0 = processCpuNs();
  QElapsedTimer wall, quiet;
  wall.start();
  qint64 lastWork = 0;
  qint64 loopEnd = loop0, processEnd = process0;
  harness::PointerDevice::click(themeSwitch, QPoint(themeSwitch->width() / 2, themeSwitch->height() / 2));
  s.longestTurnMs = double(wall.nsecsElapsed()) / 1e6;
  quiet.start();
  for (;;) {
    QElapsedTimer turn;
    turn.start();
    if (dispatcher->processEvents(QEventLoop::AllEvents)) {
      s.longestTurnMs = std::max(s.longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
      lastWork = wall.nsecsElapsed();
      loopEnd = bench::loopThreadCpuNs();
      processEnd = processCpuNs();
      quiet.restart();
    } else if (quiet.elapsed() >= quietMs) {
      break;
    } else {
      usleep(1000);  // nothing to do yet: look again in a moment
    }
  }
  s.loopCpuMs = double(loopEnd - loop0) / 1e6;
  s.processCpuMs = double(processEnd - process0) / 1e6;
  s.wallMs = double(lastWork) / 1e6;
  return s;
}

void BM_ThemeSwitch(benchmark::State& state) {
  BusyDesk* d = desk(state);
  if (!d) return;
  const bool toDark = state.range(0) != 0;
  std::vector<double> loop, process, wall, longest;
  for (auto _ : state) {
    if (ThemeToggle::isDark() == toDark) clickAndSettle(d->themeSwitch());
    const Switch s = clickAndSettle(d->themeSwitch());
    if (ThemeToggle::isDark() != toDark) {
      state.SkipWithError("the switch did not change the theme");
      return;
    }
    state.SetIterationTime(s.loopCpuMs / 1e3);
    loop.push_back(s.loopCpuMs);
    process.push_back(s.processCpuMs);
    wall.push_back(s.wallMs);
    longest.push_back(s.longestTurnMs);
  }
  state.counters["loop_cpu_ms"] = bench::median(loop);
  state.counters["process_cpu_ms"] = bench::median(process);
  state.counters["wall_ms"] = bench::median(wall);
  state.counters["longest_turn_ms"] = bench::median(longest);
  state.counters["goal_loop_cpu_ms"] = 300;
  if (auto* navigation = ServiceRegistry::instance().find<ShellNavigation>())
    state.counters["desk_windows"] = double(navigation->mdiNav->windowsByTag().size());
}
BENCHMARK(BM_ThemeSwitch)
    ->ArgName("to_dark")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The desk goes before the application does.
  return tiller::bench::terminalBenchMain(argc, argv, {}, [] { busyDesk.reset(); });
}
