/*
 * Assembles the exchange and starts it. start reads the settings, checks the token and address,
 * loads the users, then brings up the STOMP server, the market and desk objects, the HTTP service
 * and the chart page, in that order. Later parts use earlier ones: the session handlers need the
 * STOMP server, the chart needs the market history. The first failure ends start with false and a
 * reason, leaving what was already built in place. The address helpers at the end are meaningful
 * once start has succeeded.
 */
#include "exchange/exchange.h"

#include "core/base/app_env.h"
#include "exchange/account_desk.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_history.h"
#include "exchange/master_data.h"
#include "exchange/order_desk.h"
#include "exchange/trading/account_balances.h"
#include "exchange/trading/advanced_orders.h"
#include "exchange/trading/order_history.h"
#include "exchange/trading/speed_orders.h"
#include "exchange/template_store.h"
#include "exchange/watchlists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrl>

namespace tiller::exchange {

namespace {
QString callerAddress(const QHttpServerRequest& request) {
  QHostAddress address = request.remoteAddress();
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) address = QHostAddress(v4);
  return address.toString();
}
}  // namespace

// Only stores the options; files and ports are not touched until start.
Exchange::Exchange(ExchangeOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

Exchange::~Exchange() = default;

// Picks a port from the option, then the setting, then the fallback. A negative option means it
// was not given, while 0 counts as given.
int Exchange::portSetting(int option, const char* key, int fallback) const {
  if (option >= 0) return option;
  auto it = settings_.find(QString::fromLatin1(key));
  if (it == settings_.end()) return fallback;
  QString text = it->second;
  // The host setting holds address and port together, so the part after the last colon is taken:
  // "localhost:8088" gives 8088. Without a colon the whole text remains, fails as a number and
  // leads to the fallback.
  if (QLatin1String(key) == QLatin1String(Setting::Host)) text = text.section(QLatin1Char(':'), -1);
  bool ok = false;
  const int port = text.toInt(&ok);
  // An unreadable or out-of-range setting, such as 70000, does not stop the start; the fallback is
  // used.
  return ok && port >= 0 && port < 65536 ? port : fallback;  // 0: the system's choice
}

bool Exchange::start(QString* error) {
  const QString path = options_.configPath.isEmpty() ? AppEnv::configPath() : options_.configPath;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read settings file %1: %2").arg(path, file.errorString());
    return false;
  }
  const QString text = QString::fromUtf8(file.readAll());
  settings_ = AppEnv::convertToMap(text);
  // The package cipher reads its key from the settings; alone, the exchange
  // brings them itself. In-process the terminal's settings are the same file.
  if (!AppEnv::isLoaded()) AppEnv::initFromText(text);
  auto token = settings_.find(QString::fromLatin1(Setting::StompToken));
  // Checked before a port is opened, because the STOMP server is built with this token.
  if (token == settings_.end() || token->second.isEmpty()) {
    if (error) *error = QStringLiteral("%1 is missing in %2").arg(QLatin1String(Setting::StompToken), path);
    return false;
  }

  QHostAddress address;
  if (!address.setAddress(options_.host)) {
    // setAddress accepts numeric addresses and does no name lookup, so this one name is handled by
    // hand.
    if (options_.host == QLatin1String("localhost")) {
      address = QHostAddress::LocalHost;
    } else {
      if (error) *error = QStringLiteral("Not an IP address: %1").arg(options_.host);
      return false;
    }
  }

  // Without an explicit path the users file is looked for in the folder of the settings file,
  // wherever that was found.
  const QString usersPath = options_.usersPath.isEmpty()
                                ? QFileInfo(path).dir().filePath(QString::fromLatin1(Accounts::kFileName))
                                : options_.usersPath;
  if (!accounts_.load(usersPath, error)) return false;

  stomp_ = std::make_unique<StompServer>(token->second, faults_, handlers_);
  sessionHandlers_ = std::make_unique<SessionHandlers>(*stomp_, accounts_);
  // Done before listen, so the session handlers are in place when the port opens.
  sessionHandlers_->install(handlers_);
  // The heartbeat and logging options are also set ahead of listen, so the first connection
  // already gets them.
  stomp_->heartbeatSend = options_.heartbeatSend;
  stomp_->heartbeatWant = options_.heartbeatWant;
  stomp_->verbose = options_.verbose;
  if (!stomp_->listen(address, static_cast<quint16>(portSetting(options_.messagePort, Setting::Host, 8088)), error))
    return false;
  market_ = std::make_unique<MarketFeed>(*this);
  masterData_ = std::make_unique<MasterDataServer>(*this);
  orders_ = std::make_unique<OrderDesk>(*this);
  accountDesk_ = std::make_unique<AccountDesk>(*this);
  balances_ = std::make_unique<AccountBalances>(*this);
  speedOrders_ = std::make_unique<SpeedOrders>(*this);
  advancedOrders_ = std::make_unique<AdvancedOrders>(*this);
  history_ = std::make_unique<OrderHistory>(*this);
  detail_ = std::make_unique<MarketDetail>(*this);
  marketHistory_ = std::make_unique<MarketHistory>(*this);
  templates_ = std::make_unique<TemplateStore>(*this);
  watchlists_ = std::make_unique<Watchlists>(*this);
  // Ticking starts after the desks and histories exist. An interval of 0 starts no ticking and
  // prices stay still.
  if (options_.marketTick.count() > 0) market_->startTicking(options_.marketTick);

  http_ = std::make_unique<QHttpServer>();
  http_->route(QStringLiteral("/ip"), [](const QHttpServerRequest& request) {
    return QHttpServerResponse(QByteArrayLiteral("text/plain"), callerAddress(request).toUtf8());
  });
  auto httpToken = settings_.find(QString::fromLatin1(Setting::HttpToken));
  // A missing HTTP token does not stop the start, unlike the STOMP token: the service then gets an
  // empty string.
  httpService_ = std::make_unique<HttpService>(httpToken == settings_.end() ? QString() : httpToken->second, accounts_);
  httpService_->setReleaseFolder(options_.releaseFolder);
  httpService_->install(*http_);
  const int wantedHttp = portSetting(options_.httpPort, Setting::HttpPort, 9001);
  // The result is the port really opened, so asking for 0 stores the system's choice. A result of
  // 0 means failure, which is why the message uses wantedHttp.
  httpPort_ = http_->listen(address, static_cast<quint16>(wantedHttp));
  if (httpPort_ == 0) {
    if (error) *error = QStringLiteral("Cannot listen on %1:%2 for HTTP").arg(address.toString()).arg(wantedHttp);
    return false;
  }
  // Dereferences marketHistory_, so that object must have been created above.
  chart_ = std::make_unique<ChartServer>(*marketHistory_);
  if (!chart_->listen(address, static_cast<quint16>(portSetting(options_.chartPort, Setting::ChartPort, 3000)), error))
    return false;
  return true;
}

// Gives 0 before start has created the STOMP server.
quint16 Exchange::messagePort() const { return stomp_ ? stomp_->port() : 0; }

// Uses the host as written in the options, so "localhost" stays a name here although listening
// uses the parsed address.
QString Exchange::hostPort() const { return QStringLiteral("%1:%2").arg(options_.host).arg(messagePort()); }

QString Exchange::chartHostPort() const { return QStringLiteral("%1:%2").arg(options_.host).arg(chartPort()); }

// Points at the /ip route, which answers with the caller's own address as plain text.
QString Exchange::echoUrl() const { return QStringLiteral("http://%1:%2/ip").arg(options_.host).arg(httpPort_); }

}  // namespace tiller::exchange
