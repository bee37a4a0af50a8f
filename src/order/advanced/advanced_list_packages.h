#pragma once
// The standing good-till-cancelled (138), break (144) and trailing (145)
// orders of an account, filtered by an AdvancedListFilter status. Each reply
// replaces its value in OrderService, whatever account or filter it answers;
// the record keeps the reply's account for the windows to check.

#include "core/model/advanced_order_models.h"

#include <QByteArray>
#include <QString>

namespace tiller {

// 138 has no source byte: the status takes its place.
QByteArray creategtcorderlistMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin, int status);
QByteArray createBreakOrderListMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                       const QString& pin, int status);
QByteArray createTrailingOrderListMessage(const QString& accountId, const QString& clientTag,
                                          const QString& loginId, const QString& pin, int status);

// Decoders alone (throw RangeError on a short package).
GTCOrderListModel decodeGtcOrderList(const QByteArray& package);
BreakOrderListModel decodeBreakOrderList(const QByteArray& package);
TrailingOrderListModel decodeTrailingOrderList(const QByteArray& package);

// Into OrderService's dataGTCOrderList, dataBreakOrderList and dataTrailingOrderList.
void gtcorderListReq(const QByteArray& package);
void breakOrderListReq(const QByteArray& package);
void trailingOrderListReq(const QByteArray& package);

}  // namespace tiller
