/*
 * Drives a STOMP client connection against a test exchange that can refuse or drop sockets, hold
 * back frames or send odd replies, and checks what both ends saw. The fixture collects delivered
 * packages and the frames the exchange received; status texts, log lines and global client tags
 * supply the rest. A connection comes up in two steps, first the CONNECTED frame and then a client
 * tag, and several tests act between the two. Faults are set before the step they should affect.
 * Tests use waitUntil for something that must happen and spin for a fixed pause in which something
 * must not.
 */
#include "core/wire/encoder_message.h"
#include "core/stomp/public_address.h"
#include "support/live_exchange.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>

#include <gtest/gtest.h>

namespace tiller {
namespace {

using exchange::Channel;
using exchange::ReplyForm;
using exchange::RequestContext;
using test::spin;
using test::waitUntil;

// Builds the bytes that the readers are expected to hand over unchanged, so tests can compare
// whole packages rather than parts of them.
QByteArray package(quint16 id, const QByteArray& body) { return EncoderMessage::buildPlainPackage(id, body); }

// Counts log lines that contain the text, not exact matches. "Trying reconnect" therefore matches
// attempt (1) and attempt (2) alike, while "Trying reconnect (3)" picks out a single attempt
// number.
int countLines(const QString& needle) {
  int n = 0;
  for (const QString& l : WLog::lines())
    if (l.contains(needle)) ++n;
  return n;
}

// The readers and the frame listener capture this fixture, and tests compare the three vectors
// after waiting. Nothing clears the vectors during a test, so a test that loops over cases must
// clear what it counts itself.
class StompConnectionTest : public test::LiveExchange {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the lines after it already use the connection and
    // the exchange.
    LiveExchange::SetUp();
    connection->setMarketReader([this](const QByteArray& p) { market.push_back(p); });
    connection->setOrderReader([this](const QByteArray& p) { order.push_back(p); });
    frames = exchange->stomp().frameReceived.listen([this](const exchange::Session*, const StompFrame& f) {
      received.push_back(f);
    });
  }
  // Counts over the whole test, across reconnects, because received is not emptied when a session
  // ends. An empty destination matches every frame of that command, which UNSUBSCRIBE counts need
  // because one of its forms carries no destination.
  int framesOf(const QString& command, const QString& destination = {}) const {
    int n = 0;
    for (const auto& f : received)
      if (f.command == command && (destination.isEmpty() || f.headers.value("destination") == destination)) ++n;
    return n;
  }
  // The state alone would not do: right after a drop it can still read CONNECTED from the old
  // session. Requiring a non-empty tag that differs from the old one proves that a new session was
  // completed.
  bool newTagAfter(const QString& old) {
    return waitUntil([&] {
      return connection->state() == StompState::CONNECTED && !GlobalVariables::clientTag().isEmpty() &&
             GlobalVariables::clientTag() != old;
    });
  }

