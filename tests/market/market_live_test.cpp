// End to end: the terminal's market requests through the real connection to
// the in-process exchange, its replies and live pushes through the reader and
// the decoders into the real-time store.
#include "market/market_live_fixture.h"

#include <gtest/gtest.h>

namespace tiller {
namespace {

using exchange::PackageForm;
using test::spin;
using test::waitUntil;

// Both stocks are on the RG board, the one board that stored() looks at.
const ArrayStockCode kBBCA{"BBCA", "RG"};
const ArrayStockCode kTLKM{"TLKM", "RG"};
// Adds two views to the live fixture: the quotes that arrived in the store, and the number of
// request packages the exchange received. Tests compare the store with the exchange's own quotes,
// so they need no fixed prices.
class MarketLive : public test::MarketLiveFixture {
 protected:
  void SetUp() override {
    MarketLiveFixture::SetUp();
    // Counting happens at the exchange, on SEND frames to the request destinations, so subscribe
    // and unsubscribe frames do not raise the number.
    frames = exchange->stomp().frameReceived.listen([this](const exchange::Session*, const StompFrame& f) {
      if (f.command == "SEND" && f.headers.value("destination").startsWith("/app/REQUEST/")) ++requestsSent;
    });
  }
  void TearDown() override {
    // The listener captures this, so it is cancelled before the base teardown runs.
    frames.cancel();
    MarketLiveFixture::TearDown();
  }
  // The pointer leads into the store's own list, so the tests look a quote up again after each
  // push and copy what they want to keep. Null means that no quote of this stock has arrived yet.
  const QuoteModel* stored(const QString& code) {
    for (const QuoteModel& q : store->listQuote)
      if (q.stockCode == code && q.board == "RG") return &q;
    return nullptr;
  }
  // Looks up both sides again on each poll, so a market that moves during the wait is compared by
  // its latest quote. The null check comes first because the reply may still be on its way.
  bool storedEqualsMarket(const QString& code) {
    return waitUntil([&] { return stored(code) && *stored(code) == *market().quote(code); });
  }

  Subscription frames;
  int requestsSent = 0;
};

// Follows two stocks through bind, reply, push and unbind, and uses the one that stays bound to
// show that pushes still flow.
TEST_F(MarketLive, BindGetsTheReplyAndLiveUpdatesUnbindStopsThem) {
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {kBBCA, kTLKM});
  ASSERT_TRUE(storedEqualsMarket("BBCA"));
  ASSERT_TRUE(storedEqualsMarket("TLKM"));
  EXPECT_EQ(requestsSent, 1);  // one package for both stocks
  // The reply alone does not prove that the subscriptions have reached the server. A price changed
  // before they do might never be pushed, so the test waits for both.
  ASSERT_TRUE(waitUntil([&] { return serverSubscribers("QT.BBCA.RG") == 1 && serverSubscribers("QT.TLKM.RG") == 1; }));

  // A moving market reaches the store through the pushes.
  const qint64 before = stored("BBCA")->lastPrice;
  market().setLastPrice("BBCA", before + 500);
  ASSERT_TRUE(waitUntil([&] { return stored("BBCA")->lastPrice == before + 500; }));
  EXPECT_EQ(*stored("BBCA"), *market().quote("BBCA"));
  for (int i = 0; i < 30; ++i) market().step();
  ASSERT_TRUE(storedEqualsMarket("TLKM"));
  // The many pushes replaced the two records in place and added none.
  EXPECT_EQ(store->listQuote.size(), 2u);

  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {kBBCA});
  EXPECT_EQ(requestsSent, 1);  // the server is not told
  ASSERT_TRUE(waitUntil([&] { return serverSubscribers("QT.BBCA.RG") == 0; }));
  // A copy rather than a pointer, so that the last check compares with the state right after the
  // unbind.
  const QuoteModel frozen = *stored("BBCA");
  market().setLastPrice("BBCA", frozen.lastPrice - 500);
  // Changed after BBCA, so its arrival shows that the exchange has been pushing since the BBCA
  // price moved.
  market().setLastPrice("TLKM", stored("TLKM")->lastPrice + 100);
  ASSERT_TRUE(storedEqualsMarket("TLKM"));  // still bound: the push arrived
  spin(50);
  EXPECT_EQ(*stored("BBCA"), frozen);
}

