#include "terminal_app.h"

#include "core/store/wlog.h"
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order_screens.h"
#include "shell/routes/root_application.h"
#include "shell/routes/terminal_start.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace tiller {

namespace {

QtMessageHandler g_passOn = nullptr;
bool g_installed = false;
QPointer<RootApplication> g_root;
bool g_ending = false;

// Qt's words, followed by its exit(1).
bool isDisplayGone(QtMsgType type, const QString& text) {
  return type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"));
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_passOn) g_passOn(type, context, text);
  if (g_ending || !isDisplayGone(type, text)) return;
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  g_ending = true;
  WLog::info(QStringLiteral("Ending: the display is gone"), QStringLiteral("APP"));
  endTerminal(g_root.data());
  // Nothing else of the run is left to end; the static destructors of an
  // exit() would only meet a toolkit without its display.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

std::unique_ptr<RootApplication> startTerminalApp(QString* error) {
  // Before the first chart starts the browser engine.
  ChartView::chooseSandbox();
  if (!startTerminal(error)) return nullptr;
  provideMarketPages();
  provideOrderScreens();
  provideAccountScreens();
  provideAdvancedScreens();
  auto root = std::make_unique<RootApplication>();
  root->start();
  return root;
}

void endRunWhenDisplayGoes(RootApplication* root) {
  g_root = root;
  if (g_installed) return;
  g_installed = true;
  g_passOn = qInstallMessageHandler(onMessage);
}

}  // namespace tiller