  std::vector<QByteArray> market, order;
  std::vector<StompFrame> received;
  // Declared last, so it is destroyed before the vectors, one of which its listener writes to.
  Subscription frames;
};

TEST_F(StompConnectionTest, ConnectsWithOneAttemptAndAClientTag) {
  // Set before connecting, since the id has to be there when the session is opened; the exchange's
  // session is asked for it below.
  connection->loginIdProvider = [] { return QStringLiteral("alice"); };
  int connectedActions = 0;
  connection->connectedAction = [&] { ++connectedActions; };
  ASSERT_TRUE(connectAndWait());
  EXPECT_EQ(connection->attempts(), 1);
  EXPECT_EQ(connection->statusText(), "Server Connected");
  EXPECT_EQ(connection->hostText(), exchange->hostPort());
  EXPECT_EQ(countLines("Trying connect to " + exchange->hostPort()), 1);
  EXPECT_EQ(countLines("Trying reconnect"), 0);
  EXPECT_EQ(connectedActions, 1);
  ASSERT_EQ(exchange->stomp().sessions().size(), 1u);
  const exchange::Session* s = exchange->stomp().sessions()[0];
  // Both sides must agree on the tag, because the reply topics checked below end in it. A mismatch
  // would leave replies going to a topic nobody listens to.
  EXPECT_EQ(s->clientTag(), GlobalVariables::clientTag());
  EXPECT_EQ(s->loginId(), "alice");
  EXPECT_TRUE(s->subscribed("/topic/REQUEST/" + s->clientTag()));
  EXPECT_TRUE(s->subscribed("/topic/ORDER/" + s->clientTag()));
  // The CONNECT frame carried the bearer token and was not escaped.
  ASSERT_GE(framesOf("CONNECT"), 1);
  EXPECT_EQ(received[0].headers.value("Authorization"),
            "Bearer " + AppEnv::value(Setting::StompToken).value_or(QString()));
  EXPECT_EQ(received[0].headers.value("accept-version"), "1.0,1.1,1.2");
}

TEST_F(StompConnectionTest, DroppedSocketReconnectsAndRenewsRealtimeKeys) {
  ASSERT_TRUE(connectAndWait());
  const QString key = "QT.BBCA.RG";
  const QString dest = "/topic/REALTIME/" + key;
  // The key is bound twice on purpose: the exchange still sees one subscriber, and the count after
  // the reconnect shows how the renewal treats two holders.
  connection->subRealTime(key);
  connection->subRealTime(key);
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount(dest) == 1; }));
  // Taken before the drop, because the global value is replaced once the new session has its tag.
  const QString oldTag = GlobalVariables::clientTag();

  exchange->dropSockets();
  ASSERT_TRUE(newTagAfter(oldTag));
  // By the time the new session is up, the stored old tag has caught up with the current one. The
  // previous tag can then be found only in the log line checked below.
  EXPECT_EQ(GlobalVariables::oldclientTag(), GlobalVariables::clientTag());
  EXPECT_EQ(countLines("Trying reconnect (1) to " + exchange->hostPort()), 1);
  EXPECT_EQ(countLines(":: Old CT " + oldTag), 1);
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount(dest) == 1; }));
  // Renewal binds the key afresh with a count of one, although two binds were made before the
  // drop.
  EXPECT_EQ(connection->realtimeCount(key), 1);
  // The count starts again after a completed connection. The first connect used attempt 1, and the
  // reconnect is logged as (1) and ends at 1, not 2.
  EXPECT_EQ(connection->attempts(), 1);

  // Pushed after the subscription is back at the exchange; before that the topic would have no
  // subscriber and the package would be lost.
  exchange->pushRealtime(key, package(1, "live"));
  ASSERT_TRUE(waitUntil([&] { return market.size() == 1; }));
  EXPECT_EQ(market[0], package(1, "live"));
}

TEST_F(StompConnectionTest, TwoFailedReconnectsStopAndArmTheForcedLogout) {
  struct Case {
    const char* name;
    bool tagArrivesFirst;
  };
  for (const Case tc : {Case{"no tag: logout", false}, Case{"tag in time: no logout", true}}) {
    SCOPED_TRACE(tc.name);
    // Both cases share one fixture, so recorded routes and log lines from the first would spoil
    // the exact counts of the second.
    ShellBridge::reset();
    WLog::reset();
    exchange->setRefuseSockets(false);
    connection->closeConnection();
    // With 300 ms the logout case ends quickly. With 3000 ms the other case has time to reconnect
    // before the logout falls due.
    connection->forcedLogoutDelay = std::chrono::milliseconds(tc.tagArrivesFirst ? 3000 : 300);
    ASSERT_TRUE(connectAndWait());

    // Refusal is switched on before the drop, so that the first reconnect already meets it.
    // Attempts (1) and (2) fail, the state goes to DISCONNECT and no (3) follows.
    exchange->setRefuseSockets(true);
    exchange->dropSockets();
    ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::DISCONNECT; }));
    EXPECT_EQ(countLines("Trying reconnect (1) to"), 1);
    EXPECT_EQ(countLines("Trying reconnect (2) to"), 1);
    EXPECT_EQ(countLines("Trying reconnect (3)"), 0);
    // The client object still exists here but is inactive. That is what lets retryConnection start
    // it again below, unlike after closeConnection, which leaves no client.
    EXPECT_FALSE(connection->client()->isActive());
    EXPECT_EQ(connection->attempts(), 0);
    // Checked before the 300 ms pause, which is as long as the logout delay of the first case;
    // afterwards the logout may already have run.
    EXPECT_TRUE(connection->forcedLogoutPending());
    EXPECT_FALSE(connection->statusText().isEmpty());
    spin(300);  // stopped: no further attempt
    EXPECT_EQ(countLines("Trying reconnect"), 2);

    if (tc.tagArrivesFirst) {
      exchange->setRefuseSockets(false);
      connection->retryConnection();
      ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
      // Reaching CONNECTED withdraws the pending logout, so no route to the login page may be
      // recorded.
      EXPECT_FALSE(connection->forcedLogoutPending());
      spin(200);
      EXPECT_TRUE(ShellBridge::recordedRoutes.isEmpty());
    } else {
      ASSERT_TRUE(waitUntil([&] { return !ShellBridge::recordedRoutes.isEmpty(); }));
      EXPECT_EQ(ShellBridge::recordedRoutes, QStringList{"/login"});
      EXPECT_EQ(countLines("Forced logout because of long disconnect"), 1);
    }
  }
}

