/*
 * Builds the stock-detail and heartbeat packages and formats two kinds of real-time key. The three
 * detail builders share one body layout and differ in package id, so a layout change belongs in
 * the shared helper. Item checks happen while building; the key functions join whatever they are
 * given.
 */
#include "market/market_requests.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"

namespace tiller {

using E = EncoderMessage;

namespace {

// The item is checked before any encoding. The board goes last because it has no length of its own
// and so runs to the end of the package; a field added behind it could not be told apart from it.
QByteArray stockDetailRequest(int packageId, const QString& clientTag, bool subscribe, const ArrayStockCode& item) {
  requireStockItem(item);
  return E::buildPlainPackage(packageId, E::encodeStringField(clientTag) + E::encode1bytebool(subscribe) +
                                             E::encodeStringField(item.code) + E::encodeString(item.board));
}

// Example: prefix "QT.", code "ABCD" and board "RG" give "QT.ABCD.RG".
QString stockKey(QLatin1String prefix, const ArrayStockCode& item) {
  return prefix + item.code + QLatin1Char('.') + item.board;
}

}  // namespace

void requireStockItem(const ArrayStockCode& item) {
  if (item.code.isEmpty()) throw FormatError("Stock item without a code");
  if (item.board.isEmpty()) throw FormatError("Stock item without a board");
}

QByteArray createOrderBookRequest(const QString& clientTag, bool subscribe, const ArrayStockCode& item) {
  return stockDetailRequest(kPackageOrderBook, clientTag, subscribe, item);
}

QByteArray createTradebookMessage(const QString& clientTag, const ArrayStockCode& item, bool subscribe) {
  return stockDetailRequest(kPackageTradeBook, clientTag, subscribe, item);
}

QByteArray createBrokerSummaryMessage(const QString& clientTag, const ArrayStockCode& item, bool subscribe) {
  return stockDetailRequest(kPackageBrokerSummary, clientTag, subscribe, item);
}

QByteArray createHeartbeatRequest(const QString& clientTag) {
  return E::buildPlainPackage(kPackageHeartbeat, E::encodeStringField(clientTag));
}

QString formatRoutingKeyQuote(const ArrayStockCode& item) { return stockKey(QLatin1String("QT."), item); }
QString formatRoutingKeyRunningTrade(const ArrayStockCode& item) { return stockKey(QLatin1String("RT."), item); }

}  // namespace tiller
