/*
 * Checks quote requests (package 9) and index requests (package 8) byte by byte, then runs built
 * replies back through the matching decoders. Request tests compare the bytes after the header
 * with hand-written hex, while decoder tests compare with fixture models and cut the body at each
 * possible length. The last tests look at what a decoded reply leaves in the stream data store,
 * which the fixture puts into the global registry before each of its tests.
 */
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "market/market_fixtures.h"
#include "market/quote_packages.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace tiller::test;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
QByteArray bodyOf(const QByteArray& package) { return package.mid(EncoderMessage::kHeaderSize); }

class QuotePackages : public ::testing::Test {
 protected:
  void SetUp() override { store = &registry().emplace<HandleStreamDataController>(); }
  // The registry is global, so the store is dropped here to keep its lists out of the next test;
  // the raw pointer is dead from then on.
  void TearDown() override { registry().reset(); }
  HandleStreamDataController* store = nullptr;
};

}  // namespace

TEST(QuoteRequest, OneStockBodyAndLength) {
  const QByteArray p = createQuoteRequest(QStringLiteral("abc"), true, {{"BBRI", "RG"}});
  // A text is a two-byte length and its bytes, but the board is two bare bytes. The body is 5 + 1
  // + 4 + 6 + 2 = 18 bytes, and the 18-byte header brings the package to 36.
  EXPECT_EQ(bodyOf(p), hex("0003616263" "01" "00000001" "000442425249" "5247"));
  EXPECT_EQ(p.size(), 36);
  const auto h = PackageHeader::read(p);
  EXPECT_EQ(h->totalLength, 36u);
  EXPECT_EQ(h->packageId, 9);
  EXPECT_EQ(h->flags, 0);
}

TEST(QuoteRequest, StocksInListOrderAndUnsubscribeByte) {
  const QByteArray p = createQuoteRequest(QString(), false, {{"BBRI", "RG"}, {"TLKM", "TN"}});
  EXPECT_EQ(bodyOf(p), hex("0000" "00" "00000002" "000442425249" "5247" "0004544c4b4d" "544e"));
}

TEST(QuoteRequest, ItemWithoutCodeOrBoardFails) {
  // One bad item fails the whole request, even behind a valid one.
  EXPECT_THROW(createQuoteRequest("abc", true, {{"BBRI", "RG"}, {"", "RG"}}), FormatError);
  EXPECT_THROW(createQuoteRequest("abc", true, {{"BBRI", ""}}), FormatError);
}

// Unlike a quote item, an index item may have an empty code.
TEST(IndexRequest, EmptyCodeIsWrittenWithLengthZero) {
  const QByteArray p = createIndexRequest(QStringLiteral("abc"), true, {{QString()}});
  EXPECT_EQ(bodyOf(p), hex("0003616263" "01" "00000001" "0000"));
  const QByteArray two = createIndexRequest(QStringLiteral("abc"), true, {{"LQ45"}, {"JII"}});
  EXPECT_EQ(bodyOf(two), hex("0003616263" "01" "00000002" "00044c513435" "00034a4949"));
  EXPECT_EQ(PackageHeader::read(two)->packageId, 8);
}

TEST(QuoteDecoder, EveryFieldFromItsOwnOffset) {
  EXPECT_EQ(decodeQuote(PackageEnvelope::buildPlain(9, quoteBody())), expectedQuote());
  // 116 bytes follow the two texts.
  EXPECT_EQ(quoteBody().size(), 2 + 4 + 2 + 2 + 116);
}

TEST(QuoteDecoder, ExtraBytesAreIgnored) {
  EXPECT_EQ(decodeQuote(PackageEnvelope::buildPlain(9, quoteBody() + "tail")), expectedQuote());
}

TEST(QuoteDecoder, EveryShortBodyThrows) {
  const QByteArray body = quoteBody();
  // Stops one short of the full size, since the complete body has to decode.
  for (qsizetype n = 0; n < body.size(); ++n)
    EXPECT_THROW(decodeQuote(PackageEnvelope::buildPlain(9, body.left(n))), RangeError) << n;
}

TEST(IndexQuoteDecoder, EveryFieldFromItsOwnOffset) {
  EXPECT_EQ(decodeIndexQuote(PackageEnvelope::buildPlain(8, indexQuoteBody())), expectedIndexQuote());
  EXPECT_EQ(indexQuoteBody().size(), 2 + 4 + 124);
}

TEST(IndexQuoteDecoder, EveryShortBodyThrows) {
  const QByteArray body = indexQuoteBody();
  for (qsizetype n = 0; n < body.size(); ++n)
    EXPECT_THROW(decodeIndexQuote(PackageEnvelope::buildPlain(8, body.left(n))), RangeError) << n;
}

TEST(IndexQuoteDecoder, CharactersAboveAsciiSurviveAsLatin1) {
  // The new code text replaces the fixture's six bytes. 0xC9 alone is not valid UTF-8, so reading
  // the text as UTF-8 would lose the character.
  const QByteArray body = str("\xC9X") + indexQuoteBody().mid(2 + 4);
  EXPECT_EQ(decodeIndexQuote(PackageEnvelope::buildPlain(8, body)).indexCode, QString::fromUtf8("\xC3\x89X"));
}

TEST_F(QuotePackages, DecodersDeliverToTheStore) {
  quoteSubscribe(PackageEnvelope::buildPlain(9, quoteBody()));
  indexquotePKG(PackageEnvelope::buildPlain(8, indexQuoteBody()));
  ASSERT_EQ(store->listQuote.size(), 1u);
  EXPECT_EQ(store->listQuote.at(0), expectedQuote());
  ASSERT_EQ(store->listIndexQuote.size(), 1u);
  EXPECT_EQ(store->listIndexQuote.at(0), expectedIndexQuote());
}

TEST_F(QuotePackages, ShortBodyReachesNoStore) {
  int notified = 0;
  // Listening calls the callback once straight away, hence the reset below before counting.
  auto sub = store->listQuote.listen([&](const auto&) { ++notified; });
  notified = 0;  // past the call at once
  EXPECT_THROW(quoteSubscribe(PackageEnvelope::buildPlain(9, quoteBody().chopped(1))), RangeError);
  EXPECT_THROW(indexquotePKG(PackageEnvelope::buildPlain(8, indexQuoteBody().chopped(1))), RangeError);
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(store->listQuote.empty());
  EXPECT_TRUE(store->listIndexQuote.empty());
}

TEST(QuotePackagesNoStore, DecodingWithoutAStoreDoesNothing) {
  // No fixture here, so the registry is emptied by hand to be sure no store is found.
  registry().reset();
  EXPECT_NO_THROW(quoteSubscribe(PackageEnvelope::buildPlain(9, quoteBody())));
}