TEST_F(StompConnectionTest, ThreeBindsOfOneKeySendOneSubscribe) {
  ASSERT_TRUE(connectAndWait());
  const QString key = "OB.TLKM.RG";
  const QString dest = "/topic/REALTIME/" + key;
  // The binds are counted per key: the first sends SUBSCRIBE, and the next two just raise the
  // count to 3.
  for (int i = 0; i < 3; ++i) connection->subRealTime(key);
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount(dest) == 1; }));
  EXPECT_EQ(framesOf("SUBSCRIBE", dest), 1);
  EXPECT_EQ(connection->realtimeCount(key), 3);

  connection->unsubscribeFromRealTime(key);
  connection->unsubscribeFromRealTime(key);
  // Two of three releases leave the count at 1. The pause gives an UNSUBSCRIBE sent too early time
  // to reach the exchange and be counted.
  spin(100);
  EXPECT_EQ(framesOf("UNSUBSCRIBE"), 0);

  connection->unsubscribeFromRealTime(key);
  // The last release sends two frames, one naming the subscription by id and one naming the
  // destination. Their order is checked below.
  ASSERT_TRUE(waitUntil([&] { return framesOf("UNSUBSCRIBE") == 2; }));
  std::vector<StompFrame> unsubs;
  for (const auto& f : received)
    if (f.command == "UNSUBSCRIBE") unsubs.push_back(f);
  EXPECT_TRUE(unsubs[0].headers.contains("id"));
  EXPECT_FALSE(unsubs[0].headers.contains("destination"));
  // Comparing the full entry list also shows that the second frame carries no id or other header.
  EXPECT_EQ(unsubs[1].headers.entries(), (StompHeaders{{"destination", dest}}).entries());
  EXPECT_EQ(exchange->stomp().subscriberCount(dest), 0);
  EXPECT_EQ(connection->realtimeCount(key), 0);

  // A release too many, and keys that would change a destination, do nothing.
  connection->unsubscribeFromRealTime(key);
  connection->subRealTime("QT.A/../B");
  connection->subRealTime("QT.A\nB");
  connection->subRealTime("");
  spin(100);
  EXPECT_EQ(framesOf("UNSUBSCRIBE"), 2);
  EXPECT_EQ(framesOf("SUBSCRIBE"), 4);  // connect topic, REQUEST, ORDER, the key
}

TEST_F(StompConnectionTest, SubRealTimeBeforeConnectedRecordsNothing) {
  connection->subRealTime("QT.BBRI.RG");  // no client at all
  // Holding CONNECTED back for 300 ms keeps the socket in its opening phase while the next bind is
  // tried.
  exchange->faults().connectedDelayMs = 300;
  connection->initConnection();
  connection->subRealTime("QT.BBRI.RG");  // socket opening, no CONNECTED yet
  EXPECT_EQ(connection->realtimeCount("QT.BBRI.RG"), 0);
  connection->publisherOrder(package(129, "x"));  // goes nowhere, raises nothing
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
  // Checked again once connected, because a bind made too early must not have been queued and
  // applied later.
  EXPECT_EQ(connection->realtimeCount("QT.BBRI.RG"), 0);
}

