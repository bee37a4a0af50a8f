#pragma once
// The historical orders (134) and trades (135) of an account over a range of
// days. Each reply replaces its value in OrderService.

#include "core/model/advanced_order_models.h"

#include <QByteArray>
#include <QString>

namespace tiller {

inline constexpr int kHistoricalOrders = 0;  // kind of the request; any other value asks for trades
inline constexpr int kHistoricalTrades = 1;

// Package 134 for kind 0, else 135; the body is the same. Dates yyyymmdd,
// sent as given (a range whose first day is after its last is the server's
// to answer).
QByteArray createrequestHistoricallistMessage(const QString& accountId, const QString& clientTag, qint64 fromDate,
                                              const QString& loginId, const QString& pin, qint64 toDate, int kind);

// Decoders alone (throw RangeError on a short package). A rejected order row
// carries one text more, its reason.
HistoricalOrderListModel decodeHistoricalOrderList(const QByteArray& package);
HistoricalTradeListModel decodeHistoricalTradeList(const QByteArray& package);

// 134: OrderService::historicalOrderlist. 135: OrderService::historicalTradelist. A reply
// equal to the last one is announced again.
void historicalOrderlistPKG(const QByteArray& package);
void historicaltradeListReq(const QByteArray& package);

}  // namespace tiller
