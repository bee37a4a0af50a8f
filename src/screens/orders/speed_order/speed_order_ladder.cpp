/*
 * Pure calculations behind the speed-order ladder, with no state between calls. Share quantities
 * come in from the book and the own orders, are matched to levels by price, and are turned into
 * whole lots only for totals and texts. The drop and click rules only return a decision; sending
 * is left to the caller.
 */
#include "screens/orders/speed_order/speed_order_ladder.h"

#include "core/text/string_formatters.h"

namespace tiller {

namespace {

// Rounds toward zero: 1250 shares at 100 a lot are 12 lots. A lot size of 0 or less gives 0
// instead of a division by zero.
qint64 lotsOf(qint64 shares, qint64 lotSize) { return lotSize > 0 ? shares / lotSize : 0; }

}  // namespace

std::array<LadderRow, SpeedOrderLadder::kRows> SpeedOrderLadder::rows(const OrderBookModel& book,
                                                                      const std::vector<ArraySpeedOrderBook>& own) {
  std::array<LadderRow, kRows> out;
  for (int i = 0; i < kRows; ++i) {
    if (size_t(i) < book.bids.size()) out[i].bid = book.bids[size_t(i)];
    if (size_t(i) < book.offers.size()) out[i].offer = book.offers[size_t(i)];
  }
  // The first level of a price takes the own orders there; a later own row
  // of the same price replaces an earlier one.
  for (const ArraySpeedOrderBook& r : own) {
    // Bid and offer are searched separately, so one own row can fill both sides. Levels without a
    // positive price are passed over, and an own price not found on a side leaves that side as it
    // was.
    for (LadderRow& row : out)
      if (row.bid && row.bid->price > 0 && row.bid->price == r.price) {
        row.ownBuy = OwnPair{r.bidQty1, r.bidQty2};
        break;
      }
    for (LadderRow& row : out)
      if (row.offer && row.offer->price > 0 && row.offer->price == r.price) {
        row.ownSell = OwnPair{r.offerQty1, r.offerQty2};
        break;
      }
  }
  return out;
}

// Rounding happens for each row: two rows of 150 shares at 100 a lot add up to 2 lots, not 3.
LadderTotals SpeedOrderLadder::totals(const std::vector<ArraySpeedOrderBook>& own, qint64 lotSize) {
  LadderTotals t;
  for (const ArraySpeedOrderBook& r : own) {
    t.buyFirst += lotsOf(r.bidQty1, lotSize);
    t.buySecond += lotsOf(r.bidQty2, lotSize);
    t.sellFirst += lotsOf(r.offerQty1, lotSize);
    t.sellSecond += lotsOf(r.offerQty2, lotSize);
  }
  return t;
}

QString SpeedOrderLadder::pairText(const OwnPair& pair, qint64 lotSize) {
  return totalText(lotsOf(pair.first, lotSize), lotsOf(pair.second, lotSize));
}

QString SpeedOrderLadder::ownText(const std::optional<OwnPair>& pair, qint64 lotSize) {
  // Hides the cell even if the second quantity isn't 0; totals still counts that quantity.
  if (!pair || pair->first == 0) return {};
  return pairText(*pair, lotSize);
}

QString SpeedOrderLadder::totalText(qint64 first, qint64 second) {
  return StringFormatters::formatCurrency(first) + QLatin1Char('/') + StringFormatters::formatCurrency(second);
}

DropDecision SpeedOrderLadder::drop(const LadderDrag& drag, qint64 targetPrice) {
  // Starts as a refusal without a message, so a drop on an empty level ends silently, while one on
  // the old price carries a text for the user.
  DropDecision d;
  d.oldPrice = drag.oldPrice;
  d.newPrice = targetPrice;
  d.side = drag.typeOrder;
  if (targetPrice <= 0) return d;  // an empty level takes no drop
  if (targetPrice == drag.oldPrice) {
    d.message = kSamePrice;
    d.title = kNotExecuted;
    return d;
  }
  d.amend = true;
  return d;
}

TypeTransaction SpeedOrderLadder::clickSide(bool onBid, bool ctrlHeld) {
  // The two flags work as an exclusive or: bid without Ctrl and offer with Ctrl buy, the other two
  // cases sell.
  return onBid != ctrlHeld ? TypeTransaction::BUY : TypeTransaction::SELL;
}

QString SpeedOrderLadder::ratioText(qint64 hundredths) {
  const bool negative = hundredths < 0;
  // The sign is taken off first, because -5 / 100 is 0 and would lose it. So -5 becomes "-0.05%".
  const qint64 v = negative ? -hundredths : hundredths;
  QString text = QString::number(v / 100) + QLatin1Char('.');
  const qint64 cents = v % 100;
  // A trailing zero is dropped but one decimal stays: 1250 leaves 50 and gives "12.5%", while 1205
  // leaves 5, padded to "05", and gives "12.05%".
  text += cents % 10 == 0 ? QString::number(cents / 10) : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
  return (negative ? QStringLiteral("-") : QString()) + text + QLatin1Char('%');
}

std::vector<SpeedOrderLadder::Figure> SpeedOrderLadder::limitFigures(const std::optional<TradingLimitModel>& limit,
                                                                      qint64 rtl, qint64 balanceShares,
                                                                      qint64 lotSize) {
  const TradingLimitModel l = limit.value_or(TradingLimitModel{});
  const qint64 stock = lotsOf(balanceShares, lotSize);
  // The last value of each entry drives the colour. For Ratio it is the whole percent: 1250 shows
  // "12.5%" with a sign value of 12.
  return {
      {QStringLiteral("Cash T+2"), StringFormatters::formatCurrency(l.cashT2), l.cashT2},
      {QStringLiteral("RTL"), StringFormatters::formatCurrency(rtl), rtl},
      {QStringLiteral("Ratio"), ratioText(l.ratio), l.ratio / 100},
      {QStringLiteral("Stock"), QString::number(stock), stock},
  };
}

}  // namespace tiller
