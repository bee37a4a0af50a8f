#pragma once
// Good-till-cancelled, break and trailing orders, and the historical order and
// trade lists. Each list record holds only its rows; no list: no reply yet.

#include "core/model/order_models.h"

#include <QString>

#include <optional>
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

template <class Row>
struct RowList {
  std::optional<std::vector<Row>> list;
  bool operator==(const RowList&) const = default;
};

using GTCOrderListModel = RowList<ArrayGTCOrderListModel>;
using BreakOrderListModel = RowList<ArrayBreakOrderList>;
using TrailingOrderListModel = RowList<ArrayTrailingOrderListModel>;
using HistoricalOrderListModel = RowList<ArrayHistoricalOrderListModel>;
using HistoricalTradeListModel = RowList<ArrayHistoricalTradeListModel>;

}  // namespace tiller
