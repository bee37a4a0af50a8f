#pragma once
// The main of the benchmarks that run the terminal itself: offscreen screens
// of a desk's size, the browser engine prepared before the application (as
// the terminal does), then the pages the benchmark needs provided.

#include "harness/offscreen_screens.h"
#include "harness/web_engine_env.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace tiller::bench {

inline int terminalBenchMain(int argc, char** argv, const std::function<void()>& providePages = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  harness::useOffscreenScreens();
  harness::prepareWebEngine();
  QApplication app(argc, argv);
  if (providePages) providePages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tiller::bench
