#pragma once
// The trading limit of an account for a stock (4), the share balances of an
// account (5) and the balance of one stock (27). Replies go into
// OrderService, where the order forms read them.

#include "core/base/enums.h"
#include "core/model/account_models.h"

#include <QByteArray>
#include <QString>

namespace tiller {

// Builders: each returns the finished, enciphered frame.
QByteArray createtradinglimitmessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin, const QString& stockCode);
QByteArray createstockbalanceMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin);
QByteArray createsinglestockbalanceMessage(const QString& accountId, BoardEnum board, const QString& clientTag,
                                           const QString& loginId, const QString& pin, const QString& stockCode);

// Decoders alone (throw RangeError on a short package).
TradingLimitModel decodeTradingLimit(const QByteArray& package);
StockBalanceModel decodeStockBalance(const QByteArray& package);
SingleStockBalanceModel decodeSingleStockBalance(const QByteArray& package);

// Decoders into OrderService (nothing stored when it is not registered).
void tradingLimitPKGorder(const QByteArray& package);
void stockbalancPKG(const QByteArray& package);
void singleStockBalancePKG(const QByteArray& package);

}  // namespace tiller
