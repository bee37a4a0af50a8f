// The tiller-exchange program refuses options it cannot use before it opens
// any port.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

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

}  // namespace
}  // namespace tiller::exchange