TEST_F(StompConnectionTest, AKeyBoundBeforeTheClientTagIsSubscribedOnceWhenItArrives) {
  const QString key = "QT.BBNI.RG";
  const QString dest = "/topic/REALTIME/" + key;
  const QString released = "QT.ASII.RG";
  exchange->faults().clientTagDelayMs = 1000;  // time enough to bind before it
  connection->initConnection();
  // The client reports connected once the CONNECTED frame is in, while the connection's own state
  // stays CONNECTING until the tag comes. Binds made in this gap are recorded but not yet sent.
  ASSERT_TRUE(waitUntil([&] { return connection->client()->connected(); }));
  ASSERT_EQ(connection->state(), StompState::CONNECTING);
  // Two windows bind it between CONNECTED and the tag; a third key comes and goes.
  connection->subRealTime(key);
  connection->subRealTime(key);
  connection->subRealTime(released);
  // The count for this key goes from 1 back to 0 before anything was sent, so neither a SUBSCRIBE
  // nor an UNSUBSCRIBE may appear for it.
  connection->unsubscribeFromRealTime(released);
  EXPECT_EQ(connection->realtimeCount(key), 2);
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount(dest) == 1; }));
  spin(100);
  EXPECT_EQ(framesOf("SUBSCRIBE", dest), 1);
  EXPECT_EQ(framesOf("SUBSCRIBE", "/topic/REALTIME/" + released), 0);
  EXPECT_EQ(framesOf("UNSUBSCRIBE"), 0);
  // Unlike the renewal after a drop, sending the waiting keys keeps their counts: two windows
  // bound it, so two releases are needed.
  EXPECT_EQ(connection->realtimeCount(key), 2);

  exchange->pushRealtime(key, package(1, "once"));
  ASSERT_TRUE(waitUntil([&] { return market.size() == 1; }));
  // A second subscription to the topic would deliver the same push twice; the pause lets such a
  // duplicate show up.
  spin(100);
  EXPECT_EQ(market.size(), 1u);
  // Each holder releases once; the last one ends the subscription.
  connection->unsubscribeFromRealTime(key);
  spin(100);
  EXPECT_EQ(exchange->stomp().subscriberCount(dest), 1);
  connection->unsubscribeFromRealTime(key);
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount(dest) == 0; }));
  EXPECT_EQ(connection->realtimeCount(key), 0);
}

TEST_F(StompConnectionTest, ASocketDroppedWithoutClosingHandshakeIsNoFailure) {
  // Sessions get CONNECTED but no tag, so the attempts add up: drops must
  // never stop the connection, however many attempts were made.
  exchange->faults().clientTagDelayMs = -1;
  connection->initConnection();
  for (int attempt = 1; attempt <= 4; ++attempt) {
    SCOPED_TRACE(attempt);
    // Waiting for the exact attempt number makes sure that each drop hits a new session and not
    // the one already dropped. Reaching 4 goes past the two failed reconnects that stop a
    // connection when sockets are refused.
    ASSERT_TRUE(waitUntil([&] { return connection->client()->connected() && connection->attempts() == attempt; }));
    exchange->dropSockets();
  }
  // The fourth drop has been made, so the session that follows it gets a tag and completes.
  exchange->faults().clientTagDelayMs = 0;
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
  EXPECT_TRUE(connection->client()->isActive());
  EXPECT_FALSE(connection->forcedLogoutPending());
  EXPECT_EQ(countLines("CONNECTION,ERROR,"), 0);
}

TEST_F(StompConnectionTest, AnErrorFrameIsLoggedWithItsMessage) {
  ASSERT_TRUE(connectAndWait());
  const QString oldTag = GlobalVariables::clientTag();
  // The exchange refuses a reply topic of another session with an ERROR frame, then closes.
  connection->client()->subscribe([](const StompFrame&) {}, "/topic/REQUEST/someone-else");
  // The ERROR frame arrives before the socket closes, and its text must reach the log under the
  // CONNECTION,ERROR, prefix.
  ASSERT_TRUE(waitUntil([&] { return countLines("CONNECTION,ERROR,") == 1; }));
  const QString line = WLog::lines().filter("CONNECTION,ERROR,").first();
  // Fixes the end of the line: the server's message, then "::", then the host and port.
  EXPECT_TRUE(line.endsWith(",Server error: Not your client tag: /topic/REQUEST/someone-else::" + exchange->hostPort()))
      << line.toStdString();
  // The log line must not reveal the bearer token.
  EXPECT_FALSE(line.contains(AppEnv::value(Setting::StompToken).value_or("?")));
  // An ERROR frame followed by a close is recovered from like a drop: a new session with a new
  // tag, without a call to retryConnection.
  ASSERT_TRUE(newTagAfter(oldTag));
}

