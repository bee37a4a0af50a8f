// The update step of the login window: what it shows of the update service,
// and a release on the exchange downloaded through it with "Restart App"
// starting the updater (a stand-in that notes its start).
#include "core/base/global_variables.h"
#include "core/http/api_http_client.h"
#include "core/service/app_service.h"
#include "core/service/auth_service.h"
#include "core/update/update_service.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_screen.h"
#include "shell/login/update_screen.h"
#include "support/fresh_terminal.h"
#include "support/colour_contrast.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "support/screen_fixture.h"
#include "ui/ui_events.h"
#include "support/temp_files.h"
#include "ui/controls/app_buttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace tiller::test {
namespace {

// The pids that the stand-in noted in "stand-in.log" of its working folder.
QList<int> standInStarts(const QString& folder) {
  QList<int> out;
  for (const QByteArray& line : readFile(QDir(folder).filePath("stand-in.log")).split('\n'))
    if (line.startsWith("started ")) out << line.split(' ').value(1).toInt();
  return out;
}

bool copyStandIn(const QString& to, const QByteArray& extra = {}) {
  const QString from = QCoreApplication::applicationDirPath() + "/tiller-stand-in";
  const QByteArray bytes = readFile(from);
  return !bytes.isEmpty() && writeFile(to, bytes + extra) &&
         QFile::setPermissions(to, QFile::permissions(from) | QFile::ExeOwner | QFile::ExeUser);
}

void endStandIns(const QString& folder) {
  for (int pid : standInStarts(folder))
    if (pid > 0) ::kill(pid, SIGKILL);
}

class UpdateScreenView : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    ASSERT_TRUE(install.isValid());
    service = &registry().put<UpdateService>(std::make_shared<UpdateService>(&client));
    service->installFolder = install.path() + "/";
    controller = std::make_shared<LoginController>();
    screen = std::make_unique<UpdateScreen>(controller.get());
    screen->resize(800, 460);
    screen->show();
  }
  void TearDown() override {
    screen.reset();
    controller.reset();
    endStandIns(install.path());
    resetTerminalState();
  }
  QTemporaryDir install;
  ApiHttpClient client;
  UpdateService* service = nullptr;
  std::shared_ptr<LoginController> controller;
  std::unique_ptr<UpdateScreen> screen;
};

TEST_F(UpdateScreenView, RowsAndTotalFollowTheProgressOfEveryFile) {
  for (int i = 0; i < 10; ++i) service->downloadProgress.put(QStringLiteral("file%1").arg(i), i < 7 ? 1.0 : 0.0);
  EXPECT_EQ(screen->rowNames().size(), 10);
  EXPECT_EQ(screen->totalText(), "70.0 %");
  EXPECT_EQ(screen->rowPercent("file0"), "100.00 %");
  EXPECT_EQ(screen->rowPercent("file9"), "0.00 %");
  service->downloadProgress.put("file9", 0.1);  // its request has started
  EXPECT_EQ(screen->totalText(), "71.0 %");
  EXPECT_EQ(screen->rowPercent("file9"), "10.00 %");
  service->downloadProgress.put("file9", -1);  // failed: counts as nothing
  EXPECT_EQ(screen->totalText(), "70.0 %");
  EXPECT_EQ(screen->rowPercent("file9"), "0.00 %");
  EXPECT_EQ(UpdateScreen::filePercent(0.12345), "12.35 %");
}

// Each row ends with its file's percentage, drawn where a user reads it: at
// the right end of the row, in every state and in both themes.
TEST_F(UpdateScreenView, EveryRowShowsItsPercentage) {
  service->downloadProgress.put("done.txt", 1.0);
  service->downloadProgress.put("waiting.txt", 0.0);
  service->downloadProgress.put("loading.txt", 0.46);
  service->downloadProgress.put("failed.txt", -1);
  spin(50);
  for (bool dark : {true, false}) {
    ThemeScope theme(dark);
    spin(20);
    // Over the list's card, as the screen shows it.
    const QImage shot = screen->grab().toImage();
    QWidget* list = screen->fileList();
    const QPoint origin = list->mapTo(screen.get(), QPoint(0, 0));
    // Rows of 20 from the top of the list, the percentage in the last 52 pixels but the margin.
    for (int row = 0; row < 4; ++row) {
      const QRect percent(origin + QPoint(list->width() - 2 - 52, row * 20 + 2), QSize(52, 16));
      EXPECT_GT(inkContrast(shot, percent), 2.5) << "row " << row << (dark ? " dark" : " light");
      const auto [from, to] = inkSpan(shot, percent);
      EXPECT_GT(to - from, 20) << "row " << row << ": no whole figure";
    }
  }
  EXPECT_EQ(screen->rowPercent("loading.txt"), "46.00 %");
}

