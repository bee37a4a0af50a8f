/*
 * Pins down the bytes of the market requests other than quotes and indexes. A table pairs each
 * built package with its id and its body in hex, and one loop checks header and body of each
 * entry. Separate tests cover inputs that must be refused with an exception and the text of the
 * realtime routing keys.
 */
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "market/market_requests.h"
#include "market/one_shot_requests.h"

#include <gtest/gtest.h>

using namespace tiller;

namespace {

// Adjacent literals are joined before the call, so the hex in the table can be split at field
// borders.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// One table row; the name is printed when a check fails, since the loop gives no other clue to the
// entry.
struct Built {
  const char* what;
  QByteArray package;
  int packageId;
  QByteArray body;
};

}  // namespace

// Exact bodies: header id and total length must agree with the body.
TEST(MarketRequests, BodiesByteForByte) {
  const QString abc = QStringLiteral("abc");
  const ArrayStockCode asii{"ASII", "RG"};
  // The first text of each body is the "abc" argument, wherever it stands in the call: the daily
  // chart takes the board first but writes text, stock, board. In the group save, the byte after
  // each group name is 01 for the group named separately, "B", and 00 for "A". Broker ranking
  // dates become numbers, with or without slashes: 20240102 is 0x0134d6e6. Type 0 ends after the
  // dates. Type 1 adds a board byte, 00 for RG and ff for ALL, and the stock; an empty board
  // leaves its byte out altogether.
  const Built cases[] = {
      {"heartbeat", createHeartbeatRequest(abc), 65535, hex("0003616263")},
      {"heartbeat before the handshake", createHeartbeatRequest({}), 65535, hex("0000")},
      {"order book", createOrderBookRequest(abc, true, asii), 10, hex("0003616263" "01" "000441534949" "5247")},
      {"trade book", createTradebookMessage(abc, asii, true), 11, hex("0003616263" "01" "000441534949" "5247")},
      {"broker summary unbind", createBrokerSummaryMessage(abc, asii, false), 12,
       hex("0003616263" "00" "000441534949" "5247")},
      {"stock list", createStocklistRequest(abc), 3, hex("0003616263")},
      {"index list", createIndexListRequest(abc), 4, hex("0003616263")},
      {"broker list", createbrokerListRequest(abc), 5, hex("0003616263")},
      {"index members", creatememberofIndexListRequest(abc, "LQ45"), 6, hex("0003616263" "00044c513435")},
      {"hash keys", createHashKeyMessage(abc), 14, hex("0003616263" "000001ff")},
      {"sector list", createSectorlistRequest(abc), 15, hex("0003616263")},
      {"lot size", createParameterRequest(abc, ParameterRequest::LOTSIZE), 47, hex("0003616263" "00000001")},
      {"price fractions", createParameterRequest(abc, ParameterRequest::PRICE), 47, hex("0003616263" "00000002")},
      {"holidays", createParameterRequest(abc, ParameterRequest::HOLIDAYS), 47, hex("0003616263" "00000004")},
      {"source tags", createParameterRequest(abc, ParameterRequest::SOURCETAG), 47, hex("0003616263" "00000008")},
      {"group names", createStockGroupListNameRequest(abc, "u1"), 35, hex("0003616263" "00027531")},
      {"group members", createRequestStockGroupListMember(abc, {"A", "Bc"}, "u1"), 36,
       hex("0003616263" "00027531" "00000002" "000141" "00024263")},
      {"group save", createRequestUpdateStockGroupListMember(abc, "B", "u1", {{"A", {"BBRI"}}, {"B", {}}}), 37,
       hex("0003616263" "00027531" "00000002" "000141" "00" "00000001" "000442425249" "000142" "01" "00000000")},
      {"template names", createTemplateGroupListMessage(abc, "u1"), 51, hex("0003616263" "00027531")},
      {"template windows", createTemplateGroupListMembersMessage(abc, {"T.web"}, "u1"), 52,
       hex("0003616263" "00027531" "00000001" "0005542e776562")},
      {"daily chart", createDailyChartDataRequest("RG", abc, 0, "BBRI"), 38,
       hex("0003616263" "000442425249" "5247" "00" "00000000" "0000003c")},
      {"daily index chart", createDailyIndexChartDataRequest(abc, "LQ45", 7), 42,
       hex("0003616263" "00044c513435" "00" "00000007" "0000003c")},
      {"broker ranking of all", createBrokerRankingMessage(abc, "2024/01/02", "RG", 0, 1, "GOTO", "20240131"), 55,
       hex("0003616263" "00" "01" "0134d6e6" "0134d703")},
      {"broker ranking of a stock", createBrokerRankingMessage(abc, "2024/01/02", "RG", 1, 1, "GOTO", "2024/01/31"), 55,
       hex("0003616263" "01" "01" "0134d6e6" "0134d703" "00" "0004474f544f")},
      {"broker ranking of a stock on ALL", createBrokerRankingMessage(abc, "20240102", "ALL", 1, 1, "GOTO", "20240131"),
       55, hex("0003616263" "01" "01" "0134d6e6" "0134d703" "ff" "0004474f544f")},
      {"broker ranking of a stock, no board", createBrokerRankingMessage(abc, "20240102", "", 1, 1, "GOTO", "20240131"),
       55, hex("0003616263" "01" "01" "0134d6e6" "0134d703" "0004474f544f")},
      {"stock ranking", createStockRankingtRequest(abc, 8), 46, hex("0003616263" "00" "08" "0000000c")},
  };
  for (const Built& c : cases) {
    const auto h = PackageHeader::read(c.package);
    // Stops here if the header cannot be read, as the checks below dereference it.
    ASSERT_TRUE(h) << c.what;
    EXPECT_EQ(h->packageId, c.packageId) << c.what;
    EXPECT_EQ(h->flags, 0) << c.what;
    // The length in the header covers the header as well as the body.
    EXPECT_EQ(h->totalLength, quint32(c.package.size())) << c.what;
    // Compared as hex text so that a mismatch can be read in the output.
    EXPECT_EQ(c.package.mid(18).toHex(), c.body.toHex()) << c.what;
  }
  // Sizes added up by hand as a second check on the table. The order book is 18 + 5 + 1 + 6 + 2 =
  // 32, and the daily chart 18 + 5 + 6 + 2 + 1 + 4 + 4 = 40.
  EXPECT_EQ(createHeartbeatRequest(abc).size(), 23);
  EXPECT_EQ(createOrderBookRequest(abc, true, asii).size(), 32);
  EXPECT_EQ(createBrokerRankingMessage(abc, "20240102", "", 0, 1, "", "20240131").size(), 33);
  EXPECT_EQ(createDailyChartDataRequest("RG", abc, 0, "BBRI").size(), 40);
}

