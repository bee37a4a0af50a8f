#include "core/stomp/stomp_client.h"
#include "support/live_exchange.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tiller {
namespace {

using test::spin;
using test::waitUntil;
using namespace std::chrono_literals;

class StompClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AppEnv::isLoaded()) {
      ASSERT_TRUE(AppEnv::init());
    }
  }
  // An ended session frees itself from the event loop once its socket is
  // closed: run the loop until every handler is gone, so none outlives its test.
  void TearDown() override { EXPECT_TRUE(waitUntil([] { return StompHandler::liveCount() == 0; })); }
  void startExchange(std::chrono::milliseconds send, std::chrono::milliseconds want) {
    auto o = exchange::ExchangeOptions::forTests();
    o.heartbeatSend = send;
    o.heartbeatWant = want;
    exchange = std::make_unique<exchange::Exchange>(o);
    QString error;
    ASSERT_TRUE(exchange->start(&error)) << error.toStdString();
  }
  StompConfig config(const QString& hostPort) {
    StompConfig c = test::fastStompTimings();
    c.serverUrl = "ws://" + hostPort + "/ws";
    const QString bearer = "Bearer " + AppEnv::value(Setting::StompToken).value_or(QString());
    c.socketHeaders = StompHeaders{{"Authorization", bearer}};
    c.connectFrameHeaders = c.socketHeaders;
    c.onConnected = [this](const StompFrame&) { ++connects; };
    c.onSocketClosed = [this] { ++closes; };
    c.onSocketError = [this](const StompError& e) { errors.push_back(e); };
    c.onDisconnected = [this](const StompFrame&) { ++receipts; };
    c.onStompError = [this](const StompFrame& f) { serverErrors.push_back(f); };
    return c;
  }
  std::unique_ptr<exchange::Exchange> exchange;
  int connects = 0, closes = 0, receipts = 0;
  std::vector<StompError> errors;
  std::vector<StompFrame> serverErrors;
};

TEST_F(StompClientTest, HeartBeatNegotiation) {
  struct Case {
    const char* name;
    std::chrono::milliseconds serverSend, serverWant, out, in;
    int sendPeriod, watchPeriod;
  };
  const std::vector<Case> cases = {
      {"0,0 starts no timer", 0ms, 0ms, 100ms, 100ms, 0, 0},
      {"the longer period wins", 400ms, 300ms, 100ms, 200ms, 300, 400},
      {"our own periods are the floor", 50ms, 60ms, 150ms, 250ms, 150, 250},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    startExchange(tc.serverSend, tc.serverWant);
    StompConfig c = config(exchange->hostPort());
    c.heartbeatOutgoing = tc.out;
    c.heartbeatIncoming = tc.in;
    StompClient client(c);
    client.activate();
    ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
    EXPECT_EQ(client.handler()->sendBeatPeriod(), tc.sendPeriod);
    EXPECT_EQ(client.handler()->watchdogPeriod(), tc.watchPeriod);
    client.deactivate();
  }
}

TEST_F(StompClientTest, BeatsKeepAnIdleSessionAliveAndSilenceClosesIt) {
  // Both sides share this event loop: a period well above what a busy
  // machine holds it up for, or a late turn would look like silence.
  constexpr auto kPeriod = 300ms;
  startExchange(kPeriod, kPeriod);
  StompConfig c = config(exchange->hostPort());
  c.heartbeatOutgoing = kPeriod;
  c.heartbeatIncoming = kPeriod;
  StompClient client(c);
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
  // Idle for many periods: both sides' beats keep the session.
  spin(int(6 * kPeriod.count()));
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(exchange->stomp().sessions().size(), 1u);

  // The server goes silent: more than twice the period without data closes
  // the socket, and the client starts a new session.
  QElapsedTimer t;
  t.start();
  exchange->faults().silent = true;
  ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
  EXPECT_GE(t.elapsed(), kPeriod.count());  // the last beat came at most one period before
  exchange->faults().silent = false;
  ASSERT_TRUE(waitUntil([&] { return connects == 2; }));
}

