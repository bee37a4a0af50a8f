#include "order/order_prefix.h"

#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"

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

QByteArray common(const QString& loginId, const QString& pin, const QString& accountId, const QString& clientTag) {
  return withoutSource(loginId, pin, accountId, clientTag) + source();
}

QByteArray withStockCode(const QString& loginId, const QString& pin, const QString& accountId,
                         const QString& stockCode, const QString& clientTag) {
  return clientIp() + str(loginId) + str(pin) + str(accountId) + str(stockCode) + str(clientTag) + source();
}

int boardCode(BoardEnum board) { return board == BoardEnum::ALL ? 0 : Board::code(board); }
int sideCode(TypeTransaction transaction) { return transaction == TypeTransaction::SELL ? 1 : 0; }

}  // namespace OrderPrefix

QByteArray finishOrderRequest(int packageId, const QByteArray& body) {
  return EncoderMessage::buildEncryptedPackage(packageId, body);
}

}  // namespace tiller