// The connection counts each bind of a key, while the server sees a single subscription. Two binds
// give a count of 2, the first unbind leaves the subscription in place, and the second ends it.
TEST_F(MarketLive, KeysAreCountedAcrossWindows) {
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {kBBCA});
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {kBBCA});
  EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 2);
  ASSERT_TRUE(waitUntil([&] { return serverSubscribers("QT.BBCA.RG") == 1; }));
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {kBBCA});
  // Nothing should happen here, so there is no condition to wait for; the pause gives a wrong
  // unsubscribe time to arrive.
  spin(50);
  EXPECT_EQ(serverSubscribers("QT.BBCA.RG"), 1);
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {kBBCA});
  EXPECT_TRUE(waitUntil([&] { return serverSubscribers("QT.BBCA.RG") == 0; }));
}

TEST_F(MarketLive, RequestOnlyAnswersWithoutSubscribing) {
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY, {kTLKM});
  ASSERT_TRUE(storedEqualsMarket("TLKM"));
  EXPECT_EQ(connection->realtimeCount("QT.TLKM.RG"), 0);
  EXPECT_EQ(serverSubscribers("QT.TLKM.RG"), 0);
}

TEST_F(MarketLive, IndexQuotesAnsweredAndPushed) {
  // The list mixes a real code with an empty one: the real one must still be answered and bound.
  MarketInfoMessageHandler::subscribeorUnsubscribeIndexRequest(BindType::BIND, {{"LQ45"}, {""}});
  auto storedIndex = [&](const QString& code) -> const IndexQuoteModel* {
    for (const IndexQuoteModel& q : store->listIndexQuote)
      if (q.indexCode == code) return &q;
    return nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return storedIndex("LQ45") && *storedIndex("LQ45") == *market().indexQuote("LQ45"); }));
  // The key carries the ID. prefix, so nothing may be counted under the bare code.
  EXPECT_EQ(connection->realtimeCount("LQ45"), 0);
  EXPECT_EQ(connection->realtimeCount("ID.LQ45"), 1);
  EXPECT_EQ(connection->realtimeCount("ID."), 0);  // the empty code binds no key
  ASSERT_TRUE(waitUntil([&] { return serverSubscribers("ID.LQ45") == 1; }));
  // Only a stock price is changed; the stored index quote must come to match the exchange's index
  // quote again.
  market().setLastPrice("BBCA", market().quote("BBCA")->lastPrice + 1000);
  ASSERT_TRUE(waitUntil([&] { return *storedIndex("LQ45") == *market().indexQuote("LQ45"); }));
  EXPECT_EQ(store->listIndexQuote.size(), 1u);

  MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest("JII", BindType::BIND);
  ASSERT_TRUE(waitUntil([&] { return storedIndex("JII") != nullptr; }));
  // Unlike the list request above, the single request binds the bare ID. key for an empty code.
  MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest("", BindType::BIND);
  EXPECT_EQ(connection->realtimeCount("ID."), 1);
}

// Sends a reply and then a push in each package form. Each form has its own stock, so a quote
// stored by an earlier round cannot satisfy the wait.
TEST_F(MarketLive, EveryPackageFormReachesTheStore) {
  const std::pair<PackageForm, const char*> forms[] = {{PackageForm::Plain, "BBRI"},
                                                       {PackageForm::Encrypted, "ASII"},
                                                       {PackageForm::Compressed, "GOTO"},
                                                       {PackageForm::EncryptedCompressed, "BMRI"}};
  for (const auto& [form, code] : forms) {
    market().packageForm = form;
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {{code, "RG"}});
    ASSERT_TRUE(storedEqualsMarket(code)) << code;
    ASSERT_TRUE(waitUntil([&] { return serverSubscribers(QStringLiteral("QT.%1.RG").arg(code)) == 1; }));
    market().setLastPrice(code, market().quote(code)->lastPrice + 200);
    ASSERT_TRUE(storedEqualsMarket(code)) << code;
  }
}

TEST_F(MarketLive, HeartbeatReplySetsThePanicMode) {
  // The two bits give modes 1 and 2 alone and mode 4 together (0x0040 + 0x0080 = 0x00C0). Zero
  // comes last, so the return to mode 0 is a real change from 4 and not the starting value.
  struct Case {
    quint16 status;
    int panic;
  } cases[] = {{0x0040, 1}, {0x0080, 2}, {0x00C0, 4}, {0x0000, 0}};
  for (const Case& c : cases) {
    market().heartbeatStatus = c.status;
    MarketInfoMessageHandler::heartbeatRequest();
    EXPECT_TRUE(waitUntil([&] { return GlobalVariables::panicMode() == c.panic; })) << c.status;
  }
}

