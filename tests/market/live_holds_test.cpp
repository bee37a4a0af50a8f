// A window's holds: a key is held once however often the window binds it, a
// release gives back only what the window holds, and a bind the connection
// did not count (down, or a refused code) is no hold to give back.
#include "market/live_holds.h"
#include "market_live_fixture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using Stream = LiveHolds::Stream;

class LiveHoldsTest : public MarketLiveFixture {};

TEST_F(LiveHoldsTest, AWindowHoldsAKeyOnceAndReleasesOnlyItsOwn) {
  const ArrayStockCode bbca{"BBCA", "RG"};
  LiveHolds other;  // another window on the same stock
  ASSERT_TRUE(other.bind(Stream::Quote, bbca));
  {
    LiveHolds window;
    EXPECT_TRUE(window.bind(Stream::Quote, bbca));
    EXPECT_TRUE(window.bind(Stream::Quote, bbca));  // again: still one hold
    EXPECT_TRUE(window.bind(Stream::OrderBook, bbca));
    EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 2);
    EXPECT_EQ(window.keys(), (QStringList{"OB.BBCA.RG", "QT.BBCA.RG"}));

    window.release(Stream::Quote, bbca);
    window.release(Stream::Quote, bbca);             // not held any more: nothing
    window.release(Stream::TradeBook, bbca);         // never held: nothing
    EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 1);
    EXPECT_TRUE(waitUntil([&] { return serverSubscribers("OB.BBCA.RG") == 1; }));
  }  // the order book goes with the window
  EXPECT_EQ(connection->realtimeCount("OB.BBCA.RG"), 0);
  EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 1);
  EXPECT_TRUE(waitUntil([&] { return serverSubscribers("OB.BBCA.RG") == 0; }));
  EXPECT_EQ(serverSubscribers("QT.BBCA.RG"), 1);
}

TEST_F(LiveHoldsTest, ABindTheConnectionDidNotCountIsNoHold) {
  LiveHolds window;
  EXPECT_FALSE(window.bind(Stream::Quote, {"", "RG"}));       // no code: nothing sent
  EXPECT_FALSE(window.bind(Stream::Quote, {"BB/CA", "RG"}));  // refused in a destination
  EXPECT_TRUE(window.empty());

  // Bound while the connection is down: not the window's to release later.
  connection->closeConnection();
  EXPECT_FALSE(window.bind(Stream::Quote, {"TLKM", "RG"}));
  ASSERT_TRUE(connectAndWait());
  LiveHolds other;
  ASSERT_TRUE(other.bind(Stream::Quote, {"TLKM", "RG"}));
  window.releaseAll();
  window.release(Stream::Quote, {"TLKM", "RG"});
  EXPECT_EQ(connection->realtimeCount("QT.TLKM.RG"), 1);
  EXPECT_TRUE(waitUntil([&] { return serverSubscribers("QT.TLKM.RG") == 1; }));
}

TEST_F(LiveHoldsTest, RunningTradesOfAStockAndOfTheWholeMarketAreHeldLikeTheRest) {
  {
    LiveHolds window;
    EXPECT_TRUE(window.bind(Stream::AllRunningTrades, {}));
    EXPECT_TRUE(window.bind(Stream::RunningTrade, {"BBCA", "RG"}));
    EXPECT_TRUE(window.bind(Stream::AllRunningTrades, {"TLKM", "RG"}));  // the item does not matter
    EXPECT_EQ(window.keys(), (QStringList{"RT.*.*", "RT.BBCA.RG"}));
    EXPECT_EQ(connection->realtimeCount("RT.*.*"), 1);
    EXPECT_TRUE(waitUntil([&] { return serverSubscribers("RT.*.*") == 1 && serverSubscribers("RT.BBCA.RG") == 1; }));
    window.release(Stream::RunningTrade, {"BBCA", "RG"});
    EXPECT_EQ(connection->realtimeCount("RT.BBCA.RG"), 0);
  }
  EXPECT_EQ(connection->realtimeCount("RT.*.*"), 0);
  EXPECT_TRUE(waitUntil([&] { return serverSubscribers("RT.*.*") == 0 && serverSubscribers("RT.BBCA.RG") == 0; }));
}

TEST_F(LiveHoldsTest, HoldingExactlyASetKeepsWhatStaysAndSwapsTheRest) {
  LiveHolds other;  // another window on a stock that leaves this one's set
  ASSERT_TRUE(other.bind(Stream::Quote, {"BBCA", "RG"}));
  LiveHolds window;
  window.holdExactly({{Stream::Quote, {"BBCA", "RG"}}, {Stream::Quote, {"TLKM", "RG"}}});
  EXPECT_EQ(window.keys(), (QStringList{"QT.BBCA.RG", "QT.TLKM.RG"}));
  window.holdExactly({{Stream::Quote, {"TLKM", "RG"}}, {Stream::Quote, {"ASII", "RG"}}, {Stream::Quote, {"", "RG"}}});
  EXPECT_EQ(window.keys(), (QStringList{"QT.ASII.RG", "QT.TLKM.RG"}));
  EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 1);  // the other window's
  EXPECT_EQ(connection->realtimeCount("QT.TLKM.RG"), 1);  // kept, not taken twice
  window.holdExactly({});
  EXPECT_TRUE(window.empty());
  EXPECT_EQ(connection->realtimeCount("QT.TLKM.RG"), 0);
  EXPECT_EQ(connection->realtimeCount("QT.BBCA.RG"), 1);
}

}  // namespace
}  // namespace tiller::test
