// "Generate Log" of the login window's menu, in the whole terminal as a user
// starts it: the platform's save dialog offers a file in the Downloads
// folder, the log goes to the file chosen, a cancel writes nothing, and a
// file that cannot be written is reported.
#include "core/bridge/notification.h"
#include "core/store/wlog.h"
#include "shell/login/login_screen.h"
#include "shell/platform/desktop_platform_utils.h"
#include "shell/routes/root_application.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/notify/snackbar.h"
#include "ui/selectors/popup_menus.h"
#include "ui/window/pointer.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tiller::test {
namespace {

// What the save dialog showed, and how it was answered.
struct SaveDialogSeen {
  bool shown = false;
  QString title;
  QString folder;
  QString proposedName;
};

class LogExport : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  void SetUp() override {
    // A home of the test's own, with its Downloads folder.
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home_.filePath(".config").toLocal8Bit());
    // Qt reads where the user's settings go once per process: here, as in a
    // terminal started with this home, they go below it.
    userSettingsIn(home_.filePath(".config"));
    ASSERT_TRUE(QDir(home_.path()).mkpath("Downloads"));
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), downloads());
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(app->route(), "/login");
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    qputenv("HOME", savedHome_);
    if (savedConfigHome_.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    userSettingsIn(savedConfigHome_.isEmpty() ? QString::fromLocal8Bit(savedHome_) + "/.config"
                                              : QString::fromLocal8Bit(savedConfigHome_));
  }
  static void userSettingsIn(const QString& folder) {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, folder);
  }

  QString downloads() const { return home_.filePath("Downloads"); }

  // Opens the window menu with a click on its button and clicks "Generate
  // Log". The save dialog, modal, is answered once it shows: `answer` gets
  // it. Returns when the export is over: the dialog answered and gone.
  void generateLog(SaveDialogSeen* seen, const std::function<void(QFileDialog*)>& answer) {
    PopUpMenuButtonCustom* button = app->loginWindow()->menuButton();
    ASSERT_NE(button, nullptr);
    Pointer pointer;
    QWidget* window = app->window();
    pointer.click(window, button->mapTo(window, button->rect().center()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QAction* generate = nullptr;
    for (QAction* a : menu->actions())
      if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget()->isVisible() && !generate) generate = a;
    ASSERT_NE(generate, nullptr);

    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      // The window system gives the new dialog the focus, as a user finds it.
      if (!dialog->isActiveWindow()) return dialog->activateWindow();
      watch.stop();
      seen->shown = true;
      seen->title = dialog->windowTitle();
      seen->folder = dialog->directory().absolutePath();
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) seen->proposedName = name->text();
      answer(dialog);
    });
    watch.start();
    // The first entry of the menu is "Generate Log".
    pointer.click(menu, menu->actionGeometry(generate).center());
    waitUntil([&] { return seen->shown && !QApplication::activeModalWidget(); });
    watch.stop();
    spin(20);  // the dialog's deferred delete
  }

  // Types a file name into the dialog's field and clicks "Save".
  static void choose(QFileDialog* dialog, const QString& fileName) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(name && buttons);
    typeInto(name, fileName);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    Pointer().click(dialog, save->mapTo(dialog, save->rect().center()));
  }

  QStringList snackTitles() const {
    QStringList out;
    for (SnackbarCard* card : app->root().snackbars()->snackbars()) out << card->request().title;
    return out;
  }
  std::optional<SnackbarRequest> snack(const QString& title) const {
    for (SnackbarCard* card : app->root().snackbars()->snackbars())
      if (card->request().title == title) return card->request();
    return std::nullopt;
  }

  QTemporaryDir home_;
  QByteArray savedHome_, savedConfigHome_;
};

