// The terminal program itself: the updater ends it with SIGTERM, and it must
// end as closing its window ends it, saving what it saves then.
#include "core/base/app_env.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/store/wlog.h"
#include "support/qt_wait.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// The folder of the store file below root, empty while there is none.
QString storeFolderBelow(const QString& root) {
  QDirIterator it(root, QStringList{QStringLiteral("*.store")}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
}

TEST(TerminalProgram, EndsCleanlyOnSigtermAndSavesItsLog) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "signals are a Unix matter";
#endif
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tiller is not built";
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess terminal;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  terminal.setProcessEnvironment(env);
  terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  terminal.start(program, {});
  ASSERT_TRUE(terminal.waitForStarted(10000));
  // Running: its store is written once the login window is on its way.
  ASSERT_TRUE(waitUntil([&] { return !storeFolderBelow(data.path()).isEmpty(); }, 20000));
  spin(1500);
  ASSERT_EQ(terminal.state(), QProcess::Running);

  terminal.terminate();  // SIGTERM, as the updater sends it
  const bool ended = terminal.waitForFinished(15000);
  if (!ended) {
    terminal.kill();
    terminal.waitForFinished(5000);
  }
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(terminal.exitCode(), 0);

  // What it saves at its end: the log, with its last line.
  ASSERT_TRUE(AppEnv::isLoaded() || AppEnv::init());
  LocalStoreService store(storeFolderBelow(data.path()));
  ASSERT_TRUE(store.init(QString::fromLatin1(LocalStorage::kContainerName)));
  const QString log = store.read(QString::fromLatin1(WLog::kStoreEntry)).value_or(QString());
  EXPECT_TRUE(log.contains(QStringLiteral("Ending on signal 15"))) << log.right(400).toStdString();
}

// A settings file the terminal cannot use stops it with a message that names
// the setting: on stderr, and in a window on screen (TILLER_EXIT_WHEN_SHOWN
// ends the run once that window shows), then it ends with status 1.
TEST(TerminalProgram, UnusableSettingsAreNamedOnScreenAndOnStderr) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tiller is not built";
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString config = data.filePath(QStringLiteral("config"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("HOST=127.0.0.1:8088\nMESSAGE_KEY=AB\n");
  file.close();
  QProcess terminal;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TILLER_CONFIG"), config);
  env.insert(QStringLiteral("TILLER_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
  terminal.setProcessEnvironment(env);
  terminal.start(program, {});
  ASSERT_TRUE(terminal.waitForStarted(10000));
  const bool ended = terminal.waitForFinished(30000);
  if (!ended) terminal.kill();
  ASSERT_TRUE(ended) << "still running";
  const QString message = QStringLiteral("The setting MESSAGE_KEY in %1 must be 16 characters long, not 2").arg(config);
  const QString err = QString::fromLocal8Bit(terminal.readAllStandardError());
  EXPECT_TRUE(err.contains(message)) << err.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(terminal.readAllStandardOutput()).trimmed(), "shown");
  EXPECT_EQ(terminal.exitCode(), 1);
}

}  // namespace
}  // namespace tiller::test