TEST_F(StompClientTest, SubscriptionIdsRestartPerSession) {
  startExchange(0ms, 0ms);
  StompClient client(config(exchange->hostPort()));
  EXPECT_THROW(client.subscribe([](const StompFrame&) {}, "/topic/x"), StompBadStateException);
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
  auto first = client.subscribe([](const StompFrame&) {}, "/topic/a");
  client.subscribe([](const StompFrame&) {}, "/topic/b");
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount("/topic/b") == 1; }));
  auto subs = exchange->stomp().sessions()[0]->subscriptions();
  EXPECT_EQ(subs["sub-0"], "/topic/a");
  EXPECT_EQ(subs["sub-1"], "/topic/b");

  exchange->dropSockets();
  ASSERT_TRUE(waitUntil([&] { return connects == 2; }));
  first();  // the old session's unsubscribe sends nothing
  client.subscribe([](const StompFrame&) {}, "/topic/c");
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount("/topic/c") == 1; }));
  EXPECT_EQ(exchange->stomp().sessions()[0]->subscriptions().begin()->first, "sub-0");
}

TEST_F(StompClientTest, AnOpenSocketThatTheServerDropsIsACloseNotAFailure) {
  startExchange(0ms, 0ms);
  StompClient client(config(exchange->hostPort()));
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
  exchange->dropSockets();  // no closing handshake
  ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
  ASSERT_TRUE(waitUntil([&] { return connects == 2; }));
  EXPECT_TRUE(errors.empty()) << errors[0].message.toStdString();
}

TEST_F(StompClientTest, AnErrorFrameReachesTheUser) {
  startExchange(0ms, 0ms);
  StompConfig c = config(exchange->hostPort());
  c.connectFrameHeaders = StompHeaders{{"Authorization", "Bearer wrongtoken"}};  // the socket's own is right
  StompClient client(c);
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return !serverErrors.empty(); }));
  EXPECT_EQ(serverErrors[0].headers.value("message"), "Unauthorized");
  EXPECT_EQ(connects, 0);
  client.deactivate();
}

TEST_F(StompClientTest, DeactivateSendsDisconnectAndGetsTheReceipt) {
  startExchange(0ms, 0ms);
  StompClient client(config(exchange->hostPort()));
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return client.connected(); }));
  client.deactivate();
  ASSERT_TRUE(waitUntil([&] { return receipts == 1 && exchange->stomp().sessions().empty(); }));
  spin(300);
  EXPECT_EQ(connects, 1);  // no reconnect after a deliberate end
  EXPECT_FALSE(client.reconnectPending());
}

TEST_F(StompClientTest, AServerThatNeverAnswersTimesOutAndDeactivateStopsIt) {
  // Accepts the TCP connection but never answers the WebSocket handshake.
  QTcpServer mute;
  ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
  std::vector<QTcpSocket*> held;
  QObject::connect(&mute, &QTcpServer::newConnection, [&] { held.push_back(mute.nextPendingConnection()); });
  StompConfig c = config("127.0.0.1:" + QString::number(mute.serverPort()));
  c.connectionTimeout = 200ms;
  StompClient client(c);
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
  EXPECT_TRUE(errors[0].isTimeout());
  ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
  // While the next socket is opening, deactivate: it ends, nothing follows.
  ASSERT_TRUE(waitUntil([&] { return held.size() == 2; }));
  client.deactivate();
  spin(500);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(held.size(), 2u);
  EXPECT_EQ(connects, 0);
}

TEST_F(StompClientTest, RefusedPortIsASocketError) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  StompClient client(config("127.0.0.1:" + QString::number(port)));
  client.activate();
  ASSERT_TRUE(waitUntil([&] { return errors.size() >= 2; }));  // it retries after each close
  EXPECT_FALSE(errors[0].isTimeout());
  EXPECT_EQ(errors[0].message, "Connection refused");
  client.deactivate();
}

}  // namespace
}  // namespace tiller
