/*
 * Brings up one live connection and checks that its status, host text and client tag agree with
 * what the test exchange holds.
 */
#include "support/live_exchange.h"

#include <gtest/gtest.h>

namespace tiller {
namespace {

using test::waitUntil;
using exchange::Channel;

class StompConnectionTest : public test::LiveExchange {};

TEST_F(StompConnectionTest, ConnectsAndGetsAClientTag) {
  ASSERT_TRUE(connectAndWait());
  EXPECT_EQ(connection->attempts(), 1);
  EXPECT_EQ(connection->statusText(), "Server Connected");
  EXPECT_EQ(connection->hostText(), exchange->hostPort());
  EXPECT_FALSE(GlobalVariables::clientTag().isEmpty());
  // Fatal if it fails, since the next line reads the first session.
  ASSERT_EQ(exchange->stomp().sessions().size(), 1u);
  EXPECT_EQ(exchange->stomp().sessions()[0]->clientTag(), GlobalVariables::clientTag());
}

}  // namespace
}  // namespace tiller