TEST_F(LogExport, TheSaveDialogOffersTheDownloadsFolderAndTheLogGoesToTheFileChosen) {
  WLog::info(QStringLiteral("before the export, with a comma"), QStringLiteral("ACTION"));
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const QString chosen = QDir(downloads()).filePath("mine.log");
  SaveDialogSeen seen;
  generateLog(&seen, [&](QFileDialog* d) { choose(d, "mine.log"); });
  const qint64 after = QDateTime::currentSecsSinceEpoch();

  ASSERT_TRUE(seen.shown) << "no save dialog";
  EXPECT_EQ(seen.title, "Please select an output file:");
  EXPECT_EQ(seen.folder, QDir(downloads()).absolutePath());
  const QRegularExpression name(QStringLiteral(R"(^Tiller_Log-(\d+)\.log$)"));
  const auto m = name.match(seen.proposedName);
  ASSERT_TRUE(m.hasMatch()) << seen.proposedName.toStdString();
  EXPECT_GE(m.captured(1).toLongLong(), before);
  EXPECT_LE(m.captured(1).toLongLong(), after);

  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing written to the file chosen";
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("Name,Status,Page,Date,Time,Description\n")) << text.left(200).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(u"ACTION,INFO,,")));
  EXPECT_TRUE(text.contains(QStringLiteral(u"before the export\u02CF  with a comma")));
  EXPECT_FALSE(text.endsWith('\n'));
  EXPECT_TRUE(snackTitles().isEmpty());
}

// Qt's own file dialog keeps the folders it visited in the user's Qt
// settings file, which every Qt program shares. After an export nothing in
// the user's home names the folder but the log itself.
TEST_F(LogExport, TheDialogKeepsNoFolderHistory) {
  const QString elsewhere = home_.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  SaveDialogSeen seen;
  generateLog(&seen, [&](QFileDialog* d) { choose(d, QDir(elsewhere).filePath("mine.log")); });
  ASSERT_TRUE(seen.shown);
  ASSERT_TRUE(QFile::exists(QDir(elsewhere).filePath("mine.log"))) << "the export did not happen";

  EXPECT_FALSE(QFile::exists(home_.filePath(".config/QtProject.conf")));
  QDirIterator files(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (QFileInfo(path).absolutePath() == QDir(elsewhere).absolutePath()) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray text = file.readAll();
    for (const QString& folder : {elsewhere, downloads()})
      EXPECT_FALSE(text.contains(folder.toUtf8())) << path.toStdString() << " keeps " << folder.toStdString();
  }
}

TEST_F(LogExport, ACancelWritesNothing) {
  SaveDialogSeen seen;
  generateLog(&seen, [](QFileDialog* d) { keyClick(d, Qt::Key_Escape); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(QDir(downloads()).entryList(QDir::Files), QStringList());
  EXPECT_TRUE(snackTitles().isEmpty());
}

// A file that cannot be written is reported, not passed over in silence.
TEST_F(LogExport, AFileThatCannotBeWrittenIsReported) {
  const QString chosen = QDir(downloads()).filePath("mine.log");
  struct Case {
    const char* what;
    std::function<void()> spoil;  // while the dialog is open
    bool skip;
  };
  const Case cases[] = {
      {"the folder is gone", [&] { QDir(downloads()).removeRecursively(); }, false},
      // The superuser writes anywhere.
      {"a folder the user cannot write",
       [&] { QFile::setPermissions(downloads(), QFile::ReadOwner | QFile::ExeOwner); }, geteuid() == 0},
  };
  for (const Case& c : cases) {
    if (c.skip) continue;
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(home_.path()).mkpath("Downloads"));
    NotificationPopup::closeSnackbars();
    ASSERT_TRUE(waitUntil([&] { return snackTitles().isEmpty(); }));
    SaveDialogSeen seen;
    generateLog(&seen, [&](QFileDialog* d) {
      c.spoil();
      choose(d, "mine.log");
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(QFile::exists(chosen));
    ASSERT_TRUE(waitUntil([&] { return snack(DesktopPlatformUtils::kNotSavedTitle).has_value(); }));
    const SnackbarRequest r = *snack(DesktopPlatformUtils::kNotSavedTitle);
    EXPECT_EQ(r.type, SnackbarType::FAILED);
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(chosen))) << r.message.toStdString();
    QFile::setPermissions(downloads(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

}  // namespace
}  // namespace tiller::test
