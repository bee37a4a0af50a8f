#pragma once
// The view every chart shows the server's chart page in, as the windows see
// it. The browser engine behind it is large: the terminal loads it (the
// module tiller_chart beside the program) when the first chart opens, not
// at start-up. Programs that link the browser view in (tests, tools) hand
// it over through factory.

#include "core/base/hook.h"
#include "screens/market/chart/trading_view_chart_helper.h"

#include <QWidget>

namespace tiller {

class ChartView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCornerRadius = 4;
  using QWidget::QWidget;

  // Loads chartUrl(query) on the chart host.
  virtual void openQuery(const QString& query) = 0;
  // Runs a script in the page; its result and its errors are not acted on.
  virtual void runScript(const QString& script) = 0;
  // The colour behind the page while it loads, for the theme.
  virtual void setPageBackground(bool isDark) = 0;
  // Whether the page has said it is ready since it was last loaded.
  virtual bool isPageReady() const = 0;

  // Decides which symbols the page may report; none without it.
  TradingViewChartHelper::KnownCode isKnownCode;

  // A view on the connection's chart address, nothing loaded yet: what
  // factory makes.
  static ChartView* create(QWidget* parent) { return factory(parent); }
  // Whether the charts draw in software: on a machine without hardware
  // OpenGL (none, or a software rasterizer such as Mesa's llvmpipe). There a
  // browser view drawing through OpenGL would turn every repaint of its
  // whole window into software GL composition; drawn in software it paints
  // like any other widget. Decided once, before the browser engine starts.
  static bool drawsInSoftware();
  // Whether an OpenGL renderer's name (GL_RENDERER) is a software rasterizer.
  static bool isSoftwareRenderer(const QByteArray& renderer);
  // Chromium refuses to start its sandbox for root (containers, CI, a root
  // desktop) and ends the whole program. Run as root, the engine goes
  // without it, unless the environment already says so (a user's own
  // choice); otherwise nothing changes. Called once at start-up, before the
  // engine starts; the choice is logged.
  static void chooseSandbox();
  struct SandboxChoice {
    bool turnOff = false;  // set QTWEBENGINE_DISABLE_SANDBOX
    QString said;          // the log line, empty when there is nothing to say
  };
  // The choice for the user's standing and the engine's two variables.
  static SandboxChoice sandboxChoice(bool asRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags);
  // The browser module's view, loaded with the first chart. Without the
  // browser engine (the module cannot be loaded) a view that stays empty,
  // and the failure is logged.
  static ChartView* createFromModule(QWidget* parent);
  inline static Hook<ChartView*(QWidget* parent)> factory{"ChartView::factory", createFromModule};

 Q_SIGNALS:
  // The page resolved a symbol that the master list knows.
  void symbolResolved(const QString& code);
  // The page said it is ready.
  void pageReady();
};

}  // namespace tiller
