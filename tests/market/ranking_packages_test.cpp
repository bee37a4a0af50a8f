// Packages 55 (broker rankings) and 46 (stock rankings), and the stock-ranking
// data service they feed.
#include "core/base/service_registry.h"
#include "core/bridge/stock_ranking_requests.h"
#include "core/service/error_code_handler.h"
#include "core/service/stock_ranking_data_service.h"
#include "core/service/stream_data_service.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "market/market_fixtures.h"
#include "market/ranking_packages.h"
#include "market/read_header_market_info.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace tiller::test;

namespace {

QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

// Ten leading bytes shared by both kinds of reply: type, a byte fixed at 1, then the two dates as
// plain decimal numbers, such as 20240102.
QByteArray head(int type) { return QByteArray(1, char(type)) + QByteArray(1, '\x01') + u32(20240102) + u32(20240131); }

// Nine consecutive values, base + 1 to base + 9, so two swapped or skipped fields show up as a
// wrong number. The model below must use the same order.
QByteArray brokerTotals(const char* code, quint64 base) {
  QByteArray b = str(code);
  for (quint64 i = 1; i <= 9; ++i) b += u64(base + i);
  return b;
}
ArrayBrokerRanking brokerTotalsModel(const char* code, qint64 base) {
  return {code, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7, base + 8, base + 9};
}
QByteArray allBrokersBody() { return head(0) + u32(2) + brokerTotals("YP", 1000) + brokerTotals("CC", 2000); }

// One row of a by-stock reply: code, a four-byte average, then three eight-byte totals. Different
// bases keep the rows apart.
QByteArray brokerOfStock(const char* code, quint64 average, quint64 base) {
  return str(code) + u32(average) + u64(base + 1) + u64(base + 2) + u64(base + 3);
}
// After the leading fields come a board byte and the stock code, then two counted lists, buyers
// first and sellers second. Their sizes differ (1 and 2), so mixing up the lists or their counts
// cannot pass.
QByteArray byStockBody() {
  return head(1) + QByteArray(1, '\x00') + str("GOTO") + u32(1) + brokerOfStock("AK", 86, 10) + u32(2) +
         brokerOfStock("ZP", 87, 20) + brokerOfStock("PD", 85, 30);
}
BrokerRankingByStockModel byStockModel() {
  // With the period, board and stock that the reply repeats.
  return {{{"AK", 86, 11, 12, 13}}, {{"ZP", 87, 21, 22, 23}, {"PD", 85, 31, 32, 33}}, 20240102, 20240131, 0, "GOTO"};
}

// Six u32, two s32 and three s64 that the terminal steps over.
QByteArray rankingRow(const char* code) { return str(code) + QByteArray(56, '\x5A'); }
// The first byte is 7 and the type is the second one, so a decoder that took the type from the
// wrong place would report 7. The count must match the rows that follow.
QByteArray stockRankingBody(int type, std::initializer_list<const char*> codes) {
  QByteArray b = QByteArray(1, '\x07') + QByteArray(1, char(type)) + u32(quint64(codes.size()));
  for (const char* c : codes) b += rankingRow(c);
  return b;
}
std::vector<ArrayStockRankingModel> rows(std::initializer_list<const char*> codes) {
  std::vector<ArrayStockRankingModel> out;
  for (const char* c : codes) out.push_back({c});
  return out;
}

// Stands in for the sending side: keeps the requested types in order and sends nothing.
struct RecordedRequests : StockRankingRequests {
  std::vector<int> sent;
  void stockRankingRequest(int type) override { sent.push_back(type); }
};

class StockRanking : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().reset();
    requests = &registry().emplace<RecordedRequests>();
    // Registers the same recorder a second time under its interface, so calls made through the
    // interface appear in the sent list that the tests read. It has to follow the emplace, which
    // creates the object being shared.
    registry().put<StockRankingRequests>(registry().findShared<RecordedRequests>());
    service = &registry().emplace<StockRankingDataService>();
  }
  void TearDown() override { registry().reset(); }
  // Goes in through the package reader rather than the decoder, so the dispatch of id 46 is tested
  // as well.
  void reply(int type, std::initializer_list<const char*> c) {
    readHeaderMarketInfo(package(46, stockRankingBody(type, c)));
  }
  RecordedRequests* requests = nullptr;
  StockRankingDataService* service = nullptr;
};

}  // namespace