// The longest list a release may have opens at once: the rows are drawn as
// they come into sight, not made one widget each.
TEST_F(UpdateScreenView, TheLongestListMakesNoWidgetPerFile) {
  RxMap<QString, double>::Entries entries;
  for (int i = 0; i < UpdateService::kMaxListedFiles; ++i)
    entries.emplace_back(QStringLiteral("assets/m%1.txt").arg(i, 8, 10, QChar('0')), 0.0);
  service->downloadProgress.putAll(entries);
  spin(50);
  EXPECT_EQ(screen->rowNames().size(), UpdateService::kMaxListedFiles);
  EXPECT_LT(screen->findChildren<QWidget*>().size(), 200);
  EXPECT_TRUE(screen->isRowInView("assets/m00000000.txt"));
  // The last listed file starts first: the list goes to it.
  const QString last = entries.back().first;
  service->downloadProgress.put(last, 0.1);
  ASSERT_TRUE(waitUntil([&] { return screen->isRowInView(last); }));
  EXPECT_EQ(screen->rowPercent(last), "10.00 %");
  EXPECT_EQ(screen->totalText(), "0.0 %");
}

TEST_F(UpdateScreenView, TheListScrollsToTheFileOnItsWayOrTheOneThatFailed) {
  screen->resize(480, 460);
  screen->show();
  for (int i = 0; i < 20; ++i) service->downloadProgress.put(QStringLiteral("file%1").arg(i, 2, 10, QChar('0')), 0.0);
  spin(50);  // laid out
  EXPECT_TRUE(screen->isRowInView("file00"));
  EXPECT_FALSE(screen->isRowInView("file18"));  // more rows than the box holds
  // The last listed file downloads first.
  service->downloadProgress.put("file18", 0.4);
  ASSERT_TRUE(waitUntil([&] { return screen->isRowInView("file18"); }));
  EXPECT_FALSE(screen->isRowInView("file00"));
  service->downloadProgress.put("file18", 1.0);
  service->downloadProgress.put("file02", -1);
  EXPECT_TRUE(waitUntil([&] { return screen->isRowInView("file02"); }));
}

TEST_F(UpdateScreenView, TheActionFollowsTheServiceFlags) {
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Download);
  service->isDownloading.set(true);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Waiting);
  service->isDownloading.set(false);
  service->isDownloadFailed.set(true);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Retry);
  service->isDownloadFailed.set(false);
  service->isDownloadComplete.set(true);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::RestartApp);
}

TEST_F(UpdateScreenView, TheUpdatersFailureIsShownUntilRetry) {
  EXPECT_EQ(screen->failureText(), "");
  service->isDownloadComplete.set(true);
  service->installError.set("Penggantian file gagal: data: is a folder in the installation.");
  EXPECT_EQ(screen->failureText(), "Penggantian file gagal: data: is a folder in the installation.");
  ASSERT_EQ(screen->action(), UpdateScreen::Action::Retry);
  click(screen->actionButton());
  // Nothing left to download: straight back to the restart, the failure gone.
  EXPECT_EQ(screen->failureText(), "");
  EXPECT_EQ(service->installError(), "");
  EXPECT_EQ(screen->action(), UpdateScreen::Action::RestartApp);
}

TEST_F(UpdateScreenView, RestartAppPressedTwiceStartsTheUpdaterOnce) {
  ASSERT_TRUE(copyStandIn(install.filePath("update")));
  service->updaterFile = "update";
  service->isDownloadComplete.set(true);
  ASSERT_EQ(screen->action(), UpdateScreen::Action::RestartApp);
  QPointer<AppGenerateButton> button = screen->actionButton();
  click(button);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Restarting);
  EXPECT_FALSE(screen->actionButton()->enable());
  click(screen->actionButton());
  if (button) button->click();  // the old button, while it is still on its way out
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));
  spin(300);
  EXPECT_EQ(standInStarts(install.path()).size(), 1);
}

// The whole terminal at its login window, with an installation of release 1
// and the exchange publishing release 2.
class UpdateEndToEnd : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  void TearDown() override {
    ScreenFixture::TearDown();
    endStandIns(install.path());
  }
  QTemporaryDir install, release;
};

