// The tiller-exchange program refuses options it cannot use before it opens
// any port; ports of 0 in its settings are the system's choice.
#include "core/base/app_env.h"
#include "exchange/exchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tiller::exchange {
namespace {

TEST(ExchangeProgram, RefusesUnusableOptions) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller-exchange");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tiller-exchange is not built";
  const QList<QStringList> cases = {
      {"--message-port", "70000"},  // a port past 65535, with a usable market tick after it
      {"--http-port", "x"},
      {"--chart-port", "-1"},
      {"--market-tick", "-1"},
      {"--market-tick", "x"},
  };
  for (const QStringList& args : cases) {
    QProcess p;
    p.start(program, args);
    ASSERT_TRUE(p.waitForStarted(5000)) << args.join(' ').toStdString();
    const bool ended = p.waitForFinished(5000);
    if (!ended) {
      p.kill();
      p.waitForFinished(2000);
    }
    EXPECT_TRUE(ended) << args.join(' ').toStdString() << ": still running";
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}

// Every port 0 in the settings: the system chooses each, as for an option
// of 0, so that exchanges started side by side (test programs, scripts run
// together) never reach for the same fixed port.
TEST(ExchangeSettings, PortsOfZeroAreTheSystemsChoice) {
  ASSERT_TRUE(AppEnv::isLoaded() || AppEnv::init());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile shipped(AppEnv::configPath());
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  QString text;
  for (const QString& line : QString::fromUtf8(shipped.readAll()).split('\n')) {
    const QString key = line.section('=', 0, 0).trimmed();
    if (key != "HOST" && key != "HTTP_PORT" && key != "CHART_PORT") text += line + '\n';
  }
  text += QStringLiteral("HOST=127.0.0.1:0\nHTTP_PORT=0\nCHART_PORT=0\n");
  QFile settings(dir.filePath("config"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(text.toUtf8());
  settings.close();
  ASSERT_TRUE(QFile::copy(QFileInfo(shipped).dir().filePath("exchange-users.json"), dir.filePath("exchange-users.json")));

  ExchangeOptions options;  // every port from the settings
  options.configPath = settings.fileName();
  options.marketTick = std::chrono::milliseconds(0);
  Exchange first(options), second(options);
  QString error;
  ASSERT_TRUE(first.start(&error)) << error.toStdString();
  ASSERT_TRUE(second.start(&error)) << error.toStdString();
  for (const Exchange* e : {&first, &second}) {
    EXPECT_NE(e->messagePort(), 8088);
    EXPECT_NE(e->httpPort(), 9001);
    EXPECT_NE(e->chartPort(), 3000);
  }
  EXPECT_NE(first.httpPort(), second.httpPort());
}

}  // namespace
}  // namespace tiller::exchange
