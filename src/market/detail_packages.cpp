/*
 * Decodes the detail packages of one stock into records and passes them to the real-time store.
 * The decoders start behind the package header and read the stock key first, then the parts in
 * wire order, since the reader moves forward with each read and a swapped pair would misread what
 * follows. The dispatcher entries decode before they call toStore, so a body that is too short
 * throws and leaves the stored record as it was.
 */
#include "market/detail_packages.h"

#include "core/wire/encoder_message.h"
#include "market/package_reading.h"

namespace tiller {

namespace {

// u32 price, s64 volume, u32 order count.
Bid readLevel(ByteToObject& r) {
  Bid b;
  b.price = r.encrypt4();
  b.volume = r.encrypt8();
  b.orderCount = r.encrypt4();
  return b;
}

// Two characters without a length, u32 average price, a u32 not kept, s64 volume.
ArrayBuyerBS readBrokerRow(ByteToObject& r) {
  ArrayBuyerBS b;
  b.brokerCode = r.getAsciiString(2);
  b.averagePrice = r.encrypt4();
  r.skip(4);
  b.volume = r.encrypt8();
  return b;
}

}  // namespace

OrderBookModel decodeOrderBook(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  OrderBookModel m;
  readStockKey(r, m);
  // The 16 is the size of one level, 4 + 8 + 4 bytes, and has to change together with readLevel.
  m.bids = readRows(r, 16, readLevel);
  m.offers = readRows(r, 16, readLevel);
  return m;
}

TradeBookModel decodeTradeBook(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  TradeBookModel m;
  readStockKey(r, m);
  r.skip(4);
  // A row takes 24 bytes: 4 + 4 + 8 + 8.
  m.rows = readRows(r, 24, [](ByteToObject& r) {
    ArrayTradeBook row;
    row.price = r.encrypt4();
    row.frequency = r.encrypt4();
    row.volume = r.encrypt8();
    row.value = r.encrypt8();
    return row;
  });
  return m;
}

BrokerSummaryModel decodeBrokerSummary(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  BrokerSummaryModel m;
  readStockKey(r, m);
  m.prevPrice = r.encrypt4();
  // A row takes 18 bytes, 2 + 4 + 4 + 8, with the four skipped ones included.
  m.buyers = readRows(r, 18, readBrokerRow);
  m.sellers = readRows(r, 18, readBrokerRow);
  return m;
}

void orderBookPKG(const QByteArray& package) {
  toStore(decodeOrderBook(package), &HandleStreamDataController::handleStreamDataOrderbook);
}

void tradebookPKG(const QByteArray& package) {
  toStore(decodeTradeBook(package), &HandleStreamDataController::handleStreamDataTradeBook);
}

void brokerSummaryPKG(const QByteArray& package) {
  toStore(decodeBrokerSummary(package), &HandleStreamDataController::handleStreamDataBrokerSummary);
}

}  // namespace tiller
