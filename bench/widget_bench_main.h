#pragma once
// The main of the benchmarks that measure widgets: an application on the
// offscreen platform (unless another is asked for) in the dark theme.

#include "ui/theme/global_style.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace tiller::bench {

inline int widgetBenchMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AppTheme::install(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tiller::bench
