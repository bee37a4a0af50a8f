#pragma once
// The exchange's trading limits and stock balances (4, 5, 27), answered from
// the order desk's state at the moment of the request: cash and reservations
// of open buys, shares held and those promised to open sells, and the
// average price of each holding, which follows the account's buys.
//
// The holdings of the start of the day are valued at an average price laid a
// little around the previous close, the same on every run.

#include "core/base/rx.h"
#include "exchange/handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session

#include <QString>

#include <map>

namespace tiller::exchange {

class Exchange;

class AccountBalances {
 public:
  // Registers the handlers and follows the desk's trades.
  explicit AccountBalances(Exchange& exchange);

  // Rupiah: the settled cash (Cash T+2), what is left to buy for (RTL).
  qint64 cashT2(const QString& accountId) const;
  qint64 remainingLimit(const QString& accountId) const;
  // Hundredths of a percent of the day's starting limit in use, 0 to 10,000.
  qint64 ratio(const QString& accountId) const;
  // Average price of a holding, whole rupiah (0 without a holding).
  qint64 averagePrice(const QString& accountId, const QString& stockCode) const;

  // Reply bodies (after the header).
  QByteArray tradingLimitBody(const QString& accountId, const QString& stockCode) const;
  QByteArray stockBalanceBody(const QString& accountId) const;
  QByteArray singleStockBalanceBody(const QString& accountId, int boardCode, const QString& stockCode) const;

 private:
  void onTradingLimit(RequestContext& ctx, const Request& r);
  void onStockBalance(RequestContext& ctx, const Request& r);
  void onSingleStockBalance(RequestContext& ctx, const Request& r);
  void onTrade(const QString& accountId, const QString& stockCode, bool buy, qint64 price, qint64 volume);
  qint64 startingLimit(const QString& accountId) const;

  Exchange& exchange_;
  // (account, stock) -> average price of what is held now; set on first use.
  mutable std::map<std::pair<QString, QString>, qint64> average_;
  Subscription trades_;
};

}  // namespace tiller::exchange
