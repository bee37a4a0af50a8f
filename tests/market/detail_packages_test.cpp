// Packages 10, 11 and 12: every field from its own offset, lists in the order
// received, short bodies dropped before the store.
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "market/detail_packages.h"
#include "market/market_fixtures.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace tiller::test;

namespace {

// One price level takes 16 bytes: 4 for the price, 8 for the volume, 4 for the number of orders.
QByteArray level(quint64 price, quint64 volume, quint64 orders) { return u32(price) + u64(volume) + u32(orders); }

// Two bids, three offers; no two numbers alike.
QByteArray orderBookBody() {
  // Each side has its own count in front of its rows. The volume 4440000000 does not fit in 32
  // bits, so reading too few bytes would show.
  return str("ASII") + str("RG") + u32(2) + level(5125, 110000, 11) + level(5100, 2220000, 22) + u32(3) +
         level(5150, 33300, 3) + level(5175, 4440000000ULL, 44) + level(5200, 555, 5);
}
OrderBookModel expectedOrderBook() {
  return {"ASII", "RG", {{5125, 110000, 11}, {5100, 2220000, 22}}, {{5150, 33300, 3}, {5175, 4440000000LL, 44}, {5200, 555, 5}}};
}

QByteArray tradeBookBody() {
  // The word 0x0B0B0B0B belongs to no field of the model and would stand out if a decoder picked
  // it up. The last number of a row is price times volume: 3510 * 880000 = 3088800000.
  return str("TLKM") + str("TN") + u32(0x0B0B0B0B) + u32(2) + u32(3510) + u32(17) + u64(880000) +
         u64(3088800000ULL) + u32(3500) + u32(9) + u64(120000) + u64(420000000);
}
TradeBookModel expectedTradeBook() {
  return {"TLKM", "TN", {{3510, 17, 880000, 3088800000LL}, {3500, 9, 120000, 420000000}}};
}

// The broker code is exactly two bytes with no length in front, unlike the strings written by str.
// The word after the average has no place in the model, but the decoder has to step over it to
// reach the volume.
QByteArray brokerRow(const char* code, quint64 average, quint64 dropped, quint64 volume) {
  return QByteArray(code, 2) + u32(average) + u32(dropped) + u64(volume);
}
QByteArray brokerSummaryBody() {
  // The byte C9 is É in Latin-1. The expected model has the same letter as the UTF-8 pair C3 89,
  // so the code must be read as Latin-1 and not as UTF-8.
  return str("BBRI") + str("NG") + u32(4750) + u32(1) + brokerRow("YP", 5000, 7, 1000000) + u32(2) +
         brokerRow("CC", 4760, 0x0C0C0C0C, 25000) + brokerRow("\xC9Z", 4740, 3, 9900);
}
BrokerSummaryModel expectedBrokerSummary() {
  return {"BBRI", "NG", 4750, {{"YP", 5000, 1000000}}, {{"CC", 4760, 25000}, {QString::fromUtf8("\xC3\x89Z"), 4740, 9900}}};
}

QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

}  // namespace

TEST(DetailDecoders, EveryFieldFromItsOwnOffset) {
  EXPECT_EQ(decodeOrderBook(package(10, orderBookBody())), expectedOrderBook());
  EXPECT_EQ(decodeTradeBook(package(11, tradeBookBody())), expectedTradeBook());
  EXPECT_EQ(decodeBrokerSummary(package(12, brokerSummaryBody())), expectedBrokerSummary());
  // Bytes after the layout are ignored.
  EXPECT_EQ(decodeOrderBook(package(10, orderBookBody() + "tail")), expectedOrderBook());
}

TEST(DetailDecoders, EmptyListsAndTheBrokerRowOfTheEdgeCase) {
  // With no bids the count of offers follows directly, so the decoder must not skip any row.
  const OrderBookModel noBids = decodeOrderBook(package(10, str("ASII") + str("RG") + u32(0) + u32(3) +
                                                                level(1, 2, 3) + level(4, 5, 6) + level(7, 8, 9)));
  EXPECT_TRUE(noBids.bids.empty());
  EXPECT_EQ(noBids.offers, (std::vector<Offer>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));

  // The row is written out byte by byte, so it does not depend on the helpers: 5951 is "YQ", 1388
  // is 5000 and 0f4240 is 1000000.
  const QByteArray row = QByteArray::fromHex("5951" "00001388" "00000007" "00000000000f4240");
  const BrokerSummaryModel bs = decodeBrokerSummary(package(12, str("X") + str("RG") + u32(1) + u32(1) + row + u32(0)));
  ASSERT_EQ(bs.buyers.size(), 1u);
  EXPECT_EQ(bs.buyers[0], (ArrayBuyerBS{"YQ", 5000, 1000000}));
  EXPECT_TRUE(bs.sellers.empty());

  // The trade book's first word carries nothing for the terminal.
  QByteArray zeroed = tradeBookBody();
  // The word starts at byte 10: two bytes of length and four of "TLKM", then two of length and two
  // of "TN".
  zeroed.replace(2 + 4 + 2 + 2, 4, u32(0));
  EXPECT_EQ(decodeTradeBook(package(11, zeroed)), expectedTradeBook());
}

TEST(DetailDecoders, EveryShortBodyThrows) {
  struct Case {
    int id;
    QByteArray body;
    void (*decode)(const QByteArray&);
  } cases[] = {
      {10, orderBookBody(), [](const QByteArray& p) { decodeOrderBook(p); }},
      {11, tradeBookBody(), [](const QByteArray& p) { decodeTradeBook(p); }},
      {12, brokerSummaryBody(), [](const QByteArray& p) { decodeBrokerSummary(p); }},
  };
  // Cuts each body at every length from 0 to one byte short of the whole, so the cut falls inside
  // every field once. The failing length is printed.
  for (const Case& c : cases)
    for (qsizetype n = 0; n < c.body.size(); ++n)
      EXPECT_THROW(c.decode(package(c.id, c.body.left(n))), RangeError) << c.id << " at " << n;
  // A count that promises more rows than follow.
  EXPECT_THROW(decodeTradeBook(package(11, str("A") + str("RG") + u32(0) + u32(0x7FFFFFFF) + u32(1))), RangeError);
}

TEST(DetailDecoders, DeliverToTheStoreAndAShortOneDoesNot) {
  // The delivering functions take nothing but the package, so the store has to be registered
  // before they are called.
  auto& store = registry().emplace<HandleStreamDataController>();
  orderBookPKG(package(10, orderBookBody()));
  tradebookPKG(package(11, tradeBookBody()));
  brokerSummaryPKG(package(12, brokerSummaryBody()));
  // The count promises one bid that does not follow. The decoder throws before anything is stored,
  // which is why the list still has one entry below.
  EXPECT_THROW(orderBookPKG(package(10, str("ZZZZ") + str("RG") + u32(1))), RangeError);
  ASSERT_EQ(store.listOrderBook.size(), 1u);
  EXPECT_EQ(store.listOrderBook.at(0), expectedOrderBook());
  ASSERT_EQ(store.listTradeBook.size(), 1u);
  EXPECT_EQ(store.listTradeBook.at(0), expectedTradeBook());
  ASSERT_EQ(store.listBrokerSummary.size(), 1u);
  EXPECT_EQ(store.listBrokerSummary.at(0), expectedBrokerSummary());
  // Clears the registry for the tests that follow. The store reference must not be used after
  // this.
  registry().reset();
}
