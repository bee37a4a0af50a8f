#pragma once
// The browser engine in test programs and tiller-shots, before the
// QApplication exists. Chromium refuses to start its sandbox as root (CI
// runs as root), and these programs only ever show the test exchange's
// chart page, so they run it unsandboxed. On the offscreen platform Qt
// already starts Chromium with the GPU off; nothing more is needed. These
// programs link the chart view in, rather than loading the terminal's
// chart module.

#include "screens/market/chart/web/chart_web_view.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace tiller::harness {

inline void prepareWebEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Without a GPU the engine prints its whole set-up as information.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  ChartWebView::install();
}

}  // namespace tiller::harness
