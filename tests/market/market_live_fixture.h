#pragma once
// A live exchange with the terminal's market reader behind the connection and
// an empty real-time store, connected before each test.

#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "exchange/market_feed.h"
#include "market/market_info_message_handler.h"
#include "support/live_exchange.h"

namespace tiller::test {

class MarketLiveFixture : public LiveExchange {
 protected:
  void SetUp() override {
    LiveExchange::SetUp();
    registerConnection(connection.get());
    store = &registry().emplace<HandleStreamDataController>();
    installMarketReader(*connection);
    ASSERT_TRUE(connectAndWait());
  }
  void TearDown() override {
    registry().reset();
    LiveExchange::TearDown();
  }
  exchange::MarketFeed& market() { return exchange->market(); }
  int serverSubscribers(const QString& key) {
    return exchange->stomp().subscriberCount(QStringLiteral("/topic/REALTIME/") + key);
  }

  HandleStreamDataController* store = nullptr;
};

}  // namespace tiller::test
