#pragma once
// The speed-order book of an account and stock: the user's own orders price
// by price (32 asks for it and binds or unbinds its updates, 65 is an update),
// and the moves (146) and withdrawals (147) of whole price levels.

#include "core/base/enums.h"
#include "core/model/account_models.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tiller {

struct OrderSender;

// Own orders at oldPrice go to newPrice.
struct PriceMove {
  qint64 oldPrice = 0;
  qint64 newPrice = 0;
};

// subscribe: false for UNBIND, true for BIND and REQUESTONLY.
QByteArray createspeedorderbookMessage(const QString& accountId, BoardEnum board, const QString& clientTag,
                                       const QString& loginId, const QString& pin, const QString& stockCode,
                                       bool subscribe);
// Prices outside the u32 range throw FormatError: nothing is sent then.
QByteArray createamendspeedorderMessage(const OrderSender& who, const std::vector<PriceMove>& bidMoves,
                                        BoardEnum board, const std::vector<PriceMove>& offerMoves,
                                        const QString& stockCode);
// Side code of this package alone: BUY 1, SELL 2, anything else 0.
QByteArray createwithdrawspeedorderMessage(const OrderSender& who, const std::vector<qint64>& bidPrices,
                                           BoardEnum board, TypeTransaction transaction,
                                           const std::vector<qint64>& offerPrices, const QString& stockCode);
int speedWithdrawSideCode(TypeTransaction transaction);

// Decoders alone (throw RangeError on a short package). The reply's final
// flag: the book is stored only when it is 1.
struct SpeedOrderBookReply {
  SpeedOrderBookModel book;
  int finalFlag = 0;
};
SpeedOrderBookReply decodeSpeedOrderBook(const QByteArray& package);
SpeedOrderBookModel decodeSpeedOrderBookUpdate(const QByteArray& package);

// 32: the book into OrderService when its final flag is 1.
void speedorderbookPKG(const QByteArray& package);
// 65: the rows of a stored book (an update for a book nobody asked for is dropped).
void speedorderbookRealtimePKG(const QByteArray& package);

}  // namespace tiller
