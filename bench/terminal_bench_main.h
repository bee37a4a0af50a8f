#pragma once
// The main of the benchmarks that run the terminal itself: offscreen screens
// of a desk's size, the browser engine prepared before the application (as
// the terminal does), then the pages the benchmark needs provided. And what
// the benchmarks of the login share: the terminal started at its login
// window, and the event loop's turns timed.

#include "harness/live_app.h"
#include "harness/offscreen_screens.h"
#include "harness/web_engine_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tiller::bench {

// cleanUp runs after the benchmarks, while the application still exists.
inline int terminalBenchMain(int argc, char** argv, const std::function<void()>& providePages = {},
                             const std::function<void()>& cleanUp = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  harness::useOffscreenScreens();
  harness::prepareWebEngine();
  QApplication app(argc, argv);
  if (providePages) providePages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (cleanUp) cleanUp();
  benchmark::Shutdown();
  return 0;
}

// The whole terminal at its login window, connected, the market moving once
// a second; nullptr (the benchmark marked skipped) when it cannot start.
inline std::unique_ptr<harness::LiveApp> startAtLoginWindow(benchmark::State& state, int timeoutMs) {
  harness::LiveTerminalOptions options;
  options.marketTick = std::chrono::milliseconds(1000);
  options.timeoutMs = timeoutMs;
  auto app = std::make_unique<harness::LiveApp>(options);
  QString error;
  if (app->start(&error)) return app;
  state.SkipWithError(qPrintable(error));
  return nullptr;
}

// One turn of the event loop, and the longest so far in longestNs: how long
// the window could not even repaint.
inline void timedLoopTurn(qint64& longestNs) {
  QElapsedTimer turn;
  turn.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  longestNs = std::max(longestNs, turn.nsecsElapsed());
}

}  // namespace tiller::bench