TEST_F(MarketLive, BadItemsSendNothingAndBindNoKey) {
  // The first list holds a good item beside a bad one: one bad item stops the whole list, so even
  // BBCA is neither requested nor bound.
  const std::vector<std::vector<ArrayStockCode>> bad{
      {kBBCA, {"BB/CA", "RG"}}, {{"BBCA", "RG\n"}}, {{"BB:CA", "RG"}}, {{"", "RG"}}, {{"BBCA", ""}}};
  for (const auto& items : bad)
    for (BindType kind : {BindType::BIND, BindType::REQUESTONLY}) {
      MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(kind, items);
      MarketInfoMessageHandler::subscribeorUnsubscribeRunningTradeRequest(kind, items);
      // The order book takes a single item; back() is a bad one in each list, also in the mixed
      // one.
      MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(kind, items.back());
    }
  MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest("LQ/45", BindType::BIND);
  // Gives a wrongly sent request time to reach the exchange before the zero is checked.
  spin(50);
  EXPECT_EQ(requestsSent, 0);
  EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 0);
  EXPECT_TRUE(store->listQuote.empty());
}

TEST_F(MarketLive, DetailAndRunningTradeKeys) {
  MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(BindType::BIND, kBBCA);
  MarketInfoMessageHandler::subscribeorUnsubscribeTradeBookRequest(kBBCA, BindType::BIND);
  MarketInfoMessageHandler::subscribeOrUnsubscribeBrokerSummaryRequest(kBBCA, BindType::BIND);
  MarketInfoMessageHandler::subscribeorUnsubscribeRunningTradeRequest(BindType::BIND, {kBBCA, kTLKM});
  MarketInfoMessageHandler::subscribeRunningtraderoutingkey(BindType::BIND);
  // A request-only call after the bind must not count the key a second time, which the loop below
  // checks with RT.*.*.
  MarketInfoMessageHandler::subscribeRunningtraderoutingkey(BindType::REQUESTONLY);
  for (const char* key : {"OB.BBCA.RG", "TB.BBCA.RG", "BS.BBCA.RG", "RT.BBCA.RG", "RT.TLKM.RG", "RT.*.*"})
    EXPECT_EQ(connection->realtimeCount(key), 1) << key;
  // The three packages are those of the order book, the trade book and the broker summary.
  EXPECT_TRUE(waitUntil([&] { return requestsSent == 3; }));  // running trades send no package
  spin(30);
  EXPECT_EQ(requestsSent, 3);
  MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(BindType::UNBIND, kBBCA);
  MarketInfoMessageHandler::subscribeRunningtraderoutingkey(BindType::UNBIND);
  EXPECT_EQ(connection->realtimeCount("OB.BBCA.RG"), 0);
  EXPECT_EQ(connection->realtimeCount("RT.*.*"), 0);
}

// Sixteen of the seventeen calls below send one package each; adding or removing a call means
// changing both expected numbers.
TEST_F(MarketLive, OneShotRequestsPublishOncePerCall) {
  using H = MarketInfoMessageHandler;
  H::stockListRequest();
  H::indexListRequest();
  H::brokerlistRequest();
  H::memberofindexlistRequest("LQ45");
  H::hashkeyRequest();
  H::sectorListRequest();
  H::parameterRequest(ParameterRequest::PRICE);
  H::stockGroupListRequest("u1");
  H::stockGroupListMemberRequest({"Fav"}, "u1");
  H::stockGroupListMemberUpdateRequest("Fav", "u1", {{"Fav", {"BBCA"}}});
  H::templateGroupListRequest("u1");
  H::templateGroupListMemberRequest({"Main.web"}, "u1");
  H::subscribeorUnsubscribedailychartDatasRequest("RG", 0, "BBRI");
  H::subscribeorUnsubscribedailyindexchartDatasRequest("LQ45", 0);
  H::requestbrokerRankings("2024/01/02", 0, 1, "2024/01/31");
  H::stockRankingRequest(8);
  H::requestbrokerRankings("2024/01/02", 1, 1, "2024/01/31", "RG", "");  // no stock: not sent
  EXPECT_TRUE(waitUntil([&] { return requestsSent == 16; }));
  // The wait above ends as soon as the count is 16, so the pause is there to catch a seventeenth
  // package.
  spin(30);
  EXPECT_EQ(requestsSent, 16);
}

}  // namespace
}  // namespace tiller
