#pragma once
// The exchange's history of orders and trades (134, 135) over a range of
// days: the order desk's day, and for the past weeks a believable record
// laid for each account the first time it is asked for, the same on every
// run of the same day (orders of its holdings and of liquid stocks, most of
// them matched in one or two trades, some withdrawn, amended or rejected
// with a reason). Weekends and the exchange's holidays have no trading.

#include "core/model/advanced_order_models.h"
#include "exchange/handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session

#include <QString>

#include <map>
#include <vector>

namespace tiller::exchange {

class Exchange;

class OrderHistory {
 public:
  static constexpr int kPastDays = 30;

  explicit OrderHistory(Exchange& exchange);

  // Rows whose day lies in [fromDate, toDate], newest first.
  std::vector<ArrayHistoricalOrderListModel> orders(const QString& accountId, qint64 fromDate, qint64 toDate) const;
  std::vector<ArrayHistoricalTradeListModel> trades(const QString& accountId, qint64 fromDate, qint64 toDate) const;
  // The trading days before today that the history covers, newest first.
  std::vector<qint64> pastTradingDays() const;

 private:
  struct Past {
    std::vector<ArrayHistoricalOrderListModel> orders;  // newest first
    std::vector<ArrayHistoricalTradeListModel> trades;
  };
  void onHistory(RequestContext& ctx, const Request& r);
  const Past& past(const QString& accountId) const;
  Past lay(const QString& accountId) const;
  bool isHoliday(qint64 yyyymmdd) const;

  Exchange& exchange_;
  mutable std::map<QString, Past> past_;
  mutable qint64 laidOn_ = 0;  // the day the cache was laid for
};

}  // namespace tiller::exchange
