#pragma once
// Trading limits, stock balances and the speed-order book of an account, as
// the order channel's account packages carry them. Rupiah and shares are
// 64-bit integers.

#include <QString>

#include <vector>

namespace tiller {

// The trading limit of one account for one stock.
struct TradingLimitModel {
  QString accountId;
  QString stockCode;
  qint64 cashT2 = 0;  // "Cash T+2"; the cash maximum divides it
  qint64 ratio = 0;   // hundredths of a percent
  qint64 rtl = 0;     // "RTL"; the limit maximum divides it
  bool operator==(const TradingLimitModel&) const = default;
};

// One stock of an account's balances.
struct ArrayStockBalanceModel {
  QString stockCode;
  qint64 lastPrice = 0;
  qint64 balanceShare = 0;
  qint64 vShare = 0;
  qint64 gainLoss = 0;
  bool operator==(const ArrayStockBalanceModel&) const = default;
};

// The balances of one account. An empty account id: a record to ignore.
struct StockBalanceModel {
  QString accountId;
  std::vector<ArrayStockBalanceModel> rows;
  bool operator==(const StockBalanceModel&) const = default;
};

// The balance of one stock, in shares.
struct SingleStockBalanceModel {
  QString accountId;
  QString stockCode;
  qint64 balance = 0;
  bool operator==(const SingleStockBalanceModel&) const = default;
};

// One price level of the speed-order book: the user's own quantities there.
struct ArraySpeedOrderBook {
  qint64 price = 0;
  qint64 bidQty1 = 0;
  qint64 bidQty2 = 0;
  qint64 offerQty1 = 0;
  qint64 offerQty2 = 0;
  bool operator==(const ArraySpeedOrderBook&) const = default;
};

struct SpeedOrderBookModel {
  QString accountId;
  QString stockCode;
  qint64 rtl = 0;
  std::vector<ArraySpeedOrderBook> rows;
  bool operator==(const SpeedOrderBookModel&) const = default;
};

}  // namespace tiller