TEST_F(StompConnectionTest, BinaryAndJsonRepliesReachTheReaders) {
  // The body of a plain package starts at byte 18, so package(9, "a") comes back as "market:a".
  // The answer is built from the request, which shows that the request reached the exchange
  // intact.
  exchange->handlers().add(Channel::Request, 9, [](RequestContext& ctx, const exchange::Request& r) {
    ctx.reply(Channel::Request, package(9, "market:" + r.package.mid(18)));
  });
  // Takes the single byte at position 18, because this request is built as an encrypted package
  // and whatever follows the "b" must not enter the reply.
  exchange->handlers().add(Channel::Order, 129, [](RequestContext& ctx, const exchange::Request& r) {
    ctx.reply(Channel::Order, package(129, "order:" + r.package.mid(18, 1)));
  });
  ASSERT_TRUE(connectAndWait());
  // The same exchange of packages runs once with binary replies and once with Base64 inside JSON;
  // the readers must receive identical bytes either way.
  for (ReplyForm form : {ReplyForm::Binary, ReplyForm::JsonBase64}) {
    SCOPED_TRACE(form == ReplyForm::Binary ? "binary" : "json");
    market.clear();
    order.clear();
    exchange->faults().replyForm = form;
    connection->publisherRequest(package(9, "a"));
    connection->publisherOrder(EncoderMessage::buildEncryptedPackage(129, "b"));
    ASSERT_TRUE(waitUntil([&] { return market.size() == 1 && order.size() == 1; }));
    EXPECT_EQ(market[0], package(9, "market:a"));
    EXPECT_EQ(order[0], package(129, "order:b"));
  }
}

TEST_F(StompConnectionTest, GarbageOnReplyTopicsIsDropped) {
  ASSERT_TRUE(connectAndWait());
  exchange::Session* s = exchange->stomp().sessions().at(0);
  const QString topic = "/topic/REQUEST/" + s->clientTag();
  // Covers text that is not JSON, JSON that is no object, and a payload that is a number, not
  // Base64, empty or missing.
  const std::vector<std::pair<QByteArray, QString>> junk = {
      {"not json", "text/plain"},
      {"[1,2]", "application/json"},
      {R"({"payload": 5})", "application/json"},
      {R"({"payload": "***"})", "application/json"},
      {R"({"payload": ""})", "application/json"},
      {R"({"other": "AAAA"})", "application/json"},
  };
  for (const auto& [body, type] : junk) s->deliver(topic, body, false, type);
  s->deliver(topic, QByteArray(), true, "application/octet-stream");
  s->deliver(topic, "no type", true, QString());  // neither octet-stream nor text
  // The one good message goes last on the same topic. Once it has arrived, the junk before it has
  // been handled, so a count of 1 proves that none of it got through.
  s->deliver(topic, R"({"payload": ")" + package(7, "ok").toBase64() + R"("})", false, "application/json");
  ASSERT_TRUE(waitUntil([&] { return !market.empty(); }));
  spin(50);
  ASSERT_EQ(market.size(), 1u);
  EXPECT_EQ(market[0], package(7, "ok"));
}

TEST_F(StompConnectionTest, AReaderThatThrowsDoesNotStopTheConnection) {
  // The package is stored before the throw, so the vector counts calls of the reader, including
  // those that fail.
  connection->setMarketReader([this](const QByteArray& p) {
    market.push_back(p);
    throw std::runtime_error("decoder bug");
  });
  ASSERT_TRUE(connectAndWait());
  connection->subRealTime("ID.LQ45");
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().subscriberCount("/topic/REALTIME/ID.LQ45") == 1; }));
  exchange->pushRealtime("ID.LQ45", package(2, "1"));
  // The second push shows that the reader is still called after its first failure and that the
  // subscription survived.
  exchange->pushRealtime("ID.LQ45", package(2, "2"));
  ASSERT_TRUE(waitUntil([&] { return market.size() == 2; }));
  EXPECT_EQ(connection->state(), StompState::CONNECTED);
  EXPECT_GE(countLines("market reader failed: decoder bug"), 1);
}

