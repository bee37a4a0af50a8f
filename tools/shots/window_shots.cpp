#include "shots/window_shots.h"

#include "terminal_app.h"

#include "core/service/app_service.h"
#include "core/update/update_service.h"
#include "exchange/http_service.h"
#include "harness/live_app.h"
#include "harness/terminal_user.h"
#include "harness/user_input.h"
#include "shell/login/forgot_password_form.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_form.h"
#include "shell/login/login_screen.h"
#include "shell/main/main_controller.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shots/desk_shots.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/text_fields.h"
#include "ui/notify/snackbar.h"
#include "ui/theme/global_style.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

namespace tiller::shots {

namespace {

using harness::LiveApp;
using Save = std::function<bool(const QImage&, const QString&)>;

QString themeName(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

template <class Step>
Step* loginStep(const LiveApp& app) {
  LoginScreenWrapper* login = app.loginWindow();
  return login ? qobject_cast<Step*>(login->screen()->step()) : nullptr;
}

// The window as it stands now, in both themes: <stem>-<theme>-desktop.
int shootBothThemes(LiveApp& app, const QString& stem, const Save& save) {
  int failures = 0;
  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    LiveApp::spin(300);
    if (!save(app.window()->grab().toImage(), stem + QLatin1Char('-') + themeName(dark) + QStringLiteral("-desktop")))
      ++failures;
  }
  AppTheme::setDark(true);
  return failures;
}

// The forgot-password step, reached from the login form with the id typed.
int drawResetPassword(LiveApp& app, const Save& save) {
  auto* form = loginStep<LoginForm>(app);
  if (!form) return 1;
  harness::typeInto(form->loginIdField()->lineEdit(), app.loginId());
  harness::click(form->forgotPasswordCard());
  if (!LiveApp::waitUntil([&] { return loginStep<ForgotPasswordForm>(app) != nullptr; })) {
    QTextStream(stderr) << "tiller-shots: the forgot-password form did not open\n";
    return 1;
  }
  const int failures = shootBothThemes(app, QStringLiteral("login-reset-password"), save);
  harness::click(loginStep<ForgotPasswordForm>(app)->signInLink());
  LiveApp::waitUntil([&] { return loginStep<LoginForm>(app) != nullptr; });
  return failures;
}

// A release on the exchange: the libraries and the icon as installed, the
// program, the updater, a library and two data files newer.
struct ReleaseFile {
  const char* name;
  int kib;
  bool installed;
};
constexpr ReleaseFile kRelease[] = {
    {"assets/holidays.json", 6, false},   {"assets/icons/tiller.svg", 14, true}, {"assets/notes.txt", 3, false},
    {"lib/libQt6Core.so.6", 620, true},   {"lib/libQt6Gui.so.6", 940, true},     {"lib/libQt6Network.so.6", 180, true},
    {"lib/libQt6Widgets.so.6", 710, true}, {"lib/libsnappy.so.1", 40, false},     {"tiller", 1900, false},
    {"update", 120, false},
};
// Downloaded last listed first: the program and the updater arrive, then this one fails.
constexpr const char* kFailingFile = "lib/libsnappy.so.1";

bool writeRelease(const QString& release, const QString& install) {
  for (const ReleaseFile& f : kRelease) {
    QByteArray bytes(f.kib * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + f.kib) & 0xFF);
    const auto write = [](const QString& path, const QByteArray& content) {
      QFile out(path);
      return QDir().mkpath(QFileInfo(path).absolutePath()) && out.open(QIODevice::WriteOnly) &&
             out.write(content) == content.size();
    };
    if (!write(QDir(release).filePath(QLatin1String(f.name)), bytes)) return false;
    // What differs is the previous release's copy.
    if (!write(QDir(install).filePath(QLatin1String(f.name)), f.installed ? bytes : bytes.left(bytes.size() / 2)))
      return false;
  }
  return true;
}

// The update step of the login window: the download failed on one file
// ("Download Failed", "Retry"), the same release while that file loads, and
// all of it in but not installed by the updater (its reason, "Retry").
int drawUpdateScreen(const Save& save) {
  LiveApp app;
  QTemporaryDir release;
  QString error;
  if (!release.isValid() || !app.start(&error)) {
    QTextStream(stderr) << "tiller-shots: the update window: " << error << "\n";
    return 1;
  }
  UpdateService* service = AppService::instance().updateService.get();
  if (!service || !writeRelease(release.path(), service->installFolder)) {
    QTextStream(stderr) << "tiller-shots: cannot lay out a release to update from\n";
    return 1;
  }
  app.exchange().httpService().setReleaseFolder(release.path());
  app.exchange().httpService().failFile(QLatin1String(kFailingFile), 1000);
  app.pressLogin();
  if (!LiveApp::waitUntil([&] { return service->isDownloadFailed(); })) {
    QTextStream(stderr) << "tiller-shots: the update did not reach its failure\n";
    return 1;
  }
  LiveApp::spin(400);  // the notice slides in
  int failures = shootBothThemes(app, QStringLiteral("login-update-failed"), save);

  // Mid-download: the failed file on its way, the notice gone.
  app.root().snackbars()->closeSnackbars();
  service->isDownloadFailed.set(false);
  service->isDownloading.set(true);
  service->currentFile.set(QLatin1String(kFailingFile));
  service->downloadProgress.put(QLatin1String(kFailingFile), 0.46);
  LiveApp::spin(600);
  failures += shootBothThemes(app, QStringLiteral("login-update-downloading"), save);

  // Every file in, and the updater could not install them: its reason and "Retry".
  service->isDownloading.set(false);
  service->downloadProgress.update([](auto& entries) {
    for (auto& entry : entries) entry.second = 1.0;
  });
  service->isDownloadComplete.set(true);
  service->installError.set(QStringLiteral("Penggantian file gagal: lib/libQt6Core.so.6: cannot be written."));
  LiveApp::spin(600);
  failures += shootBothThemes(app, QStringLiteral("login-update-install-failed"), save);
  service->installError.set({});
  return failures;
}

// The main window as it opens at the first sign-in: the desk of the
// terminal's default layout, live; then narrowed below the desk's width,
// the single page on its start page "Home", and the drawer opened from its
// menu button, in its list view and its grid view (switched by its toolbar).
int drawMainWindow(LiveApp& app, const Save& save) {
  int failures = 0;
  harness::TerminalUser user(app);
  const auto shoot = [&](const QString& name) {
    LiveApp::spin(300);
    if (!save(app.window()->grab().toImage(), name)) ++failures;
  };
  const auto fail = [&](const QString& why) {
    QTextStream(stderr) << "tiller-shots: the main window: " << why << "\n";
    ++failures;
  };
  const QSize opened = app.window()->size();
  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    const QString stem = QStringLiteral("main-") + themeName(dark);
    app.window()->resize(opened);
    if (!LiveApp::waitUntil([&] { return user.layout() == harness::Layout::Desk && !user.deskTags().isEmpty(); }))
      fail(QStringLiteral("the desk shows no windows"));
    for (const QString& tag : user.deskTags()) waitForCharts(user.pageView(tag));
    LiveApp::spin(2500);  // a few moves of the market
    shoot(stem + QStringLiteral("-desktop"));

    // Narrower than the desk: the single page, a user's drag of the window's edge.
    app.window()->resize(1100, 760);
    CusNavController* pages = nullptr;
    if (!LiveApp::waitUntil([&] {
          pages = user.pages();
          return user.layout() == harness::Layout::SinglePage && pages &&
                 pages->currentPage() == QLatin1String("Home");
        })) {
      fail(QStringLiteral("the single page does not open on Home"));
      continue;
    }
    LiveApp::spin(1500);
    shoot(stem + QStringLiteral("-mobile"));

    QString why;
    if (!user.openDrawer(&why)) {
      fail(why);
      continue;
    }
    for (bool grid : {false, true}) {
      MainController* main = user.main();
      if (main && main->menuController && main->menuController->isGridMode() != grid) {
        AppDrawer* drawer = user.screen()->phone()->drawer();
        QWidget* toggle = drawer->toolbarButton(grid ? QStringLiteral("Grid View") : QStringLiteral("List View"));
        if (!toggle || !harness::TerminalUser::clickAt(app.window(), toggle, toggle->rect().center(), &why) ||
            !LiveApp::waitUntil([&] { return main->menuController->isGridMode() == grid; })) {
          fail(QStringLiteral("the drawer's view did not switch: ") + why);
          continue;
        }
      }
      shoot(stem + QStringLiteral("-mobile-drawer-") + (grid ? QStringLiteral("grid") : QStringLiteral("list")));
    }
    user.closeDrawer();
  }
  AppTheme::setDark(true);
  app.window()->resize(opened);
  return failures;
}

}  // namespace

int drawWindows(const Save& save) {
  harness::LiveTerminalOptions options;
  options.marketTick = std::chrono::milliseconds(250);
  int failures = 0;
  {
    // Started as the program starts: every page's screen provided.
    LiveApp app(options, [](QString* error) { return startTerminalApp(error); });
    QString error;
    if (!app.start(&error)) {
      QTextStream(stderr) << "tiller-shots: the login window: " << error << "\n";
      return 1;
    }
    failures += shootBothThemes(app, QStringLiteral("login"), save);
    failures += drawResetPassword(app, save);
    if (!app.signIn(&error)) {
      QTextStream(stderr) << "tiller-shots: " << error << "\n";
      return failures + 1;
    }
    failures += drawMainWindow(app, save);
  }
  return failures + drawUpdateScreen(save);
}

}  // namespace tiller::shots
