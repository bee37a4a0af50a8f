#include "screens/market/chart/chart_view.h"

#include "core/store/wlog.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// The renderer of an OpenGL context, empty when it cannot be made current.
QByteArray rendererOf(QOpenGLContext* context) {
  QOffscreenSurface surface;
  surface.setFormat(context->format());
  surface.create();
  if (!surface.isValid() || !context->makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
  QByteArray renderer(name ? name : "");
  context->doneCurrent();
  return renderer;
}

// The browser engine shares textures with the windows through one GL
// context that must exist before it starts (it looks for it even when it
// draws in software): made here, as Qt makes it when the attribute is set
// before the application. True when that context draws in hardware.
bool prepareSharedContext() {
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QOpenGLContext* context = qt_gl_global_share_context();
  if (!context) {
    context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
      // No OpenGL (offscreen).
      delete context;
      return false;
    }
    qt_gl_set_global_share_context(context);
  }
  // Qt keeps the context of the attribute even when it could not be made.
  const QByteArray renderer = rendererOf(context);
  return !renderer.isEmpty() && !ChartView::isSoftwareRenderer(renderer);
}

}  // namespace

bool ChartView::isSoftwareRenderer(const QByteArray& renderer) {
  // Mesa's llvmpipe, softpipe and classic swrast, its OpenSWR, and Windows'
  // basic render driver.
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast", "Basic Render"})
    if (renderer.contains(name)) return true;
  return false;
}

bool ChartView::drawsInSoftware() {
  static const bool software = !prepareSharedContext();
  return software;
}

ChartView::SandboxChoice ChartView::sandboxChoice(bool asRoot, const QByteArray& disableSandbox,
                                                 const QByteArray& chromiumFlags) {
  if (!asRoot) return {};
  const QString said = QStringLiteral("Running as root: the chart engine's sandbox is ");
  // The engine takes any value of the variable as off.
  if (!disableSandbox.isEmpty()) return {false, said + QStringLiteral("off as QTWEBENGINE_DISABLE_SANDBOX asks")};
  if (chromiumFlags.simplified().split(' ').contains("--no-sandbox"))
    return {false, said + QStringLiteral("off as QTWEBENGINE_CHROMIUM_FLAGS asks")};
  return {true, said + QStringLiteral("turned off")};
}

void ChartView::chooseSandbox() {
#ifdef Q_OS_UNIX
  const bool asRoot = ::getuid() == 0 || ::geteuid() == 0;
#else
  const bool asRoot = false;
#endif
  const SandboxChoice choice =
      sandboxChoice(asRoot, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
  if (choice.turnOff) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (!choice.said.isEmpty()) WLog::info(choice.said, QStringLiteral("CHART"));
}

namespace {

using ModuleFactory = ChartView* (*)(QWidget* parent);

ModuleFactory loadModule() {
  static bool tried = false;
  static ModuleFactory loaded = nullptr;
  if (tried) return loaded;
  tried = true;
  ChartView::drawsInSoftware();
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