TEST_F(UpdateEndToEnd, AReleaseOnTheExchangeIsDownloadedAndRestartAppStartsTheUpdater) {
  ASSERT_TRUE(install.isValid() && release.isValid());
  // Installed: release 1 and the updater. Published: release 2, a new data file, the same updater.
  ASSERT_TRUE(copyStandIn(install.filePath("tiller")));
  ASSERT_TRUE(copyStandIn(install.filePath("update")));
  ASSERT_TRUE(copyStandIn(release.filePath("tiller"), "\nrelease 2\n"));
  ASSERT_TRUE(copyStandIn(release.filePath("update")));
  ASSERT_TRUE(writeFile(release.filePath("assets/notes.txt"), "release 2 notes"));
  app->exchange().httpService().setReleaseFolder(release.path());
  UpdateService* service = AppService::instance().updateService.get();
  service->installFolder = install.path() + "/";
  service->updaterFile = "update";
  service->appFile = "tiller";

  ASSERT_TRUE(app->pressLogin());
  LoginController* controller = LoginController::find();
  ASSERT_TRUE(waitUntil([&] { return controller->screenState() == LoginScreenState::update; }));
  auto* screen = qobject_cast<UpdateScreen*>(app->loginWindow()->screen()->step());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->rowNames(), (QStringList{"assets/notes.txt", "tiller", "update"}));
  ASSERT_TRUE(waitUntil([&] { return screen->action() == UpdateScreen::Action::RestartApp; }, 15000));
  EXPECT_EQ(screen->totalText(), "100.0 %");
  for (const QString& name : screen->rowNames()) EXPECT_EQ(screen->rowPercent(name), "100.00 %") << name;
  EXPECT_EQ(readFile(install.filePath("temp/tiller")), readFile(release.filePath("tiller")));
  // The login was never sent.
  EXPECT_FALSE(AuthService::find()->isSignedIn());
  EXPECT_FALSE(AuthService::find()->loginState->isLoading());

  click(screen->actionButton());
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));
  EXPECT_TRUE(service->isRestarting());
}

TEST_F(UpdateEndToEnd, AFailedInstallationIsShownAndNotStartedAgainByItself) {
  ASSERT_TRUE(install.isValid() && release.isValid());
  // Release 2 was downloaded and the updater could not put it in: release 1
  // runs again, the download is kept, and the marker says why.
  ASSERT_TRUE(copyStandIn(install.filePath("tiller")));
  ASSERT_TRUE(copyStandIn(install.filePath("update")));
  ASSERT_TRUE(copyStandIn(release.filePath("tiller"), "\nrelease 2\n"));
  ASSERT_TRUE(copyStandIn(release.filePath("update")));
  ASSERT_TRUE(copyStandIn(install.filePath("temp/tiller"), "\nrelease 2\n"));
  const QString reason = "Penggantian file gagal: tiller: cannot be written.";
  ASSERT_TRUE(writeFile(install.filePath("update.failed"), reason.toUtf8() + "\n"));
  app->exchange().httpService().setReleaseFolder(release.path());
  UpdateService* service = AppService::instance().updateService.get();
  service->installFolder = install.path() + "/";
  service->updaterFile = "update";
  service->appFile = "tiller";

  ASSERT_TRUE(app->pressLogin());
  LoginController* controller = LoginController::find();
  ASSERT_TRUE(waitUntil([&] { return controller->screenState() == LoginScreenState::update; }));
  auto* screen = qobject_cast<UpdateScreen*>(app->loginWindow()->screen()->step());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->failureText(), reason);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Retry);
  // It waits for the user: no update started, no updater run.
  spin(500);
  EXPECT_EQ(screen->action(), UpdateScreen::Action::Retry);
  EXPECT_TRUE(standInStarts(install.path()).isEmpty());
  EXPECT_FALSE(service->isRestarting());
  EXPECT_FALSE(AuthService::find()->isSignedIn());

  // "Retry", then "Restart App" runs the updater again, once.
  click(screen->actionButton());
  ASSERT_TRUE(waitUntil([&] { return screen->action() == UpdateScreen::Action::RestartApp; }));
  EXPECT_EQ(screen->failureText(), "");
  EXPECT_FALSE(QFile::exists(install.filePath("update.failed")));
  click(screen->actionButton());
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));
}

}  // namespace
}  // namespace tiller::test
