/*
 * Adds up orders or trades per side and derives the sums, lots and nett from the two sides. Orders
 * are sifted by status first, while trades all count. Prices, shares and values go through
 * arithmetic that stops at the edges of a 64-bit number, and lots are worked out after the last
 * row.
 */
#include "screens/advanced/historical_totals/historical_sum_helper.h"

#include "core/model/order_models.h"
#include "core/text/string_formatters.h"

#include <limits>

namespace tiller {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// A server row with absurd figures pins the total at the edge rather than
// wrapping it round to a believable wrong number.
qint64 addSat(qint64 a, qint64 b) {
  qint64 r = 0;
  // A sum overflows only when both numbers have the same sign, so the sign of b tells which edge
  // was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
  return r;
}

qint64 subSat(qint64 a, qint64 b) {
  qint64 r = 0;
  // Taking away a negative number can only overflow upwards, hence the upper edge for b below 0.
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
  return r;
}

qint64 mulSat(qint64 a, qint64 b) {
  qint64 r = 0;
  // Equal signs overflow upwards, differing signs downwards; a zero factor cannot overflow.
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) == (b < 0) ? kMax : kMin;
  return r;
}

qint64 lotsOf(qint64 shares, int lotSize) { return lotSize > 0 ? shares / lotSize : 0; }

// Holds shares rather than lots, so nothing is lost to rounding per row: 150 and 50 shares at a
// lot size of 100 make 2 lots, but divided row by row only 1.
struct Sides {
  qint64 buyValue = 0, sellValue = 0, buyShares = 0, sellShares = 0;
  void add(int command, qint64 price, qint64 shares) {
    const qint64 value = mulSat(price, shares);
    if (HistoricalSumHelper::isSellSide(command)) {
      sellValue = addSat(sellValue, value);
      sellShares = addSat(sellShares, shares);
    } else {
      buyValue = addSat(buyValue, value);
      buyShares = addSat(buyShares, shares);
    }
  }
};

}  // namespace

bool HistoricalSumHelper::isSellSide(int command) { return OrderCommand::isSell(command); }

bool HistoricalSumHelper::countsInTotals(int orderStatus) {
  return orderStatus == OrderStatus::Open || orderStatus == OrderStatus::Matched ||
         orderStatus == OrderStatus::Withdrawn;
}

TotalValueHistoricalOrder HistoricalSumHelper::getTotalHistoricalOrderlist(
    const std::vector<ArrayHistoricalOrderListModel>& rows) {
  return getTotalHistoricalOrderlist(rows, StringFormatters::getLots());
}

TotalValueHistoricalOrder HistoricalSumHelper::getTotalHistoricalOrderlist(
    const std::vector<ArrayHistoricalOrderListModel>& rows, int lotSize) {
  Sides s;
  for (const auto& r : rows) {
    if (!countsInTotals(r.status)) continue;
    // An order at 50 with 200 shares remaining and 100 traded adds 50 * 300 = 15000.
    s.add(r.command, r.price, addSat(r.remainingVolume, r.tradedVolume));
  }
  TotalValueHistoricalOrder t;
  t.buyValue = s.buyValue;
  t.sellValue = s.sellValue;
  t.totalValue = addSat(s.buyValue, s.sellValue);
  t.buyLot = lotsOf(s.buyShares, lotSize);
  t.sellLot = lotsOf(s.sellShares, lotSize);
  return t;
}

TotalValueHistoricalTrades HistoricalSumHelper::getTotalHistoricalTradelist(
    const std::vector<ArrayHistoricalTradeListModel>& rows) {
  return getTotalHistoricalTradelist(rows, StringFormatters::getLots());
}

TotalValueHistoricalTrades HistoricalSumHelper::getTotalHistoricalTradelist(
    const std::vector<ArrayHistoricalTradeListModel>& rows, int lotSize) {
  Sides s;
  for (const auto& r : rows) s.add(r.command, r.price, r.volume);
  TotalValueHistoricalTrades t;
  t.buyValue = s.buyValue;
  t.sellValue = s.sellValue;
  t.totalValue = addSat(s.buyValue, s.sellValue);
  t.nettValue = subSat(s.sellValue, s.buyValue);
  t.buyLot = lotsOf(s.buyShares, lotSize);
  t.sellLot = lotsOf(s.sellShares, lotSize);
  // Taken from whole lots: 250 shares sold and 150 bought at a lot size of 100 give 2 - 1 = 1.
  t.nettLot = *t.sellLot - *t.buyLot;
  return t;
}

}  // namespace tiller
