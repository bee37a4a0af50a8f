#pragma once
// The exchange's market over days, and its rankings:
//   daily chart of a stock (38) or an index (42)
//   broker ranking over a period (55): every broker, or the brokers of one stock
//   stock ranking (46): 1 "Top Active", 8 "Top Gainer", 6 "Top Losser"
//
// Past trading days (weekdays that are not holidays of the master data) are
// made up, the same on every request: each stock walks back from its previous
// close, and each day is a handful of trades between member brokers, so a
// day's chart point, its broker figures and an index's day (from its members,
// as the live index level is) all add up. Today is the live market: the
// quotes, and the brokers of the day's trades (MarketDetail).

#include "core/model/market_models.h"

#include <QDate>
#include <QString>

#include <set>
#include <vector>

namespace tiller::exchange {

class Exchange;
struct StockInfo;

class MarketHistory {
 public:
  // Registers the handlers.
  explicit MarketHistory(Exchange& exchange);

  // The longest history served: about a year of trading days.
  static constexpr int kMaxDays = 260;

  // The trading days before today, newest first, at most n.
  std::vector<QDate> pastTradingDays(int n) const;
  bool isTradingDay(const QDate& date) const;

  // Up to `days` daily points, oldest first, ending with today's from the
  // live quote; the point before it closes at the previous close. Empty for
  // an unknown code.
  std::vector<ArrayDailyChartIndexDataModel> stockChart(const QString& code, int days) const;
  std::vector<ArrayDailyChartIndexDataModel> indexChart(const QString& code, int days) const;

  // Over the trading days from..to (yyyymmdd, both included, at most
  // kMaxDays back), the biggest value first. A board other than RG, TN and
  // NG (an empty one included) means every board.
  BrokerRankingModel brokerRanking(qint64 from, qint64 to) const;
  BrokerRankingByStockModel brokerRankingByStock(const QString& code, const QString& board, qint64 from,
                                                 qint64 to) const;

  // The live quotes of a ranking, at most count of them; none for other types.
  std::vector<QuoteModel> stockRanking(int rankingType, int count) const;

  // A made-up past day of a stock: its trades between member brokers.
  struct Print {
    qint64 price = 0;
    qint64 volume = 0;
    qint64 trades = 0;
    int buyer = 0;  // index into the universe's brokers
    int seller = 0;
  };
  struct Day {
    QDate date;
    qint64 open = 0, high = 0, low = 0, close = 0;
    qint64 frequency = 0, volume = 0, value = 0;
    std::vector<Print> prints;
  };

 private:
  // A stock's past days, newest first, one per date given.
  std::vector<Day> stockDays(const StockInfo& stock, const std::vector<QDate>& newestFirst) const;
  // The past trading days in from..to, newest first.
  std::vector<QDate> daysIn(qint64 from, qint64 to) const;
  static bool todayIn(qint64 from, qint64 to);

  void registerHandlers();

  Exchange& exchange_;
  std::set<qint64> holidays_;
};

}  // namespace tiller::exchange
