/*
 * Checks the simulated market from its fixed tables up to the packages it sends. The tables and
 * price steps are read straight from the shared MarketUniverse, while the feed tests each start a
 * fresh exchange and move its market by calling step(), as the test options leave it not ticking
 * by itself. The resulting prices, volumes and indices are read back as quotes by code and board.
 * The last test wraps such quotes in four package forms and expects the receiving side to decode
 * the same values.
 */
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "market/quote_packages.h"

#include <gtest/gtest.h>

#include <set>

using namespace tiller;
using namespace tiller::exchange;

TEST(MarketUniverse, RealTickersWithConsistentTables) {
  const MarketUniverse& u = MarketUniverse::instance();
  EXPECT_GE(u.stocks().size(), 250u);
  // insert().second is false for a code already in the set, which is how duplicates show up.
  std::set<QString> codes, sectors;
  for (const SectorInfo& s : u.sectors()) sectors.insert(s.id);
  for (const StockInfo& s : u.stocks()) {
    EXPECT_TRUE(codes.insert(s.code).second) << s.code.toStdString();
    EXPECT_EQ(s.code.size(), 4) << s.code.toStdString();
    EXPECT_TRUE(sectors.count(s.sectorId)) << s.code.toStdString();
    EXPECT_TRUE(s.name.endsWith("Tbk.")) << s.code.toStdString();
    EXPECT_GT(s.prevClose, 0);
    EXPECT_EQ(s.prevClose % MarketUniverse::priceFraction(s.prevClose), 0) << s.code.toStdString();
  }
  for (const char* code : {"BBCA", "BBRI", "TLKM", "ASII", "GOTO", "BSBK", "BDKR"})
    EXPECT_NE(u.stock(code), nullptr) << code;
  // Looking up a missing index in the map gives 0, so its absence fails the size check below and
  // does not crash.
  std::map<QString, int> sizes;
  for (const IndexInfo& i : u.indices()) sizes[i.code] = int(i.members.size());
  EXPECT_EQ(sizes["COMPOSITE"], int(u.stocks().size()));
  EXPECT_EQ(sizes["LQ45"], 45);
  EXPECT_EQ(sizes["IDX30"], 30);
  EXPECT_EQ(sizes["JII"], 30);
  for (const QString& code : u.index("MBX")->members) EXPECT_EQ(u.stock(code)->listingBoard, "Main");
  std::set<QString> brokers;
  for (const BrokerInfo& b : u.brokers()) {
    EXPECT_EQ(b.code.size(), 2);
    EXPECT_TRUE(brokers.insert(b.code).second);
  }
}

// The step depends on the price, and a limit belongs to the band above it: 199 has step 1, 200 has
// step 2. Snapping goes to the nearest step with the middle going up, so 201 becomes 202; 9637 is
// 12 above 9625 and goes down, 9638 is 13 above and goes up to 9650. Zero becomes 1, the lowest
// price.
TEST(MarketUniverse, PriceFractions) {
  struct Case {
    qint64 price, fraction, snapped;
  } cases[] = {{1, 1, 1},       {199, 1, 199},   {200, 2, 200},   {201, 2, 202},   {499, 2, 500},
               {500, 5, 500},   {1998, 5, 2000}, {2000, 10, 2000}, {4996, 10, 5000}, {4994, 10, 4990},
               {5000, 25, 5000}, {9637, 25, 9625}, {9638, 25, 9650}, {0, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarketUniverse::priceFraction(c.price), c.fraction) << c.price;
    EXPECT_EQ(MarketUniverse::onFraction(c.price), c.snapped) << c.price;
  }
}

class MarketFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(exchange.start()); }
  Exchange exchange{ExchangeOptions::forTests()};
};

