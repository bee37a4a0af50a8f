// Test entry point: a Qt application object so timers, sockets and widgets work.
#include "harness/offscreen_screens.h"

#include <gtest/gtest.h>

#ifdef TILLER_TEST_WEBENGINE
#include "harness/web_engine_env.h"
#endif
#ifdef TILLER_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
  // No screen needed, and none may exist (ctest's test discovery, CI): an
  // explicit choice in the environment still wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  tiller::harness::useOffscreenScreens();
  ::testing::InitGoogleTest(&argc, argv);
#ifdef TILLER_TEST_WEBENGINE
  tiller::harness::prepareWebEngine();
#endif
  TestApp app(argc, argv);
  return RUN_ALL_TESTS();
}
