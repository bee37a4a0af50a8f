#pragma once
// The fields that open an order-channel request body, and the framing of a
// finished body. Builders take the signed-in values as arguments; the client
// address and the platform source id are read here at build time.

#include "core/base/enums.h"

#include <QByteArray>
#include <QString>

namespace tiller {

namespace OrderPrefix {

// client IP, login id, PIN, account id, client tag, source byte.
QByteArray common(const QString& loginId, const QString& pin, const QString& accountId, const QString& clientTag);
// The same without the source byte (good-till-cancelled list).
QByteArray withoutSource(const QString& loginId, const QString& pin, const QString& accountId,
                         const QString& clientTag);
// client IP, login id, PIN, account id, stock code, client tag, source (trading limit).
QByteArray withStockCode(const QString& loginId, const QString& pin, const QString& accountId,
                         const QString& stockCode, const QString& clientTag);

// Single fields, for the session packages that open their own way.
QByteArray clientIp();   // str: GlobalVariables::ipV4
QByteArray source();     // byte: RabbitMQConstants::SourceIdPlatform
QByteArray str(const QString& s);
QByteArray byte(qint64 v);  // low 8 bits

// A whole-rupiah price as a u32; throws FormatError outside 0..4294967295.
QByteArray price32(qint64 price);
// Lots as a u64 of shares at the lot size of this moment; throws FormatError
// when the count is negative or the product does not fit.
QByteArray shares64(qint64 lots);

// Wire codes: board RG 0, TN 1, NG 2, anything else 0; side SELL 1, else 0.
int boardCode(BoardEnum board);
int sideCode(TypeTransaction transaction);

}  // namespace OrderPrefix

// Enciphers the body and frames it: header (flags 1), length word, cipher.
QByteArray finishOrderRequest(int packageId, const QByteArray& body);

}  // namespace tiller
