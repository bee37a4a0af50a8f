/*
 * Builds the subscription requests for stock and index quotes and turns each reply into one record
 * for the real-time store. The decoders move a single cursor from the end of the header through a
 * fixed layout, so the order of the reads is the format. The two dispatcher entries join decoding
 * and delivery and keep no state.
 */
#include "market/quote_packages.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "core/service/stream_data_service.h"
#include "market/market_requests.h"
#include "market/package_reading.h"

namespace tiller {

using E = EncoderMessage;

// The check runs inside the loop, so one bad item throws away the whole body, including the items
// already written. The count is written before them and must equal the number of items that
// follow.
QByteArray createQuoteRequest(const QString& clientTag, bool subscribe, const std::vector<ArrayStockCode>& items) {
  QByteArray body = E::encodeStringField(clientTag) + E::encode1bytebool(subscribe) + E::encodeLengthList(items.size());
  for (const ArrayStockCode& item : items) {
    requireStockItem(item);
    body += E::encodeStringField(item.code) + E::encodeString(item.board);
  }
  return E::buildPlainPackage(kPackageQuote, body);
}

QByteArray createIndexRequest(const QString& clientTag, bool subscribe, const std::vector<ArrayIndexCode>& items) {
  QByteArray body = E::encodeStringField(clientTag) + E::encode1bytebool(subscribe) + E::encodeLengthList(items.size());
  for (const ArrayIndexCode& item : items) body += E::encodeStringField(item.indexCode);
  return E::buildPlainPackage(kPackageIndexQuote, body);
}

QuoteModel decodeQuote(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  QuoteModel q;
  readStockKey(r, q);
  // The skips step over bytes that are not kept; removing one would shift each later figure
  // without an error on a long enough package.
  r.skip(4);
  q.prevPrice = r.encrypt4();
  r.skip(8);
  q.lastPrice = r.encrypt4();
  q.change = r.getDouble();
  q.changePercent = r.getDouble();
  q.openPrice = r.encrypt4();
  q.highPrice = r.encrypt4();
  q.lowPrice = r.encrypt4();
  r.skip(4);
  q.frequency = r.encrypt4();
  q.volume = r.encrypt8();
  q.value = r.encrypt8();
  r.skip(16);
  q.bidPrice = r.encrypt4();
  r.skip(8);
  q.offerPrice = r.encrypt4();
  r.skip(8);
  q.iep = r.encrypt4();
  q.iev = r.encrypt8();
  return q;
}

IndexQuoteModel decodeIndexQuote(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  IndexQuoteModel q;
  q.indexCode = r.readString();
  r.skip(4);
  // The last price comes before the previous one here, the reverse of the stock quote.
  q.lastPrice = r.encrypt4();
  q.prevPrice = r.encrypt4();
  q.openPrice = r.encrypt4();
  q.highPrice = r.encrypt4();
  q.lowPrice = r.encrypt4();
  q.change = r.getDouble();
  q.changePercent = r.getDouble();
  q.frequency = r.encrypt4();
  q.volume = r.encrypt8();
  q.value = r.encrypt8();
  q.up = r.encrypt4();
  q.down = r.encrypt4();
  r.skip(16);
  q.marketValue = r.encrypt8();
  // No read follows, but the skip keeps these 40 bytes part of the required layout.
  r.skip(8 + 32);
  return q;
}

// Takes a reply, despite the name; subscribing is done by the flag in createQuoteRequest.
void quoteSubscribe(const QByteArray& package) {
  toStore(decodeQuote(package), &HandleStreamDataController::handleStreamDataQuote);
}

void indexquotePKG(const QByteArray& package) {
  toStore(decodeIndexQuote(package), &HandleStreamDataController::handleStreamDataIndex);
}

}  // namespace tiller
