// scripts/run.sh starts the terminal only against its own exchange: when the
// exchange cannot listen (its port taken) it stops with a clear message
// instead of starting the terminal against whatever holds the port.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace tiller::exchange {
namespace {

class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    exchange_ = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller-exchange");
    settings_ = qEnvironmentVariable("TILLER_CONFIG",
                                     QCoreApplication::applicationDirPath() + QStringLiteral("/assets/config"));
    if (!QFileInfo::exists(exchange_) || !QFileInfo::exists(settings_)) GTEST_SKIP() << "the exchange is not built";
    ASSERT_TRUE(dir_.isValid());
    // A build folder of its own: the real exchange, and a terminal that only leaves a mark.
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("build/bin")));
    ASSERT_TRUE(QFile::link(exchange_, dir_.filePath("build/bin/tiller-exchange")));
    QFile stub(dir_.filePath("build/bin/tiller"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\ntouch \"$TERMINAL_MARK\"\n");
    stub.close();
    stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    // The users file the exchange reads beside its settings.
    const QString users = QFileInfo(settings_).dir().filePath(QStringLiteral("exchange-users.json"));
    ASSERT_TRUE(QFile::copy(users, dir_.filePath("exchange-users.json")));
  }

  // The shipped settings with the message port given; the other ports the system's choice.
  QString settingsWithPort(quint16 port) {
    QFile in(settings_);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString text;
    for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
      const QString key = line.section('=', 0, 0).trimmed();
      if (key == "HOST" || key == "HTTP_PORT" || key == "CHART_PORT") continue;
      text += line + '\n';
    }
    text += QStringLiteral("HOST=127.0.0.1:%1\nHTTP_PORT=0\nCHART_PORT=0\n").arg(port);
    const QString path = dir_.filePath("config");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    return path;
  }

  struct Run {
    int exitCode = -1;
    QString errors;
    bool terminalStarted = false;
  };
  Run run(quint16 port) {
    const QString mark = dir_.filePath("terminal-started");
    QFile::remove(mark);
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NO_BUILD", "1");
    env.insert("BUILD_DIR", dir_.filePath("build"));
    env.insert("TILLER_CONFIG", settingsWithPort(port));
    env.insert("TERMINAL_MARK", mark);
    script.setProcessEnvironment(env);
    script.start("bash", {QStringLiteral(TILLER_SOURCE_DIR "/scripts/run.sh")});
    Run r;
    if (!script.waitForFinished(30000)) {
      script.kill();
      script.waitForFinished(5000);
      r.errors = "still running";
      return r;
    }
    r.exitCode = script.exitCode();
    r.errors = QString::fromUtf8(script.readAllStandardError());
    r.terminalStarted = QFileInfo::exists(mark);
    return r;
  }

  QString exchange_, settings_;
  QTemporaryDir dir_;
};

TEST_F(RunScript, StopsWithAClearMessageWhenTheExchangesPortIsTaken) {
  QTcpServer other;  // whatever else holds the port
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  const Run taken = run(other.serverPort());
  EXPECT_NE(taken.exitCode, 0) << taken.errors.toStdString();
  EXPECT_FALSE(taken.terminalStarted);
  EXPECT_TRUE(taken.errors.contains("the test exchange could not start")) << taken.errors.toStdString();
  EXPECT_TRUE(taken.errors.contains("the terminal was not started")) << taken.errors.toStdString();
}

TEST_F(RunScript, StartsTheTerminalOnceTheExchangeListens) {
  quint16 port = 0;
  {
    QTcpServer probe;  // a port that was free a moment ago
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  const Run free = run(port);
  EXPECT_EQ(free.exitCode, 0) << free.errors.toStdString();
  EXPECT_TRUE(free.terminalStarted);
}

}  // namespace
}  // namespace tiller::exchange