TEST(BrokerRankingDecoder, AllBrokersAndOneStock) {
  const auto all = decodeBrokerRanking(package(55, allBrokersBody()));
  ASSERT_TRUE(std::holds_alternative<BrokerRankingModel>(all));
  EXPECT_EQ(std::get<BrokerRankingModel>(all).listArrayBrokerRanking,
            (std::vector<ArrayBrokerRanking>{brokerTotalsModel("YP", 1000), brokerTotalsModel("CC", 2000)}));
  EXPECT_EQ(std::get<BrokerRankingModel>(all).fromDate, 20240102);
  EXPECT_EQ(std::get<BrokerRankingModel>(all).toDate, 20240131);

  const auto byStock = decodeBrokerRanking(package(55, byStockBody()));
  ASSERT_TRUE(std::holds_alternative<BrokerRankingByStockModel>(byStock));
  EXPECT_EQ(std::get<BrokerRankingByStockModel>(byStock), byStockModel());

  // A buyer count of zero is followed directly by the seller count. Board byte 0xFF must come out
  // as 255, not as a negative number.
  const auto noBuyers = decodeBrokerRanking(
      package(55, head(1) + QByteArray(1, '\xFF') + str("GOTO") + u32(0) + u32(1) + brokerOfStock("ZP", 87, 20)));
  EXPECT_TRUE(std::get<BrokerRankingByStockModel>(noBuyers).listArrayBrokerRankingBuyer.empty());
  EXPECT_EQ(std::get<BrokerRankingByStockModel>(noBuyers).listArrayBrokerRankingSeller.size(), 1u);
  EXPECT_EQ(std::get<BrokerRankingByStockModel>(noBuyers).board, 255);
}

// A type other than 0 or 1 gives an empty variant and no error, but its ten leading bytes are
// still required: nine throw. For the two known types each cut throws, wherever it falls, so a
// partial list is never returned.
TEST(BrokerRankingDecoder, OtherTypesStopAfterTheLeadingFields) {
  EXPECT_TRUE(std::holds_alternative<std::monostate>(decodeBrokerRanking(package(55, head(2)))));
  EXPECT_THROW(decodeBrokerRanking(package(55, head(2).chopped(1))), RangeError);
  for (const QByteArray& body : {allBrokersBody(), byStockBody()})
    for (qsizetype n = 0; n < body.size(); ++n)
      EXPECT_THROW(decodeBrokerRanking(package(55, body.left(n))), RangeError) << n;
}

TEST(BrokerRankingDecoder, ToTheStoreByType) {
  auto& store = registry().emplace<HandleStreamDataController>();
  readHeaderMarketInfo(package(55, allBrokersBody()));
  readHeaderMarketInfo(package(55, byStockBody()));
  // Type 7 is read without error and adds to neither list, which the sizes of 1 below confirm.
  readHeaderMarketInfo(package(55, head(7) + u32(1)));
  ASSERT_EQ(store.listBrokerRanking.size(), 1u);
  EXPECT_EQ(store.listBrokerRanking.at(0).listArrayBrokerRanking.size(), 2u);
  ASSERT_EQ(store.listBrokerRankingByStock.size(), 1u);
  EXPECT_EQ(store.listBrokerRankingByStock.at(0), byStockModel());
  registry().reset();
}

TEST(StockRankingDecoder, CodesInTheServersOrder) {
  // The codes are deliberately not in alphabetical order, so any sorting on the way would show.
  const StockRankingModel m = StockRankingPKG::_decode(package(46, stockRankingBody(8, {"GOTO", "BBCA", "ANTM"})));
  EXPECT_EQ(m.rankingType, 8);
  EXPECT_EQ(m.rows, rows({"GOTO", "BBCA", "ANTM"}));
  const QByteArray body = stockRankingBody(1, {"GOTO"});
  for (qsizetype n = 0; n < body.size(); ++n)
    EXPECT_THROW(StockRankingPKG::_decode(package(46, body.left(n))), RangeError) << n;
}

TEST_F(StockRanking, RepliesReachTheServiceThroughTheReader) {
  // Asking for a type is what creates its list. The reply then fills it, while a reply for type 6,
  // which nobody asked for, creates none and the lookup stays null.
  service->requestStockRanking(8);
  EXPECT_EQ(requests->sent, std::vector<int>{8});
  reply(8, {"GOTO", "BBCA", "ANTM"});
  ASSERT_NE(service->ranking(8), nullptr);
  EXPECT_EQ(service->ranking(8)->value(), rows({"GOTO", "BBCA", "ANTM"}));
  reply(6, {"TLKM"});  // never requested
  EXPECT_EQ(service->ranking(6), nullptr);
}

TEST_F(StockRanking, AReplyWithoutTheServiceIsNotDecoded) {
  // With the service gone, both callbacks must return before touching the package.
  registry().remove<StockRankingDataService>();
  // A body too short to decode would throw if it were read.
  EXPECT_NO_THROW(StockRankingPKG::onSuccess(package(46, QByteArray(1, 0))));
  EXPECT_NO_THROW(StockRankingPKG::onFailed());
}

TEST_F(StockRanking, AFailureOnTheOrderChannelLeavesTheListEmpty) {
  // Puts the failure handler for package 46 in place. It is held outside the registry that
  // TearDown resets, so the test removes it itself at the end.
  installStockRanking();
  service->requestStockRanking(1);
  ASSERT_TRUE(ErrorPopup::hasFailureHandler(46));
  ErrorPopup::handleErrorwithpackageId(46, 5, QStringLiteral("Failed"));
  // The list exists because of the request above, so it can be dereferenced; the failure leaves it
  // without rows.
  EXPECT_TRUE(service->ranking(1)->empty());
  ErrorPopup::removeFailureHandler(46);
}
