#include "shots/window_shots.h"

#include "harness/live_app.h"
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
  return failures;
}

}  // namespace tiller::shots
