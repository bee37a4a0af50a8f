#pragma once
// The detail of the exchange's live market, per stock and board:
//   order book (10)      the order desk's book: users' resting orders and the
//                        market's own liquidity, ten price levels a side
//   trade book (11)      the day's trades by price
//   broker summary (12)  what each broker bought and sold today
//   running trades (7)   one package per trade, pushed on "RT.<code>.<board>"
//                        and on "RT.*.*"
// All of it is made of the trades the quotes take (MarketFeed::traded), so
// the books, summaries and running trades add up to the quotes. Requests 10,
// 11 and 12 are answered with the current record; the same record is pushed
// on its "OB.", "TB." or "BS." key whenever it changes and someone holds it.
//
// A trade's buyer and seller are the member brokers: a user's side is
// kOwnBroker, the market's own sides are drawn from the universe's brokers.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "exchange/market_feed.h"

#include <QRandomGenerator>
#include <QString>

#include <map>

namespace tiller::exchange {

class Exchange;

class MarketDetail {
 public:
  // Registers the handlers and follows the market's trades and moves.
  explicit MarketDetail(Exchange& exchange, quint32 seed = 20240107);

  static constexpr int kBookLevels = 10;
  // The member broker through which the exchange's users trade.
  static inline const QString kOwnBroker = QStringLiteral("SQ");

  // What one broker did on one side: trades, shares, rupiah.
  struct Side {
    qint64 frequency = 0;
    qint64 volume = 0;
    qint64 value = 0;
    void add(qint64 trades, qint64 shares, qint64 price) {
      frequency += trades;
      volume += shares;
      value += shares * price;
    }
    // The value per share, rounded; 0 without volume.
    qint64 averagePrice() const { return volume ? (value + volume / 2) / volume : 0; }
  };
  struct BrokerDay {
    Side buy;
    Side sell;
  };

  // The records as they are sent now (empty lists for a stock without trades).
  OrderBookModel orderBook(const QString& code, const QString& board) const;
  TradeBookModel tradeBook(const QString& code, const QString& board) const;
  BrokerSummaryModel brokerSummary(const QString& code, const QString& board) const;
  // Today's activity of each broker in one stock, or over every stock.
  std::map<QString, BrokerDay> brokerActivity(const QString& code, const QString& board) const;
  std::map<QString, BrokerDay> brokerActivity() const;
  // Running trades pushed so far.
  quint64 runningTrades() const { return sequence_; }

  // Reply bodies (after the header), every field laid out.
  static QByteArray encodeOrderBook(const OrderBookModel& book);
  // The u32 the terminal skips carries the day's number of trades.
  static QByteArray encodeTradeBook(const TradeBookModel& book);
  // The u32 of each row that the terminal skips carries the broker's trades.
  QByteArray encodeBrokerSummary(const QString& code, const QString& board) const;
  static QByteArray encodeRunningTrade(const RunningTradesModel& trade, qint64 sequence, bool foreignBuyer);

 private:
  struct StockDay {
    std::map<qint64, ArrayTradeBook> byPrice;
    std::map<QString, BrokerDay> byBroker;
  };
  using Key = std::pair<QString, QString>;

  QByteArray orderBookBody(const QString& code, const QString& board) const {
    return encodeOrderBook(orderBook(code, board));
  }
  QByteArray tradeBookBody(const QString& code, const QString& board) const {
    return encodeTradeBook(tradeBook(code, board));
  }
  void registerHandlers();
  void onTrade(const TradePrint& print);
  void pushBook(const QString& code, const QString& board);
  QString drawBroker(const QString& other);
  // "OB.", "TB.", "BS." or "RT." + code + "." + board.
  static QString key(const char* prefix, const QString& code, const QString& board);

  Exchange& exchange_;
  QRandomGenerator rng_;
  std::map<Key, StockDay> days_;
  quint64 sequence_ = 0;
  Subscription trades_;
  Subscription moves_;
  Subscription books_;
};

}  // namespace tiller::exchange