TEST_F(StompConnectionTest, EmptyClientTagStaysConnecting) {
  exchange->faults().emptyClientTag = true;
  connection->initConnection();
  ASSERT_TRUE(waitUntil([&] { return connection->statusText() == "Server gave no client tag"; }));
  // Time for an unwanted reconnect or state change. The single session checked below shows that
  // the connection stayed where it was.
  spin(200);
  EXPECT_EQ(connection->state(), StompState::CONNECTING);
  EXPECT_TRUE(GlobalVariables::clientTag().isEmpty());
  ASSERT_EQ(exchange->stomp().sessions().size(), 1u);
  EXPECT_EQ(exchange->stomp().sessions()[0]->subscriptions().size(), 1u);  // the connect topic only
  EXPECT_EQ(ShellBridge::recordedDialogCloses, 1);

  // A new session gets out of it.
  exchange->faults().emptyClientTag = false;
  connection->retryConnection();
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
}

TEST_F(StompConnectionTest, LateReceiptOfAReplacedSessionLeavesTheNewOneIntact) {
  // Echoes the order package, which gives the end of the test a way to see that the new session
  // carries traffic both ways.
  exchange->handlers().add(Channel::Order, 130, [](RequestContext& ctx, const exchange::Request& r) {
    ctx.reply(Channel::Order, r.package);
  });
  ASSERT_TRUE(connectAndWait());
  const QString oldTag = GlobalVariables::clientTag();
  // Delays the old session's receipt by 400 ms, so that the new session gets its tag while the old
  // one is still closing.
  exchange->faults().receiptDelayMs = 400;
  connection->retryConnection();
  ASSERT_TRUE(newTagAfter(oldTag));
  exchange->faults().receiptDelayMs = 0;
  // The old session's receipt arrives now, after the new tag.
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().sessions().size() == 1; }));
  // Lets the client handle the late receipt before the checks. If it were taken for the new
  // session, the state, status text or log would show a disconnect.
  spin(100);
  EXPECT_EQ(connection->state(), StompState::CONNECTED);
  EXPECT_EQ(connection->statusText(), "Server Connected");
  EXPECT_FALSE(connection->forcedLogoutPending());
  EXPECT_EQ(countLines("Server Disconnected"), 0);
  connection->publisherOrder(package(130, "still here"));
  ASSERT_TRUE(waitUntil([&] { return order.size() == 1; }));
}

TEST_F(StompConnectionTest, WithheldConnectedFrameTimesOut) {
  connection->timings.connectionTimeout = std::chrono::milliseconds(300);
  // A delay of -1 withholds the frame altogether, so nothing but the 300 ms timeout can end the
  // wait.
  exchange->faults().connectedDelayMs = -1;
  connection->initConnection();
  ASSERT_TRUE(waitUntil([&] { return connection->statusText() == "Error Connection Timeout"; }));
  EXPECT_EQ(countLines("Error Connection Timeout::" + exchange->hostPort()), 1);
  // It keeps trying, then stops like after any failures.
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::DISCONNECT; }));
  exchange->faults().connectedDelayMs = 0;
  // With CONNECTED sent at once again, a retry after the stop must succeed.
  connection->retryConnection();
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
}

TEST_F(StompConnectionTest, WithheldClientTagTimesOutAndReconnects) {
  connection->timings.connectionTimeout = std::chrono::milliseconds(300);
  exchange->faults().clientTagDelayMs = -1;
  connection->initConnection();
  // The same timeout also covers the second step: here CONNECTED arrives and just the tag is
  // missing.
  ASSERT_TRUE(waitUntil([&] { return connection->statusText() == "Error Connection Timeout"; }));
  exchange->faults().clientTagDelayMs = 0;
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
}

