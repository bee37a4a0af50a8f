// tiller-exchange: the local stand-in for the broker's server.
#include "exchange/exchange.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using tiller::exchange::Exchange;
using tiller::exchange::ExchangeOptions;

namespace {
// Gives -1 when the option is absent, which tells Exchange to take the port from its settings or
// the default. A bad value clears *ok and a good one leaves it alone, so one flag can gather the
// result of several calls.
int portOption(const QCommandLineParser& p, const QString& name, bool* ok) {
  if (!p.isSet(name)) return -1;
  bool good = false;
  const int v = p.value(name).toInt(&good);
  if (!good || v < 0 || v > 65535) *ok = false;
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  // The application object has to exist before the parser processes it and before the servers open
  // their sockets.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tiller-exchange"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local test exchange for the Tiller terminal."));
  parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"),
       QStringLiteral("127.0.0.1")},
      {QStringLiteral("message-port"), QStringLiteral("STOMP port (default: HOST's port in the settings, else 8088)."),
       QStringLiteral("port")},
      {QStringLiteral("http-port"), QStringLiteral("HTTP port (default: HTTP_PORT, else 9001)."), QStringLiteral("port")},
      {QStringLiteral("chart-port"), QStringLiteral("Chart page port (default: CHART_PORT, else 3000)."),
       QStringLiteral("port")},
      {QStringLiteral("config"), QStringLiteral("Settings file (default: assets/config next to the program)."),
       QStringLiteral("file")},
      {QStringLiteral("market-tick"), QStringLiteral("Milliseconds between market moves; 0 keeps prices still (default 1000)."),
       QStringLiteral("ms"), QStringLiteral("1000")},
      {QStringLiteral("quiet"), QStringLiteral("Log nothing but failures.")},
      {QStringLiteral("release"), QStringLiteral("Folder whose files the HTTP service offers as the current release."),
       QStringLiteral("folder")},
  });
  // Ends the program by itself for --help or an unknown option, so the code below sees a command
  // line that parsed.
  parser.process(app);

  ExchangeOptions options;
  options.host = parser.value(QStringLiteral("host"));
  options.configPath = parser.value(QStringLiteral("config"));
  options.verbose = !parser.isSet(QStringLiteral("quiet"));
  options.releaseFolder = parser.value(QStringLiteral("release"));
  bool ok = true;
  options.messagePort = portOption(parser, QStringLiteral("message-port"), &ok);
  options.httpPort = portOption(parser, QStringLiteral("http-port"), &ok);
  options.chartPort = portOption(parser, QStringLiteral("chart-port"), &ok);
  bool tickOk = false;
  const int tick = parser.value(QStringLiteral("market-tick")).toInt(&tickOk);
  // A tick of 0 is accepted and keeps prices still; text that is not a number, or a negative one,
  // is refused.
  ok = ok && tickOk && tick >= 0;
  options.marketTick = std::chrono::milliseconds(tick);
  QTextStream err(stderr);
  if (!ok) {
    err << "tiller-exchange: a port must be a number from 0 to 65535, the market tick a number of ms\n";
    // Exit code 2 means bad arguments, 1 below means the exchange could not start.
    return 2;
  }

  // Declared after app, so it is destroyed first, while the application object still exists.
  Exchange exchange(options);
  QString error;
  if (!exchange.start(&error)) {
    err << "tiller-exchange: " << error << "\n";
    return 1;
  }
  // Printed after start because the ports are settled by then: one asked for as 0 is chosen by the
  // system. It appears with --quiet too.
  err << "tiller-exchange: messages ws://" << exchange.hostPort() << "/ws, http://" << options.host << ":"
      << exchange.httpPort() << ", chart http://" << exchange.chartHostPort() << "/\n";
  // exec blocks until the program ends, so text left in the stream's buffer would stay unseen
  // until then.
  err.flush();
  return app.exec();
}