TEST_F(MarketFeedTest, MovesStayOnFractionsAndWithinTheDayLimits) {
  MarketFeed& m = exchange.market();
  EXPECT_FALSE(m.ticking());
  for (int i = 0; i < 500; ++i) m.step();
  int moved = 0;
  for (const StockInfo& s : MarketUniverse::instance().stocks()) {
    const QuoteModel q = *m.quote(s.code);
    moved += q.lastPrice != q.prevPrice;
    EXPECT_EQ(q.lastPrice % MarketUniverse::priceFraction(q.lastPrice), 0) << s.code.toStdString();
    // The limit is 20 percent either way, and the 25 allows for rounding to the largest step in
    // the cases above. A previous price of 9000 allows 7175 to 10825.
    EXPECT_LE(q.lastPrice, q.prevPrice * 12 / 10 + 25);
    EXPECT_GE(q.lastPrice, q.prevPrice * 8 / 10 - 25);
    EXPECT_LE(q.lowPrice, q.lastPrice);
    EXPECT_GE(q.highPrice, q.lastPrice);
    EXPECT_EQ(q.change, q.lastPrice - q.prevPrice);
    EXPECT_EQ(q.volume % MarketUniverse::kLotSize, 0);
    EXPECT_LT(q.bidPrice, q.offerPrice);
  }
  EXPECT_GT(moved, 100);
  const IndexQuoteModel c = *m.indexQuote("COMPOSITE");
  EXPECT_GT(c.up + c.down, 100);
  EXPECT_EQ(c.change, c.lastPrice - c.prevPrice);
}

TEST_F(MarketFeedTest, SameSeedSameMarket) {
  // The two markets are stepped in turn, so random state shared between them would make them drift
  // apart.
  Exchange other{ExchangeOptions::forTests()};
  ASSERT_TRUE(other.start());
  for (int i = 0; i < 50; ++i) {
    exchange.market().step();
    other.market().step();
  }
  EXPECT_EQ(exchange.market().quote("BBRI"), other.market().quote("BBRI"));
  EXPECT_EQ(exchange.market().indexQuote("LQ45"), other.market().indexQuote("LQ45"));
}

TEST_F(MarketFeedTest, OtherBoardsAndUnknownCodes) {
  MarketFeed& m = exchange.market();
  EXPECT_EQ(m.quote("BBCA", "TN")->prevPrice, m.quote("BBCA")->prevPrice);
  // The other board knows the previous close but has had no trade, so its last price is 0; an
  // unknown board or code gives no quote at all.
  EXPECT_EQ(m.quote("BBCA", "TN")->lastPrice, 0);
  EXPECT_FALSE(m.quote("BBCA", "XX"));
  EXPECT_FALSE(m.quote("NOPE"));
  EXPECT_FALSE(m.indexQuote("NOPE"));
}

TEST_F(MarketFeedTest, BuyersGoneLeaveNoBidUntilTheNextTrade) {
  MarketFeed& m = exchange.market();
  // Read before the bids are cleared, to show that the offer side stays untouched.
  const qint64 offer = m.quote("ANTM")->offerPrice;
  m.clearBids("ANTM");
  EXPECT_EQ(m.quote("ANTM")->bidPrice, 0);
  EXPECT_EQ(m.quote("ANTM")->offerPrice, offer);
  // The book keeps its offers and has no bids.
  const auto levels = exchange.orders().houseLevels("ANTM", "RG");
  EXPECT_TRUE(levels.bids.empty());
  EXPECT_FALSE(levels.offers.empty());
  m.recordTrade("ANTM", offer, 100);
  // A single recorded trade is enough to bring a bid back.
  EXPECT_GT(m.quote("ANTM")->bidPrice, 0);
  m.clearBids("NOPE");  // unknown: nothing
}

TEST_F(MarketFeedTest, EncodedPackagesReadBackWithTheTerminalsDecoders) {
  MarketFeed& m = exchange.market();
  for (int i = 0; i < 20; ++i) m.step();
  const QuoteModel q = *m.quote("TLKM");
  const IndexQuoteModel iq = *m.indexQuote("IDX30");
  for (PackageForm form : {PackageForm::Plain, PackageForm::Encrypted, PackageForm::Compressed,
                           PackageForm::EncryptedCompressed}) {
    // wrap() reads the form from the feed, so it has to be set before each package is made.
    m.packageForm = form;
    auto quote = PackageEnvelope::receive(m.wrap(9, MarketFeed::encodeQuote(q)), PackageChannel::Market);
    ASSERT_TRUE(quote) << int(form);
    EXPECT_EQ(decodeQuote(*quote), q);
    auto index = PackageEnvelope::receive(m.wrap(8, MarketFeed::encodeIndexQuote(iq)), PackageChannel::Market);
    ASSERT_TRUE(index) << int(form);
    EXPECT_EQ(decodeIndexQuote(*index), iq);
    // A package with a status and no body: only its header is read, and the status must come
    // through unchanged in each form.
    const QByteArray beat = m.wrap(65535, {}, 0x00C0);
    EXPECT_EQ(PackageHeader::read(beat)->status, 0x00C0);
  }
}
