#include "shots/window_shots.h"

#include "core/base/app_utils.h"
#include "core/model/parameter_window.h"
#include "harness/live_app.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/routes/root_application.h"
#include "ui/theme/global_style.h"

#include <QTextStream>
#include <QWidget>

namespace tiller::shots {

namespace {

QString themeName(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

}  // namespace

int drawWindows(const std::function<bool(const QImage&, const QString&)>& save) {
  using harness::LiveApp;
  harness::LiveAppOptions options;
  options.marketTick = std::chrono::milliseconds(250);
  LiveApp app(options);
  QString error;
  if (!app.start(&error)) {
    QTextStream(stderr) << "tiller-shots: the login window: " << error << "\n";
    return 1;
  }
  int failures = 0;
  const auto shoot = [&](const QString& name) {
    LiveApp::spin(300);
    if (!save(app.window()->grab().toImage(), name)) ++failures;
  };

  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    shoot(QStringLiteral("login-") + themeName(dark) + QStringLiteral("-desktop"));
  }
  AppTheme::setDark(true);
  if (!app.signIn(&error)) {
    QTextStream(stderr) << "tiller-shots: " << error << "\n";
    return failures + 1;
  }
  QWidget* window = app.window();
  window->resize(1440, 860);
  LiveApp::spin(300);
  // A desk as a user keeps it: lists, an index and a chart.
  if (MainController* main = MainController::find(); main && main->navigationHelper) {
    const auto open = [main](const QString& page, WindowArguments args, double col, double row, double cols) {
      main->navigationHelper->openWidget(ParameterWindow(
          AppUtils::randomSeed(), page, std::make_shared<WindowArguments>(std::move(args)), 382, 250,
          cols * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight * 0.8, col * ParameterWindow::kCellWidth,
          row * ParameterWindow::kCellHeight * 0.8));
    };
    open(QStringLiteral("Watchlist Sample"), {{QStringLiteral("stocks"), QStringLiteral("BBCA BBRI BMRI BBNI TLKM ASII UNVR ICBP GOTO ADRO ANTM")}}, 0, 0, 2);
    open(QStringLiteral("Index Sample"), {}, 2, 0, 1.7);
    open(QStringLiteral("Watchlist Sample"), {{QStringLiteral("stocks"), QStringLiteral("AMMN AMRT ACES AKRA ADMR ARTO MDKA PGAS PTBA SMGR")}}, 0, 1, 2);
    open(QStringLiteral("Dialog Sample"), {{QStringLiteral("stocks"), QStringLiteral("BBCA TLKM ASII")}}, 2, 1, 1.7);
  }
  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    window->resize(1440, 860);
    LiveApp::spin(2500);  // a few moves of the market
    shoot(QStringLiteral("main-") + themeName(dark) + QStringLiteral("-desktop"));
    window->resize(1100, 760);
    LiveApp::spin(300);
    if (MainController* main = MainController::find(); main && main->menuGroupData)
      main->menuGroupData->clickMenu(QStringLiteral("Settings"));
    LiveApp::spin(700);
    shoot(QStringLiteral("main-") + themeName(dark) + QStringLiteral("-mobile"));
  }
  AppTheme::setDark(true);
  return failures;
}

}  // namespace tiller::shots
