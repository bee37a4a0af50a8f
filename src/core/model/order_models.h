#pragma once
// The user's orders and trades of the day as the order-list, trade-list and
// live-notice packages carry them, and the code tables of an order row.
// Prices are whole rupiah, volumes shares, dates yyyymmdd, times hhmmss.

#include <QString>

#include <optional>
#include <vector>

namespace tiller {

// Order status codes.
namespace OrderStatus {
inline constexpr int Rejected = 0;
inline constexpr int Open = 1;
inline constexpr int Matched = 2;
inline constexpr int Amending = 3;
inline constexpr int Withdrawing = 4;
inline constexpr int Withdrawn = 5;
inline constexpr int Amended = 6;
// "Rejected" .. "Amended"; "" for any other code.
QString name(int status);
// "R", "O", "M", "A", "W", "W", "A"; "" for any other code.
QString letter(int status);
}  // namespace OrderStatus

// Command codes: 0 "Buy Order", 1 "Sell Order", 2 "Margin Buy", 3 "Short
// Sell", 4 "Price Stab (Buy)".
namespace OrderCommand {
inline constexpr int Buy = 0;
inline constexpr int Sell = 1;
inline constexpr int MarginBuy = 2;
inline constexpr int ShortSell = 3;
inline constexpr int PriceStabBuy = 4;
QString name(int command);  // "" outside the table
bool isSell(int command);   // 1 and 3
}  // namespace OrderCommand

// Expiry codes, the same index as the expiry byte of an order request.
namespace OrderExpiry {
inline constexpr int DayOrder = 0;
inline constexpr int Session = 1;
inline constexpr int FillAndKill = 2;
inline constexpr int FillOrKill = 3;
// As order rows show it: "Day Order", "Session Order", "Fill And Kill", "Fill Or Kill".
QString name(int expiry);
// As the order form offers it: "Day Order", "Session", "Fill And Kill", "Fill Or Kill".
QString formName(int expiry);
}  // namespace OrderExpiry

// One order of the day. A row created empty has status -1 (no status,
// shown as an empty text) and empty texts.
struct ArrayOrderListModel {
  int status = -1;
  QString orderId;
  QString amendId;
  QString idxId;  // the exchange's order id
  qint64 orderDate = 0;
  qint64 orderTime = 0;
  qint64 sendTime = 0;
  QString exCode;
  QString board;  // "RG", "TN", "NG"
  int expiry = 0;
  int command = 0;
  QString stockCode;
  qint64 price = 0;
  qint64 orderVolume = 0;
  qint64 remainingVolume = 0;
  qint64 tradedVolume = 0;
  QString inputUser;
  QString ctrParty;
  int sourceId = 0;
  QString sid;

  bool isOpen() const { return status == OrderStatus::Open; }
  bool operator==(const ArrayOrderListModel&) const = default;
};

// The order list of one account. Neither field set: no reply yet.
struct OrderListModel {
  std::optional<QString> accountId;
  std::optional<std::vector<ArrayOrderListModel>> list;

  bool isEmpty() const { return !list || list->empty(); }
  bool operator==(const OrderListModel&) const = default;
};

// One trade of the day.
struct ArrayTradeListModel {
  QString orderId;
  qint64 tradeDate = 0;
  qint64 tradeTime = 0;
  QString exCode;
  QString board;
  int expiry = 0;
  int command = 0;
  QString stockCode;
  qint64 price = 0;
  qint64 volume = 0;
  bool operator==(const ArrayTradeListModel&) const = default;
};

// The trade list; no list: no reply yet. The account the reply was for, so
// that a window shows it only under that account.
struct TradeListModel {
  std::optional<std::vector<ArrayTradeListModel>> list;
  std::optional<QString> accountId = std::nullopt;
  bool operator==(const TradeListModel&) const = default;
};

}  // namespace tiller
