#pragma once
// The local test exchange: the server side of every channel the terminal
// speaks, in one object that the program and the tests start alike.
//
//   Exchange ex(ExchangeOptions::forTests());
//   ex.start(&error);                       // 127.0.0.1, kernel-chosen ports
//   currentHost() = ex.hostPort();           // point the terminal at it
//   ex.handlers().add(Channel::Request, 9, [](RequestContext& c, const Request& r) {
//     c.reply(Channel::Request, answer(r));  // or c.push("QT.BBCA.RG", update)
//   });
//   ex.faults().replyDelayMs = -1;           // withhold replies from now on
//   ex.faults().heldOrderReplies = {12};     // keep package 12's replies back...
//   ex.stomp().releaseHeld(1);               // ...and answer the oldest late
//   ex.dropSockets();

#include "exchange/accounts.h"
#include "exchange/chart_server.h"
#include "exchange/faults.h"
#include "exchange/handlers.h"
#include "exchange/http_service.h"
#include "exchange/session_handlers.h"
#include "exchange/stomp_server.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

class QHttpServer;

namespace tiller::exchange {

class MarketDetail;
class MarketFeed;
class MarketHistory;
class MasterDataServer;
class OrderDesk;
class AccountDesk;
class AccountBalances;
class SpeedOrders;
class AdvancedOrders;
class OrderHistory;
class TemplateStore;
class Watchlists;

struct ExchangeOptions {
  QString host = QStringLiteral("127.0.0.1");
  // 0 lets the kernel choose; negative takes the port from the settings
  // (HOST's port, HTTP_PORT, CHART_PORT), else 8088, 9001 and 3000.
  int messagePort = -1;
  int httpPort = -1;
  int chartPort = -1;
  // The settings file; empty means the one the terminal reads.
  QString configPath;
  // The users; empty means "exchange-users.json" beside the settings file.
  QString usersPath;
  std::chrono::milliseconds heartbeatSend{5000};
  std::chrono::milliseconds heartbeatWant{5000};
  bool verbose = false;
  // How often the market moves; 0 leaves it still until MarketFeed::step().
  std::chrono::milliseconds marketTick{1000};
  // The release the HTTP service offers for updates; empty offers none.
  QString releaseFolder;

  // Loopback, every port chosen by the kernel: test programs run side by side.
  static ExchangeOptions forTests() {
    ExchangeOptions o;
    o.messagePort = 0;
    o.httpPort = 0;
    o.chartPort = 0;
    o.marketTick = std::chrono::milliseconds(0);
    return o;
  }
};

class Exchange : public QObject {
 public:
  explicit Exchange(ExchangeOptions options = {}, QObject* parent = nullptr);
  ~Exchange() override;

  // Reads the settings and opens the ports. false with a reason on failure.
  bool start(QString* error = nullptr);

  quint16 messagePort() const;
  quint16 httpPort() const { return httpPort_; }
  // host:port of the message server, as the terminal's currentHost holds it.
  QString hostPort() const;
  // The public-address echo of this exchange.
  QString echoUrl() const;
  // The chart page's port, and host:port as the terminal's chart address holds it.
  quint16 chartPort() const { return chart_ ? chart_->port() : 0; }
  QString chartHostPort() const;
  const std::map<QString, QString>& settings() const { return settings_; }

  HandlerTable& handlers() { return handlers_; }
  // The live market (after start()).
  MarketFeed& market() { return *market_; }
  // Orders, their books, lists and notices (after start()).
  OrderDesk& orders() { return *orders_; }
  // Account information, portfolio, cash withdrawal and exercise (after start()).
  AccountDesk& accountDesk() { return *accountDesk_; }
  // Order books, trade books, broker summaries and running trades (after start()).
  MarketDetail& marketDetail() { return *detail_; }
  // Daily charts and rankings (after start()).
  MarketHistory& marketHistory() { return *marketHistory_; }
  // Each user's watchlist groups (after start()).
  Watchlists& watchlists() { return *watchlists_; }
  // The users, and the sign-in side of the order channel with its checks.
  Accounts& accounts() { return accounts_; }
  SessionHandlers& sessionHandlers() { return *sessionHandlers_; }
  // The master-data tables, their packages and fault switches (after start()).
  MasterDataServer& masterData() { return *masterData_; }
  // Trading limits and balances, the speed-order book, good-till-cancelled,
  // break and trailing orders, and the history (after start()).
  AccountBalances& balances() { return *balances_; }
  SpeedOrders& speedOrders() { return *speedOrders_; }
  AdvancedOrders& advancedOrders() { return *advancedOrders_; }
  OrderHistory& history() { return *history_; }
  // The stored window layouts per login id (after start()).
  TemplateStore& templates() { return *templates_; }
  Faults& faults() { return faults_; }
  StompServer& stomp() { return *stomp_; }
  // Later endpoints are routes on this server.
  QHttpServer& http() { return *http_; }
  // The release files and the forms on the HTTP port (after start()).
  HttpService& httpService() { return *httpService_; }
  // The chart page and its data (after start()).
  ChartServer& chart() { return *chart_; }

  void pushRealtime(const QString& key, const QByteArray& package) { stomp_->pushRealtime(key, package); }
  void dropSockets() { stomp_->dropSockets(); }
  void setRefuseSockets(bool on) { faults_.refuseSockets = on; }

 private:
  int portSetting(int option, const char* key, int fallback) const;

  ExchangeOptions options_;
  std::map<QString, QString> settings_;
  Faults faults_;
  HandlerTable handlers_;
  Accounts accounts_;
  std::unique_ptr<StompServer> stomp_;
  std::unique_ptr<SessionHandlers> sessionHandlers_;
  std::unique_ptr<QHttpServer> http_;
  std::unique_ptr<HttpService> httpService_;
  std::unique_ptr<MarketFeed> market_;
  std::unique_ptr<MasterDataServer> masterData_;
  std::unique_ptr<OrderDesk> orders_;
  std::unique_ptr<AccountDesk> accountDesk_;
  std::unique_ptr<AccountBalances> balances_;
  std::unique_ptr<SpeedOrders> speedOrders_;
  std::unique_ptr<AdvancedOrders> advancedOrders_;
  std::unique_ptr<OrderHistory> history_;
  std::unique_ptr<MarketDetail> detail_;
  std::unique_ptr<MarketHistory> marketHistory_;
  std::unique_ptr<TemplateStore> templates_;
  std::unique_ptr<Watchlists> watchlists_;
  std::unique_ptr<ChartServer> chart_;
  quint16 httpPort_ = 0;
};

}  // namespace tiller::exchange
