#pragma once
// Small pieces the exchange's trading handlers share: today's date and time
// as the wire carries them, field writers, and the checks of a request's
// stock, volume and dates.

#include "core/model/advanced_order_models.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "exchange/accounts.h"
#include "exchange/handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session

#include <QByteArray>
#include <QString>

namespace tiller::exchange {

namespace Trading {

qint64 today();    // yyyymmdd, local
qint64 nowTime();  // hhmmss, local
// Whether yyyymmdd names a calendar day.
bool isDate(qint64 yyyymmdd);

inline QByteArray str(const QString& s) { return EncoderMessage::encodeStringField(s); }
inline QByteArray byte(qint64 v) { return EncoderMessage::encode1byte(v); }
// The head of every reply: two texts, then the account id.
inline QByteArray head(const QString& accountId) { return str(QStringLiteral("OK")) + str(QString()) + str(accountId); }

// 0, or the code that refuses an order of this stock and volume in shares:
// unknown stock 28, not a positive whole number of lots 25.
quint16 checkStockAndVolume(const QString& stockCode, qint64 volume);
// 0, or 49 when either date is not a calendar day, the first is after the
// last, or the last has passed.
quint16 checkDateRange(qint64 effectiveDate, qint64 dueDate);
// 0, or 11 for a price below 1 or off the price step.
quint16 checkPrice(qint64 price);

// The error code that refuses a cancel of an advanced order in this status:
// 0 for Open.
quint16 notCancellable(int status);
// Whether a row of this advanced-order status is listed under the filter.
bool listed(int status, int filter);

// The linked account of that id, whoever's it is; nullptr when none is.
const LinkedAccount* linkedAccount(const Accounts& accounts, const QString& accountId);

// Adds the handler of an order package; a malformed request (RangeError) gets no answer.
template <class T>
void addOrderHandler(HandlerTable& table, quint16 packageId, T* self, void (T::*fn)(RequestContext&, const Request&)) {
  table.add(Channel::Order, packageId, deskHandler(self, fn));
}

// The board of a wire code ("RG", "TN", "NG"); empty for ALL or an unknown code.
QString boardName(int code);

}  // namespace Trading

}  // namespace tiller::exchange
