#pragma once
// What the speed-order ladder shows and decides, without widgets: ten rows
// of the stock's order book with the user's own orders at the same prices,
// the footer totals, and what a drop of dragged own orders does.
//
// The ladder's prices are exactly the book's first ten levels of each side;
// own orders at other prices are not on it but count in the footer.

#include "core/base/enums.h"
#include "core/model/account_models.h"
#include "core/model/market_models.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tiller {

// Own quantities of one side at one level, in shares.
struct OwnPair {
  qint64 first = 0;
  qint64 second = 0;
  bool operator==(const OwnPair&) const = default;
};

struct LadderRow {
  std::optional<Bid> bid;    // none past the end of the bid list
  std::optional<Offer> offer;
  std::optional<OwnPair> ownBuy;   // placed on the bid level
  std::optional<OwnPair> ownSell;  // placed on the offer level
  bool operator==(const LadderRow&) const = default;
};

// Lots of both own sides over every own row, each row converted before adding.
struct LadderTotals {
  qint64 buyFirst = 0, buySecond = 0, sellFirst = 0, sellSecond = 0;
  bool hasBuy() const { return buyFirst != 0 || buySecond != 0; }
  bool hasSell() const { return sellFirst != 0 || sellSecond != 0; }
  bool operator==(const LadderTotals&) const = default;
};

// What a drag carries from an own-order cell.
struct LadderDrag {
  enum State { Idle = 0, Over = 1, Dropped = 2 };
  State state = Idle;
  qint64 oldPrice = 0;
  TypeTransaction typeOrder = TypeTransaction::BUY;
};

// What a drop comes to: an amend of the dragged side, or a refusal to tell.
struct DropDecision {
  bool amend = false;
  qint64 oldPrice = 0;
  qint64 newPrice = 0;
  TypeTransaction side = TypeTransaction::BUY;
  // Set when nothing is sent and the user is told why.
  QString message;
  QString title;
};

class SpeedOrderLadder {
 public:
  static constexpr int kRows = 10;
  inline static const QString kSamePrice = QStringLiteral("New price same with old price");
  inline static const QString kNotExecuted = QStringLiteral("Amend not Executed");

  static std::array<LadderRow, kRows> rows(const OrderBookModel& book, const std::vector<ArraySpeedOrderBook>& own);
  static LadderTotals totals(const std::vector<ArraySpeedOrderBook>& own, qint64 lotSize);
  // "12/0": both quantities in whole lots with separators.
  static QString pairText(const OwnPair& pair, qint64 lotSize);
  // Empty when the first quantity is 0.
  static QString ownText(const std::optional<OwnPair>& pair, qint64 lotSize);
  static QString totalText(qint64 first, qint64 second);

  // A drop on a level of targetPrice (any side accepts any drag; the
  // dragged orders keep their side).
  static DropDecision drop(const LadderDrag& drag, qint64 targetPrice);
  // The side a double-click on a price orders: a bid buys, an offer sells,
  // a held Ctrl turns it round.
  static TypeTransaction clickSide(bool onBid, bool ctrlHeld);

  // The trading-limit panel: "Cash T+2", "RTL", "Ratio", "Stock".
  struct Figure {
    QString label;
    QString text;
    qint64 sign = 0;  // what the colour follows
  };
  static std::vector<Figure> limitFigures(const std::optional<TradingLimitModel>& limit, qint64 rtl,
                                          qint64 balanceShares, qint64 lotSize);
  // Hundredths of a percent with at least one decimal: 1250 -> "12.5%", 1000 -> "10.0%".
  static QString ratioText(qint64 hundredths);
};

}  // namespace tiller
