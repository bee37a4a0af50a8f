#pragma once
// The exchange's live market: quotes of every stock of the universe and of
// the indices, moved by a timer (or by hand in tests), the answers to quote,
// index-quote and application-heartbeat requests, and the real-time pushes
// on "QT." and "ID." keys to whoever subscribed them.
//
//   Exchange ex(ExchangeOptions::forTests());  ex.start();
//   MarketFeed& m = ex.market();
//   m.step();                               // one market move, pushed live
//   m.packageForm = PackageForm::Both;      // enciphered and compressed from now on
//   m.heartbeatStatus = 0x0040;             // panic bit in heartbeat replies
//   ex.handlers().add(Channel::Request, 10, ...);  // more market packages

#include "core/model/market_models.h"
#include "core/base/rx.h"

#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

class QTimer;

namespace tiller::exchange {

class Exchange;

// How this side sends a market package.
enum class PackageForm { Plain, Encrypted, Compressed, EncryptedCompressed };

// One trade on the regular board, as the quote took it.
struct TradePrint {
  QString code;
  QString board;
  qint64 price = 0;
  qint64 volume = 0;  // shares
  qint64 trades = 1;  // what the trade added to the quote's frequency
  bool userBuys = false;
  bool userSells = false;
};

class MarketFeed : public QObject {
 public:
  // Registers the market handlers in the exchange's table.
  explicit MarketFeed(Exchange& exchange, quint32 seed = 20240105);
  ~MarketFeed() override;

  // One market move: a tenth of the stocks trade one or two price steps up
  // or down within the day's limits, the indices follow their members, and
  // every changed quote and index with a subscriber is pushed.
  void step();
  void startTicking(std::chrono::milliseconds interval);
  void stopTicking();
  bool ticking() const;
  quint64 steps() const { return steps_; }

  // The form of every market package sent from now on.
  PackageForm packageForm = PackageForm::Plain;
  // Status word of heartbeat replies: 0x0040 panic, 0x0080 ETF panic.
  quint16 heartbeatStatus = 0;

  // The current figures; a stock of the universe on any board (only RG
  // trades), an index of the universe. Unknown codes give nothing.
  std::optional<QuoteModel> quote(const QString& code, const QString& board = QStringLiteral("RG")) const;
  std::optional<IndexQuoteModel> indexQuote(const QString& code) const;
  // Moves a stock's last price by hand (tests), within nothing; indices
  // follow, and it counts as a move.
  void setLastPrice(const QString& code, qint64 price);
  // A trade of the order book on the regular board: the quote takes its
  // price and volume, the indices follow, and both are pushed. userBuys and
  // userSells say which sides were users' orders (the rest is the market's own).
  void recordTrade(const QString& code, qint64 price, qint64 volume, bool userBuys = false, bool userSells = false);
  // The buyers leave a stock's regular board (as at its lower auto-rejection
  // limit): its best bid is 0 until it trades again. The quote is pushed.
  void clearBids(const QString& code);
  // After each step, once per stock whose quote the step moved, and after setLastPrice.
  Signal<QString> moved;
  // Every trade, once its quote has moved: what the trade books, broker
  // summaries and running trades are made of.
  Signal<TradePrint> traded;

  // Whether anyone holds the real-time key; a push to nobody is not built.
  bool isWatched(const QString& key) const;
  // The package in the current form, or in a given one.
  QByteArray wrap(int packageId, const QByteArray& body, quint16 status = 0) const {
    return wrapAs(packageForm, packageId, body, status);
  }
  static QByteArray wrapAs(PackageForm form, int packageId, const QByteArray& body, quint16 status = 0);

  // Reply bodies (after the header), every field laid out, also those that
  // the terminal skips.
  static QByteArray encodeQuote(const QuoteModel& q);
  static QByteArray encodeIndexQuote(const IndexQuoteModel& q);

 private:
  struct Stock {
    QuoteModel q;
  };
  void trade(Stock& s, qint64 price, qint64 volume, bool userBuys = false, bool userSells = false);
  void recomputeIndices();
  void pushIfWatched(const QString& key, const QByteArray& package);
  void registerHandlers();

  Exchange& exchange_;
  QRandomGenerator rng_;
  std::vector<Stock> stocks_;             // universe order
  std::map<QString, size_t> stockIndex_;  // code -> position
  std::vector<IndexQuoteModel> indices_;  // universe order
  QTimer* timer_ = nullptr;
  quint64 steps_ = 0;
};

}  // namespace tiller::exchange
