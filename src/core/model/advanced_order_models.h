#pragma once
// Good-till-cancelled, break and trailing orders, and the historical order and
// trade lists. Each list record holds only its rows; no list: no reply yet.

#include "core/model/order_models.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tiller {

// Status codes of good-till-cancelled, break and trailing rows.
namespace AdvancedOrderStatus {
inline constexpr int Unsubscribe = 0;
inline constexpr int Open = 1;
inline constexpr int Done = 2;
inline constexpr int Withdrawn = 5;
QString name(int status);    // "Unsubscribe", "Open", "Done", "Withdrawn"; else ""
QString letter(int status);  // "U", "O", "D", "W"; else ""
}  // namespace AdvancedOrderStatus

// The status filter sent with the list requests (the lists' drop-down index).
namespace AdvancedListFilter {
inline constexpr int All = 0;
inline constexpr int Open = 1;
inline constexpr int Executed = 2;
inline constexpr int Withdrawn = 3;
inline constexpr int RmsRejected = 4;
QString name(int filter);  // "All", "Open", "Executed", "Withdrawn", "RMS Rejected"; else ""
// Whether a row of this advanced-order status belongs to the filter's list:
// Open 1, Executed Done (2), Withdrawn 5, RMS Rejected Unsubscribe (0).
bool admits(int filter, int status);
}  // namespace AdvancedListFilter

// The price a break or trailing condition watches. Break orders use 0 to 3.
namespace ConditionPrice {
inline constexpr int BestBid = 0;
inline constexpr int BestOffer = 1;
inline constexpr int Last = 2;
inline constexpr int Average = 3;
inline constexpr int High = 4;
inline constexpr int Lowest = 5;
// "Best Bid Price", "Best Offer Price", "Last Price", "Avg Price", "High Price", "Lowest Price"; else ""
QString name(int type);
}  // namespace ConditionPrice

// The conditions of a break order. The two comparators are coded differently.
namespace BreakCondition {
inline constexpr int PriceEquals = 0;  // only ever shown by the lists
inline constexpr int PriceBelow = 1;
inline constexpr int PriceAbove = 2;
QString priceCriteriaName(int criteria);  // "Equals (=)", "Lower (<)", "Bigger (>)"; else ""
inline constexpr int VolumeNone = 0;
inline constexpr int TradedVolume = 1;
inline constexpr int BestBidVolume = 2;
inline constexpr int BestOfferVolume = 3;
QString volumeTypeName(int type);  // "None", "Traded Volume", "Best Bid Volume", "Best Offer Volume"; else ""
inline constexpr int VolumeAtMost = 0;
inline constexpr int VolumeAtLeast = 1;
QString volumeCriteriaName(int criteria);  // "Lower than (<=)", "Bigger than (>=)"; else ""
}  // namespace BreakCondition

// The start price of a trailing order: the best offer (buy) or bid (sell)
// plus 0 to 5 price steps.
namespace TrailingStart {
inline constexpr int MaxOffset = 5;
// "Best Offer Price", "Best Bid Price +3", ...; "" outside 0..5.
QString name(int offset, bool buy);
}  // namespace TrailingStart

struct ArrayGTCOrderListModel {
  QString gtcId;
  qint64 subsDate = 0;
  qint64 subsTime = 0;
  qint64 effectiveDate = 0;
  qint64 dueDate = 0;
  int sessionId = 0;
  int gtcFlag = 0;
  QString unnamedText;
  QString board;
  int expiry = 0;
  int command = 0;
  QString stockCode;
  qint64 price = 0;
  qint64 orderVolume = 0;
  qint64 remainingVolume = 0;
  qint64 tradedVolume = 0;
  qint64 autoPriceStep = 0;
  int status = -1;
  int sourceId = 0;
  int cancelSourceId = 0;
  QString inputUser;
  QString cancelInputUser;
  QString complianceId;
  bool operator==(const ArrayGTCOrderListModel&) const = default;
};

struct ArrayBreakOrderList {
  QString orderId;
  int command = 0;
  QString board;
  QString stockCode;
  qint64 price = 0;
  qint64 volume = 0;
  qint64 autoPriceStep = 0;
  int priceType = 0;
  int priceCriteria = 0;
  qint64 targetPrice = 0;
  int volumeType = 0;
  int volumeCriteria = 0;
  qint64 targetVolume = 0;
  int status = -1;
  qint64 orderDate = 0;
  qint64 orderTime = 0;
  qint64 sendDate = 0;
  qint64 sendTime = 0;
  qint64 startDate = 0;
  qint64 dueDate = 0;
  QString inputUser;
  QString withdrawBy;
  QString description;
  QString resultNote;
  bool operator==(const ArrayBreakOrderList&) const = default;
};

struct ArrayTrailingOrderListModel {
  QString orderId;
  int command = 0;
  QString board;
  QString stockCode;
  int execPrice = 0;
  qint64 volume = 0;
  qint64 autoPriceStep = 0;
  qint64 dropPrice = 0;
  int trailingType = 0;
  qint64 trailingStep = 0;
  qint64 stopPrice = 0;
  qint64 trailingPrice = 0;
  qint64 executedPrice = 0;
  int status = -1;
  qint64 orderDate = 0;
  qint64 orderTime = 0;
  qint64 sendDate = 0;
  qint64 sendTime = 0;
  qint64 startDate = 0;
  qint64 dueDate = 0;
  QString inputUser;
  QString withdrawBy;
  QString description;
  QString resultNote;
  bool operator==(const ArrayTrailingOrderListModel&) const = default;
};

struct ArrayHistoricalOrderListModel : ArrayOrderListModel {
  QString unnamedText;
  QString rejectMessage;  // rows of status 0 only
  bool operator==(const ArrayHistoricalOrderListModel&) const = default;
};

struct ArrayHistoricalTradeListModel : ArrayTradeListModel {
  int sourceId = 0;
  bool operator==(const ArrayHistoricalTradeListModel&) const = default;
};

// The rows of one reply, and the account of the reply's head, so that a
// window shows a reply only for the account it asked for.
template <class Row>
struct RowList {
  RowList() = default;
  RowList(std::optional<std::vector<Row>> rows, QString account = {})
      : list(std::move(rows)), accountId(std::move(account)) {}

  std::optional<std::vector<Row>> list;
  QString accountId;
  bool operator==(const RowList&) const = default;
};

using GTCOrderListModel = RowList<ArrayGTCOrderListModel>;
using BreakOrderListModel = RowList<ArrayBreakOrderList>;
using TrailingOrderListModel = RowList<ArrayTrailingOrderListModel>;
using HistoricalOrderListModel = RowList<ArrayHistoricalOrderListModel>;
using HistoricalTradeListModel = RowList<ArrayHistoricalTradeListModel>;

// Totals of the historical lists, filled by their windows; unset when new.
struct TotalValueHistoricalOrder {
  std::optional<qint64> totalValue;  // buy plus sell value
  std::optional<qint64> buyValue;
  std::optional<qint64> sellValue;
  std::optional<qint64> buyLot;
  std::optional<qint64> sellLot;
  bool operator==(const TotalValueHistoricalOrder&) const = default;
};

struct TotalValueHistoricalTrades {
  std::optional<qint64> totalValue;  // buy plus sell value
  std::optional<qint64> buyValue;
  std::optional<qint64> sellValue;
  std::optional<qint64> nettValue;  // sell minus buy value
  std::optional<qint64> buyLot;
  std::optional<qint64> sellLot;
  std::optional<qint64> nettLot;  // sell minus buy lots
  bool operator==(const TotalValueHistoricalTrades&) const = default;
};

}  // namespace tiller