TEST_F(StompConnectionTest, WrongBearerTokenSaysSo) {
  QFile f(AppEnv::configPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString settings = QString::fromUtf8(f.readAll());
  const QString token = AppEnv::value(Setting::StompToken).value_or(QString());
  // QString::replace changes its object in place, so it works on a copy and settings keeps the
  // text needed to restore the configuration.
  AppEnv::initFromText(QString(settings).replace("STOMP_TOKEN=" + token, "STOMP_TOKEN=wrongtoken"));
  connection->initConnection();
  // Not just "401": the kernel-chosen port in "Trying connect to ..." may hold those digits.
  const bool shown = waitUntil([&] { return connection->statusText().startsWith("Server refused"); });
  // Restored before the assertion, because a failing ASSERT_TRUE returns from the test and would
  // leave the wrong token for later tests.
  AppEnv::initFromText(settings);
  ASSERT_TRUE(shown) << connection->statusText().toStdString();
  EXPECT_EQ(connection->statusText(), "Server refused the connection (401 Unauthorized)");
  EXPECT_NE(connection->state(), StompState::CONNECTED);
}

TEST_F(StompConnectionTest, CloseAndRetry) {
  ASSERT_TRUE(connectAndWait());
  connection->subRealTime("RT.BBCA.RG");
  // Closing clears the status, the host, the key counts and the client itself, not just the
  // socket.
  connection->closeConnection();
  EXPECT_EQ(connection->state(), StompState::DISCONNECT);
  EXPECT_EQ(connection->statusText(), "");
  EXPECT_EQ(connection->hostText(), "");
  EXPECT_EQ(connection->realtimeCount("RT.BBCA.RG"), 0);
  EXPECT_EQ(connection->client(), nullptr);
  connection->retryConnection();  // no client: nothing
  connection->publisherRequest(package(9, "x"));
  spin(200);
  EXPECT_EQ(connection->state(), StompState::DISCONNECT);
  // A close that was asked for must not arm the forced logout, unlike a stop after failed
  // reconnects.
  EXPECT_FALSE(connection->forcedLogoutPending());
  EXPECT_TRUE(exchange->stomp().sessions().empty());
}

TEST_F(StompConnectionTest, PublicAddressIsTakenOnlyWhenItIsAnAddress) {
  exchange->http().route("/junk", [] { return QHttpServerResponse("text/plain", "hello"); });
  exchange->http().route("/spaced", [] { return QHttpServerResponse("text/plain", " 10.1.2.3\n"); });
  // Cutting the last two characters leaves the base address, to which each case adds its own path.
  const QString base = exchange->echoUrl().chopped(2);  // without "ip"
  struct Case {
    QString path;
    bool taken;
    QString ip;
  };
  for (const Case& tc : {Case{"junk", false, GlobalVariables::kDefaultIpV4}, Case{"missing", false, GlobalVariables::kDefaultIpV4},
                         Case{"ip", true, "127.0.0.1"}, Case{"spaced", true, "10.1.2.3"}}) {
    SCOPED_TRACE(tc.path.toStdString());
    // Puts the default address back, so that an address taken by one case cannot pass for the
    // result of the next.
    GlobalVariables::reset();
    // Empty until the callback runs, which tells "no answer yet" from an answer of false.
    std::optional<bool> result;
    PublicAddress::request(QUrl(base + tc.path), [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, tc.taken);
    EXPECT_EQ(GlobalVariables::ipV4(), tc.ip);
  }
}

}  // namespace
}  // namespace tiller

namespace tiller {
namespace {

TEST_F(StompConnectionTest, PublicAddressIsAskedOncePerRunAcrossReconnects) {
  int asked = 0;
  exchange->http().route("/counted-ip", [&] {
    ++asked;
    return QHttpServerResponse("text/plain", "10.9.8.7");
  });
  QFile f(AppEnv::configPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString settings = QString::fromUtf8(f.readAll());
  const QString echo = AppEnv::value(Setting::IpEchoUrl).value_or(QString());
  AppEnv::initFromText(QString(settings).replace("IP_ECHO_URL=" + echo,
                                                 "IP_ECHO_URL=" + exchange->echoUrl().chopped(2) + "counted-ip"));
  // The once-per-run mark outlives a single test, so it is cleared here in case a request was made
  // earlier in the same process.
  PublicAddress::reset();
  connection->connectedAction = [] { PublicAddress::requestOnce(); };
  // The outcomes are kept in variables and asserted after the clean-up, since an early return
  // would leave the changed settings behind.
  const bool connected = connectAndWait();
  const bool answered = waitUntil([&] { return GlobalVariables::ipV4() == "10.9.8.7"; });
  const QString oldTag = GlobalVariables::clientTag();
  exchange->dropSockets();
  const bool again = newTagAfter(oldTag);
  // Time for a second request, caused by the reconnect, to reach the route and raise the counter.
  spin(100);
  AppEnv::initFromText(settings);
  PublicAddress::reset();
  ASSERT_TRUE(connected && answered && again);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace tiller
