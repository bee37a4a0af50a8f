#include "screens/market/chart/chart_view.h"

#include "core/store/wlog.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own global share context, what Qt::AA_ShareOpenGLContexts makes at
// start-up (exported by QtGui, declared in its private headers).
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace tiller {

namespace {

// Stands in for the chart when the browser engine cannot be loaded.
class EmptyChartView : public ChartView {
 public:
  using ChartView::ChartView;
  void openQuery(const QString&) override {}
  void runScript(const QString&) override {}
  void setPageBackground(bool) override {}
  bool isPageReady() const override { return false; }
};

// The browser engine shares textures with the windows through one GL
// context that must exist before it starts: made here, as Qt makes it
// when the attribute is set before the application.
void prepareSharedContext() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (qt_gl_global_share_context()) return;
  auto* context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) {
    // No OpenGL (offscreen): the engine draws in software.
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
}

using ModuleFactory = ChartView* (*)(QWidget* parent);

ModuleFactory loadModule() {
  static bool tried = false;
  static ModuleFactory loaded = nullptr;
  if (tried) return loaded;
  tried = true;
  prepareSharedContext();
  // Beside the program, and never unloaded: the views it makes live on.
  QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/tiller_chart"));
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!module.load()) {
    WLog::error(QStringLiteral("Cannot load the chart module: %1").arg(module.errorString()), QStringLiteral("CHART"));
    return nullptr;
  }
  loaded = reinterpret_cast<ModuleFactory>(module.resolve("tillerCreateChartView"));
  if (!loaded) WLog::error(QStringLiteral("The chart module makes no chart view"), QStringLiteral("CHART"));
  return loaded;
}

}  // namespace

ChartView* ChartView::createFromModule(QWidget* parent) {
  if (ModuleFactory make = loadModule()) return make(parent);
  return new EmptyChartView(parent);
}

}  // namespace tiller
