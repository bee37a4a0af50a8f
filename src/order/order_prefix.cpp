/*
 * Encodes the fields that order-channel bodies share and encloses a finished body in its frame.
 * The prefix functions join single fields in wire order, and the number helpers check their range
 * before encoding. The client address and lot size are looked up on each call, so a body reflects
 * the values at the moment it is built.
 */
#include "order/order_prefix.h"

#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/service/parameters_controller.h"
#include "core/wire/codec_errors.h"

#include <limits>

namespace tiller {

namespace OrderPrefix {

QByteArray str(const QString& s) { return EncoderMessage::encodeStringField(s); }
QByteArray byte(qint64 v) { return EncoderMessage::encode1byte(v); }
QByteArray clientIp() { return str(GlobalVariables::ipV4()); }
QByteArray source() { return byte(RabbitMQConstants::SourceIdPlatform); }

QByteArray withoutSource(const QString& loginId, const QString& pin, const QString& accountId,
                         const QString& clientTag) {
  return clientIp() + str(loginId) + str(pin) + str(accountId) + str(clientTag);
}

// Appending the source here means that a field added to withoutSource lands before the source
// byte.
QByteArray common(const QString& loginId, const QString& pin, const QString& accountId, const QString& clientTag) {
  return withoutSource(loginId, pin, accountId, clientTag) + source();
}

// The stock code sits between account id and client tag, so this cannot be made by extending
// withoutSource.
QByteArray withStockCode(const QString& loginId, const QString& pin, const QString& accountId,
                         const QString& stockCode, const QString& clientTag) {
  return clientIp() + str(loginId) + str(pin) + str(accountId) + str(stockCode) + str(clientTag) + source();
}

QByteArray price32(qint64 price) {
  if (price < 0 || price > qint64(std::numeric_limits<quint32>::max())) throw FormatError("price out of range");
  return EncoderMessage::set32(price);
}

// With a lot size of 100, 5 lots go out as 500 shares, and 0 lots pass as 0. The builtin reports a
// product beyond qint64 instead of wrapping, and the last test catches a negative lot size.
QByteArray shares64(qint64 lots) {
  const qint64 lotSize = ParametersController::currentLotSize();
  qint64 shares = 0;
  // The field is unsigned: a negative count would go out as a huge one.
  if (lots < 0 || __builtin_mul_overflow(lots, lotSize, &shares) || shares < 0)
    throw FormatError("volume out of range");
  return EncoderMessage::set64(shares);
}

int boardCode(BoardEnum board) { return board == BoardEnum::ALL ? 0 : Board::code(board); }
int sideCode(TypeTransaction transaction) { return transaction == TypeTransaction::SELL ? 1 : 0; }

}  // namespace OrderPrefix

QByteArray finishOrderRequest(int packageId, const QByteArray& body) {
  return EncoderMessage::buildEncryptedPackage(packageId, body);
}

}  // namespace tiller
