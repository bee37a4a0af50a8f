/*
 * Checks the ranking service from request to reply without a real market connection. The fixture
 * registers a fake that only records the requested types, and each test then hands replies to
 * onRequestSuccess itself, so it decides their order and content. A request must come before its
 * reply, because only a requested type has a list to fill.
 */
#include "core/service/stock_ranking_data_service.h"

#include "core/base/service_registry.h"
#include "core/bridge/stock_ranking_requests.h"

#include <gtest/gtest.h>

using namespace tiller;

namespace {

struct RecordedRequests : StockRankingRequests {
  std::vector<int> sent;
  void stockRankingRequest(int type) override { sent.push_back(type); }
};

StockRankingModel reply(std::optional<int> type, std::initializer_list<const char*> codes) {
  StockRankingModel m;
  // Passing std::nullopt builds a reply that carries no type.
  m.rankingType = type;
  for (const char* c : codes) m.rows.push_back({c});
  return m;
}

std::vector<QString> codes(const StockRankingDataService::RankingList* list) {
  std::vector<QString> out;
  // A null list and an empty one both give an empty vector, so tests that care about the
  // difference check the pointer too.
  if (list)
    for (const auto& r : *list) out.push_back(r.stockCode);
  return out;
}

class StockRankingService : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().reset();
    requests = std::make_shared<RecordedRequests>();
    registry().put<StockRankingRequests>(requests);
  }
  void TearDown() override { registry().reset(); }
  std::shared_ptr<RecordedRequests> requests;
  // Built before SetUp registers the fake, so the service has to look the fake up when a request
  // is made.
  StockRankingDataService service;
};

}  // namespace

TEST_F(StockRankingService, ARequestSendsAndPutsAnEmptyListThatTheReplyFills) {
  service.requestStockRanking(8);
  EXPECT_EQ(requests->sent, std::vector<int>{8});
  ASSERT_NE(service.ranking(8), nullptr);
  EXPECT_TRUE(service.ranking(8)->empty());
  int changes = 0;
  auto sub = service.ranking(8)->listen([&](const auto&) { ++changes; });
  // Counting restarts here so that only the reply is measured, not any call made while
  // subscribing.
  changes = 0;
  service.onRequestSuccess(reply(8, {"GOTO", "BBCA", "ANTM"}));
  EXPECT_EQ(codes(service.ranking(8)), (std::vector<QString>{"GOTO", "BBCA", "ANTM"}));
  EXPECT_EQ(changes, 1);
  service.onRequestSuccess(reply(8, {"TLKM"}));  // two replies in a row: the second stays
  EXPECT_EQ(codes(service.ranking(8)), std::vector<QString>{"TLKM"});
  // An empty reply is still a reply: it clears TLKM.
  service.onRequestSuccess(reply(8, {}));
  EXPECT_TRUE(service.ranking(8)->empty());
}

TEST_F(StockRankingService, RepliesOfATypeNeverRequestedOrWithoutATypeAreDropped) {
  service.requestStockRanking(8);
  service.onRequestSuccess(reply(6, {"GOTO"}));
  service.onRequestSuccess(reply(std::nullopt, {"GOTO"}));
  EXPECT_EQ(service.ranking(6), nullptr);
  EXPECT_TRUE(service.ranking(8)->empty());
  // Still one entry: the dropped reply of type 6 created no list.
  EXPECT_EQ(service.rankings.size(), 1u);
}

TEST_F(StockRankingService, ANewRequestEmptiesTheOneListSoEveryListenerHearsTheReply) {
  service.requestStockRanking(8);
  service.onRequestSuccess(reply(8, {"GOTO", "BBCA"}));
  // Keeps the pointer from before the second request, to prove below that the same list is reused;
  // a replaced list would leave the earlier listener behind.
  const auto first = service.rankings.at(8);
  // Two windows on the type: the one that listened before the other asked
  // hears the reply to the other's request as well.
  std::vector<std::vector<QString>> earlier, later;
  auto earlierSub = first->listen([&](const auto& rows) {
    earlier.emplace_back();
    for (const auto& r : rows) earlier.back().push_back(r.stockCode);
  });
  service.requestStockRanking(8);
  ASSERT_EQ(service.ranking(8), first.get());
  EXPECT_TRUE(service.ranking(8)->empty());
  // Subscribed after the emptying, so it hears only TLKM.
  auto laterSub = service.ranking(8)->listen([&](const auto& rows) {
    later.emplace_back();
    for (const auto& r : rows) later.back().push_back(r.stockCode);
  });
  service.onRequestSuccess(reply(8, {"TLKM"}));
  EXPECT_EQ(codes(service.ranking(8)), std::vector<QString>{"TLKM"});
  EXPECT_EQ(earlier, (std::vector<std::vector<QString>>{{}, {"TLKM"}}));  // emptied, then the reply
  EXPECT_EQ(later, (std::vector<std::vector<QString>>{{"TLKM"}}));
  EXPECT_EQ(requests->sent, (std::vector<int>{8, 8}));
}

TEST_F(StockRankingService, WithoutTheMarketSideNothingIsSentAndTheListStillExists) {
  // Undoes the registration from SetUp, while the fixture's own pointer keeps the fake alive for
  // the check on sent.
  registry().reset();
  service.requestStockRanking(1);
  ASSERT_NE(service.ranking(1), nullptr);
  EXPECT_TRUE(requests->sent.empty());
}