TEST(MarketRequests, BadInputsFailBeforeAnythingIsBuilt) {
  EXPECT_THROW(createOrderBookRequest("abc", true, {"", "RG"}), FormatError);
  EXPECT_THROW(createTradebookMessage("abc", {"ASII", ""}, true), FormatError);
  // A stock code is required for type 1 only; the size check above passes an empty one with type
  // 0.
  EXPECT_THROW(createBrokerRankingMessage("abc", "20240102", "RG", 1, 1, "", "20240131"), FormatError);
  // Dates are accepted as eight digits or with slashes, but not with dashes.
  EXPECT_THROW(createBrokerRankingMessage("abc", "2024-01-02", "RG", 0, 1, "", "20240131"), FormatError);
  EXPECT_THROW(createDailyChartDataRequest("RG", "abc", 0, ""), FormatError);
}

TEST(MarketRequests, RealtimeKeys) {
  EXPECT_EQ(formatRoutingKeyQuote({"BBCA", "RG"}), "QT.BBCA.RG");
  EXPECT_EQ(formatRoutingKeyRunningTrade({"BBCA", "TN"}), "RT.BBCA.TN");
  // An empty code is no error here and leaves just the prefix with its dot.
  EXPECT_EQ(EncoderMessage::formatRoutingKeyIndex(""), "ID.");
  // Has the shape of a running trade key, with a wildcard in place of both the stock and the
  // board.
  EXPECT_EQ(kRoutingKeyAllRunningTrades, "RT.*.*");
}
