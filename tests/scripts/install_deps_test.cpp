// scripts/install-deps.sh waits while another package manager holds the
// package lock (a fresh machine's own updates at boot, a second of our
// scripts), saying so and for a bounded time, instead of failing at once.
// apt-get, dpkg-query and sudo are stand-ins on PATH; the stand-in apt-get
// fails as apt-get does while the test holds its lock.
#include "support/qt_wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tiller::test {
namespace {

class InstallDeps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("bin")));
    // One package is missing, whatever the machine has.
    stub("dpkg-query", "#!/bin/sh\ncase \"$*\" in *xdotool*) echo not-installed ;; *) echo 'install ok installed' ;; esac\n");
    stub("sudo", "#!/bin/sh\nexec \"$@\"\n");
    // Logs its arguments only after it has the lock and no failure is requested, so calls() lists
    // successful runs and leaves out refused tries. Both failures exit with 100; only the message
    // tells them apart.
    stub("apt-get", QStringLiteral("#!/bin/bash\n"
                                   "exec 9>>'%1'\n"
                                   "if ! flock -n 9; then\n"
                                   "  echo \"E: Could not get lock %1. It is held by process 4242 (apt-get)\" >&2\n"
                                   "  exit 100\n"
                                   "fi\n"
                                   "[ -n \"$APT_FAILS\" ] && { echo \"E: $APT_FAILS\" >&2; exit 100; }\n"
                                   "echo \"$*\" >> '%2'\n")
                        .arg(lockPath(), callsPath()));
  }
  void TearDown() override { releaseLock(); }

  void stub(const char* name, const QString& text) {
    QFile f(dir_.filePath(QStringLiteral("bin/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  QString lockPath() const { return dir_.filePath("lock"); }
  QString callsPath() const { return dir_.filePath("calls"); }
  // No log file yet means no successful call, hence the empty list.
  QStringList calls() const {
    QFile f(callsPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Held as another package manager holds it.
  void holdLock() {
    // O_CLOEXEC keeps the script from inheriting this descriptor. A flock lasts until every copy
    // of its descriptor is closed, so an inherited one would keep the lock held after
    // releaseLock().
    lock_ = ::open(lockPath().toLocal8Bit().constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
  }
  // Closing the descriptor drops the lock. The reset to -1 lets TearDown call this again after a
  // test has already released it.
  void releaseLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

  void start(QProcess& script, const QString& wait, const QString& failure = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", dir_.filePath("bin") + ':' + env.value("PATH"));
    env.insert("TILLER_APT_LOCK_WAIT", wait);
    if (!failure.isEmpty()) env.insert("APT_FAILS", failure);
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::SeparateChannels);
    script.start("bash", {QStringLiteral(TILLER_SOURCE_DIR "/scripts/install-deps.sh")});
    ASSERT_TRUE(script.waitForStarted());
  }
  // Drains what has arrived so far; a caller that polls must add the pieces up.
  static QString errors(QProcess& script) { return QString::fromUtf8(script.readAllStandardError()); }

  QTemporaryDir dir_;
  int lock_ = -1;
};

TEST_F(InstallDeps, WaitsForTheLockSayingSoAndInstallsOnceItIsFree) {
  holdLock();
  QProcess script;
  start(script, "600");
  QString said;
  ASSERT_TRUE(waitUntil([&] {
    said += errors(script);
    // Also stops when the script has ended, so an early exit fails at the next check instead of
    // after 60 s.
    return said.contains("another package manager holds the package lock") || script.state() == QProcess::NotRunning;
  }, 60000));
  ASSERT_EQ(script.state(), QProcess::Running) << said.toStdString();
  EXPECT_TRUE(said.contains("at most 600 s")) << said.toStdString();
  EXPECT_TRUE(said.contains("held by process 4242")) << said.toStdString();
  EXPECT_TRUE(calls().isEmpty());

  releaseLock();
  ASSERT_TRUE(script.waitForFinished(60000));
  said += errors(script);
  EXPECT_EQ(script.exitCode(), 0) << said.toStdString();
  const QStringList done = calls();
  // The tries refused during the wait are not logged, which leaves one update and one install.
  ASSERT_EQ(done.size(), 2) << done.join('\n').toStdString();
  EXPECT_TRUE(done[0].startsWith("update"));
  EXPECT_TRUE(done[1].startsWith("install") && done[1].contains("xdotool"));
}

TEST_F(InstallDeps, GivesUpAfterItsTimeWithAClearMessage) {
  holdLock();
  QProcess script;
  start(script, "1");
  ASSERT_TRUE(script.waitForFinished(60000));
  const QString said = errors(script);
  EXPECT_NE(script.exitCode(), 0);
  EXPECT_TRUE(said.contains("still holds the package lock after 1 s; giving up")) << said.toStdString();
  EXPECT_TRUE(calls().isEmpty());
}

TEST_F(InstallDeps, AnyOtherFailureStopsAtOnce) {
  QProcess script;
  // With 600 s allowed but only 60 s waited for below, a script that kept retrying this error
  // would fail the test.
  start(script, "600", "Unable to locate package xdotool");
  ASSERT_TRUE(script.waitForFinished(60000));
  const QString said = errors(script);
  EXPECT_NE(script.exitCode(), 0);
  EXPECT_TRUE(said.contains("Unable to locate package xdotool")) << said.toStdString();
  EXPECT_FALSE(said.contains("package lock")) << said.toStdString();
}

}  // namespace
}  // namespace tiller::test
