/*
 * Drives an in-process exchange over real WebSockets and checks how it admits sockets, negotiates
 * CONNECT, routes by client tag, counts subscriptions, injects faults and holds back replies. The
 * fixture starts a fresh exchange for each test, and the client feeds socket messages through a
 * parser into a growing list of frames that the tests read. A client opens its socket, then sends
 * CONNECT, then asks for its tag, since the reply topics are built from that tag. A wait marks the
 * frames received so far as seen, so the next wait looks only at later ones.
 */
#include "core/base/app_env.h"
#include "core/wire/encoder_message.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/exchange.h"
#include "support/qt_wait.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace tiller::exchange {
namespace {

using test::spin;
using test::waitUntil;

QByteArray package(quint16 id, const QByteArray& body = {}) { return EncoderMessage::buildPlainPackage(id, body); }

// A bare WebSocket with the STOMP codec: speaks to the exchange frame by frame.
class RawClient {
 public:
  // An absent token means the configured one, while a present but empty QString sends "Bearer "
  // with nothing after it. The handlers are connected before the socket opens, so no early message
  // or disconnect is missed.
  explicit RawClient(const QString& hostPort, const QString& path = "/ws", std::optional<QString> token = {}) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) { parser.parseData(m); });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& m) { parser.parseData(m); });
    QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
    QNetworkRequest req(QUrl("ws://" + hostPort + path));
    const QString t = token.value_or(AppEnv::value(Setting::StompToken).value_or(QString()));
    req.setRawHeader("Authorization", ("Bearer " + t).toUtf8());
    socket.open(req);
  }
  bool open() {
    // A disconnect ends the wait as well as a connection does, so the state is read again to tell
    // the two apart.
    return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; }) &&
           socket.state() == QAbstractSocket::ConnectedState;
  }
  void send(const QString& command, const StompHeaders& headers, std::optional<QByteArray> body = {}) {
    // The body goes into the binary slot and the text slot stays empty. The type the serializer
    // returns then decides between a text and a binary WebSocket message.
    StompFrame f{command, headers, std::nullopt, body};
    auto wire = parser.serializeFrame(f);
    if (auto* t = std::get_if<QString>(&wire))
      socket.sendTextMessage(*t);
    else
      socket.sendBinaryMessage(std::get<QByteArray>(wire));
  }
  // CONNECT with the token; waits for CONNECTED.
  bool stompConnect(const QString& acceptVersion = "1.2") {
    StompHeaders h{{"Authorization", "Bearer " + AppEnv::value(Setting::StompToken).value_or(QString())}};
    // An empty version leaves the header out altogether rather than sending it blank, which is how
    // a STOMP 1.0 client looks.
    if (!acceptVersion.isEmpty()) h.set("accept-version", acceptVersion);
    h.set("heart-beat", "0,0");
    send("CONNECT", h);
    if (!waitFor("CONNECTED")) return false;
    // Set only once the version is agreed, because STOMP 1.0 has no header escaping. It reads the
    // newest frame, so CONNECTED must still be the last one received.
    parser.escapeHeaders = frames.back().headers.value("version") != "1.0";
    return true;
  }
  // Subscribes to the tag topic and asks for a tag.
  QString handshake(const QString& loginId) {
    // The subscription goes first because the tag arrives as a MESSAGE on this topic. A timeout
    // and an empty tag both come back as an empty string.
    send("SUBSCRIBE", {{"destination", "/topic/connect/c1"}, {"id", "sub-0"}});
    send("SEND", {{"loginId", loginId}, {"destination", "/app/connect/c1"}});
    if (!waitFor("MESSAGE")) return {};
    return frames.back().body.value_or(QString());
  }
  bool waitFor(const QString& command, int ms = 3000) {
    // The search starts at the first frame no earlier wait has covered, so a frame that came in
    // between two waits still counts.
    const size_t from = seen;
    const bool ok = waitUntil([&] {
      for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].command == command) return true;
      return false;
    }, ms);
    // Everything received is marked as seen, on a timeout too and whether it matched or not. If
    // two MESSAGE frames are in before the wait returns, the second is skipped by the next wait;
    // tests that expect several count the frames instead.
    seen = frames.size();
    return ok;
  }

  QWebSocket socket;
  std::vector<StompFrame> frames;
  size_t seen = 0;
  bool closed = false;
  // Declared after the frame list, so the list outlives the parser whose callback appends to it.
  StompParser parser{[this](const StompFrame& f) { frames.push_back(f); }};
};

class StompServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment is shared by the whole process, so only the first test to get here loads it.
    if (!AppEnv::isLoaded()) {
      ASSERT_TRUE(AppEnv::init());
    }
    // A new exchange for each test, so handlers, fault switches and sessions do not carry over.
    ex = std::make_unique<Exchange>(ExchangeOptions::forTests());
    QString error;
    ASSERT_TRUE(ex->start(&error)) << error.toStdString();
  }
  std::unique_ptr<Exchange> ex;
};

TEST_F(StompServerTest, HandshakeChecksPathAndToken) {
  struct Case {
    const char* name;
    QString path;
    std::optional<QString> token;
    bool opens;
  };
  for (const Case& tc : {Case{"right", "/ws", std::nullopt, true}, Case{"wrong path", "/other", std::nullopt, false},
                         Case{"wrong token", "/ws", QString("nope"), false}, Case{"empty token", "/ws", QString(), false}}) {
    SCOPED_TRACE(tc.name);
    RawClient c(ex->hostPort(), tc.path, tc.token);
    EXPECT_EQ(c.open(), tc.opens);
  }
  // Path and token are right this time, so only the switch can be the cause of the refusal.
  ex->setRefuseSockets(true);
  RawClient refused(ex->hostPort());
  EXPECT_FALSE(refused.open());
}

TEST_F(StompServerTest, ConnectChecksTheTokenAndNegotiates) {
  {
    RawClient c(ex->hostPort());
    ASSERT_TRUE(c.open());
    // The socket opened with the right token, yet the CONNECT frame carries its own and is checked
    // again. The frame is sent by hand because stompConnect would put in the right one.
    c.send("CONNECT", {{"accept-version", "1.2"}, {"Authorization", "Bearer wrong"}});
    ASSERT_TRUE(c.waitFor("ERROR"));
    EXPECT_EQ(c.frames.back().headers.value("message"), "Unauthorized");
    EXPECT_TRUE(waitUntil([&] { return c.closed; }));
  }
  struct Case {
    QString accept;
    QString version;
  };
  // The highest version offered wins: "1.0,1.1" gives 1.1. The empty case sends no accept-version
  // header and falls back to 1.0.
  for (const Case& tc : {Case{"1.0,1.1,1.2", "1.2"}, Case{"1.0,1.1", "1.1"}, Case{"", "1.0"}}) {
    SCOPED_TRACE(tc.accept.toStdString());
    RawClient c(ex->hostPort());
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.stompConnect(tc.accept));
    EXPECT_EQ(c.frames.back().headers.value("version"), tc.version);
    // The exchange states its own heart-beat values although the client sent "0,0".
    EXPECT_EQ(c.frames.back().headers.value("heart-beat"), "5000,5000");
  }
  RawClient early(ex->hostPort());
  ASSERT_TRUE(early.open());
  // A frame other than CONNECT on a session that has not connected is answered with an ERROR.
  early.send("SUBSCRIBE", {{"destination", "/topic/x"}, {"id", "1"}});
  ASSERT_TRUE(early.waitFor("ERROR"));
}

TEST_F(StompServerTest, ClientTagRoutingAndReplies) {
  std::vector<std::pair<QString, QByteArray>> seenByHandler;
  ex->handlers().add(Channel::Request, 9, [&](RequestContext& ctx, const Request& r) {
    // The request frames carry only the tag, so the login name must have been remembered from the
    // handshake that issued it.
    seenByHandler.emplace_back(ctx.loginId(), r.package);
    ctx.reply(Channel::Request, package(9, "answer"));
  });
  std::vector<quint16> unhandled;
  auto sub = ex->stomp().unhandledRequest.listen([&](const Session*, const Request& r) { unhandled.push_back(r.packageId); });

  RawClient a(ex->hostPort()), b(ex->hostPort());
  ASSERT_TRUE(a.open() && b.open() && a.stompConnect() && b.stompConnect());
  const QString tagA = a.handshake("alice");
  const QString tagB = b.handshake("bob");
  ASSERT_FALSE(tagA.isEmpty());
  // Both clients ask through the same connect topic, c1, yet each session must get a tag of its
  // own.
  EXPECT_NE(tagA, tagB);
  EXPECT_EQ(a.frames.back().headers.value("content-type"), "text/plain");

  a.send("SUBSCRIBE", {{"destination", "/topic/REQUEST/" + tagA}, {"id", "sub-1"}});
  a.send("SEND", {{"destination", "/app/REQUEST/" + tagA}}, package(9, "q"));
  ASSERT_TRUE(a.waitFor("MESSAGE"));
  // This reference holds only until another frame is appended to the list, so it is read before
  // the next wait.
  const StompFrame& reply = a.frames.back();
  EXPECT_EQ(reply.headers.value("subscription"), "sub-1");
  EXPECT_EQ(reply.headers.value("content-type"), "application/octet-stream");
  EXPECT_EQ(reply.binaryBody, package(9, "answer"));
  ASSERT_EQ(seenByHandler.size(), 1u);
  EXPECT_EQ(seenByHandler[0].first, "alice");
  EXPECT_EQ(seenByHandler[0].second, package(9, "q"));

  // JSON form.
  ex->faults().replyForm = ReplyForm::JsonBase64;
  // The handler and the request are the same as before; only the form of the reply changes. It now
  // comes as text, so it is read from body and not from binaryBody, with the whole package in
  // Base64.
  a.send("SEND", {{"destination", "/app/REQUEST/" + tagA}}, package(9, "q"));
  ASSERT_TRUE(a.waitFor("MESSAGE"));
  EXPECT_EQ(a.frames.back().headers.value("content-type"), "application/json");
  EXPECT_EQ(a.frames.back().body, R"({"payload":")" + QString::fromLatin1(package(9, "answer").toBase64()) + R"("})");

  // An enciphered order request reaches its handler deciphered.
  std::optional<Request> orderRequest;
  ex->handlers().add(Channel::Order, 129, [&](RequestContext&, const Request& r) { orderRequest = r; });
  const QByteArray sealed = EncoderMessage::buildEncryptedPackage(129, "order body");
  a.send("SEND", {{"destination", "/app/ORDER/" + tagA}}, sealed);
  ASSERT_TRUE(waitUntil([&] { return orderRequest.has_value(); }));
  // The handler gets both forms: raw is the package exactly as sent, package the deciphered one.
  // The body begins at byte 18, and only its start is compared.
  EXPECT_EQ(orderRequest->raw, sealed);
  EXPECT_TRUE(orderRequest->package.mid(18).startsWith("order body"));
  EXPECT_EQ(orderRequest->packageId, 129);

  // Unknown ids reach no handler; malformed packages and other tags are dropped.
  a.send("SEND", {{"destination", "/app/ORDER/" + tagA}}, package(200));
  a.send("SEND", {{"destination", "/app/REQUEST/" + tagA}}, QByteArray("short"));
  QByteArray badMagic = package(9, "q");
  // One flipped bit in the first byte; the length and the rest of the package stay valid.
  badMagic[0] = char(badMagic[0] ^ 1);
  a.send("SEND", {{"destination", "/app/REQUEST/" + tagA}}, badMagic);
  // This package is well formed, so the only ground for dropping it is that the tag belongs to the
  // other session.
  b.send("SEND", {{"destination", "/app/REQUEST/" + tagA}}, package(9, "forged"));
  ASSERT_TRUE(waitUntil([&] { return unhandled.size() == 1; }));
  // Dropped frames bring no answer to wait for, so some time is given for a wrong delivery to show
  // up before the counts are checked.
  spin(100);
  EXPECT_EQ(unhandled, std::vector<quint16>{200});
  // The two are the binary and the JSON request above; none of the dropped packages added a third.
  EXPECT_EQ(seenByHandler.size(), 2u);

  // Nobody may listen on another session's reply topic.
  b.send("SUBSCRIBE", {{"destination", "/topic/ORDER/" + tagA}, {"id", "x"}});
  ASSERT_TRUE(b.waitFor("ERROR"));
  EXPECT_TRUE(waitUntil([&] { return b.closed; }));
}

TEST_F(StompServerTest, UnsubscribeByIdAndByDestinationAndReceipts) {
  RawClient c(ex->hostPort());
  ASSERT_TRUE(c.open() && c.stompConnect());
  const QString rt = "/topic/REALTIME/QT.BBCA.RG";
  c.send("SUBSCRIBE", {{"destination", rt}, {"id", "s1"}});
  // Only the second SUBSCRIBE asks for a receipt. Frames of a session are handled in order, so its
  // arrival means both are registered and the count can be read without polling.
  c.send("SUBSCRIBE", {{"destination", rt}, {"id", "s2"}, {"receipt", "r-1"}});
  ASSERT_TRUE(c.waitFor("RECEIPT"));
  EXPECT_EQ(c.frames.back().headers.value("receipt-id"), "r-1");
  EXPECT_EQ(ex->stomp().subscriberCount(rt), 2);
  // Each session's real-time keys with their counts; reply topics are not keys.
  c.send("SUBSCRIBE", {{"destination", "/topic/REALTIME/ID.LQ45"}, {"id", "s9"}, {"receipt", "r-2"}});
  ASSERT_TRUE(c.waitFor("RECEIPT"));
  ASSERT_EQ(ex->stomp().sessions().size(), 1u);
  // A key is the destination without its "/topic/REALTIME/" prefix. Two subscriptions of one
  // session to the same key count as two.
  EXPECT_EQ(ex->stomp().sessions().front()->realtimeKeys(),
            (std::map<QString, int>{{"ID.LQ45", 1}, {"QT.BBCA.RG", 2}}));
  c.send("UNSUBSCRIBE", {{"id", "s9"}});

  ex->pushRealtime("QT.BBCA.RG", package(1, "x"));
  ASSERT_TRUE(waitUntil([&] { return c.frames.size() == 5; }));  // CONNECTED, 2 RECEIPTs, a MESSAGE per subscription

  c.send("UNSUBSCRIBE", {{"id", "s1"}});
  ASSERT_TRUE(waitUntil([&] { return ex->stomp().subscriberCount(rt) == 1; }));
  c.send("SUBSCRIBE", {{"destination", rt}, {"id", "s3"}});
  // Without an id the frame removes every subscription of this session to the destination. Here s2
  // and s3 are left, so the count goes from 2 straight to 0.
  c.send("UNSUBSCRIBE", {{"destination", rt}});
  ASSERT_TRUE(waitUntil([&] { return ex->stomp().subscriberCount(rt) == 0; }));

  // The receipt must go out before the exchange closes the socket, or the client could not tell a
  // clean end from a lost connection.
  c.send("DISCONNECT", {{"receipt", "bye"}});
  ASSERT_TRUE(c.waitFor("RECEIPT"));
  EXPECT_EQ(c.frames.back().headers.value("receipt-id"), "bye");
  EXPECT_TRUE(waitUntil([&] { return c.closed; }));
}

TEST_F(StompServerTest, FaultSwitches) {
  RawClient c(ex->hostPort());
  ASSERT_TRUE(c.open());
  // A delay of -1 holds CONNECTED back. The frame is sent by hand because stompConnect would sit
  // through its full 3000 ms wait.
  ex->faults().connectedDelayMs = -1;
  c.send("CONNECT", {{"Authorization", "Bearer " + AppEnv::value(Setting::StompToken).value_or(QString())}});
  EXPECT_FALSE(c.waitFor("CONNECTED", 300));

  ex->faults().connectedDelayMs = 100;
  RawClient d(ex->hostPort());
  ASSERT_TRUE(d.open() && d.stompConnect());
  ex->faults().emptyClientTag = true;
  EXPECT_EQ(d.handshake("x"), "");
  ex->faults().emptyClientTag = false;

  ex->faults().silent = true;
  // This client is still subscribed to the connect topic, so without the switch the frame would
  // bring another tag. The earlier tag message is already seen and cannot satisfy the wait.
  d.send("SEND", {{"destination", "/app/connect/c1"}});
  EXPECT_FALSE(d.waitFor("MESSAGE", 300));
  ex->faults().silent = false;

  ex->dropSockets();
  EXPECT_TRUE(waitUntil([&] { return c.closed && d.closed; }));
}

TEST_F(StompServerTest, HeldOrderRepliesComeLateInTheirOrder) {
  // Both handlers share this counter, and a reply gets its number when the handler runs, not when
  // it is delivered. The bodies therefore show the order of asking even when the replies arrive in
  // another.
  int asked = 0;
  for (quint16 id : {12, 13})
    ex->handlers().add(Channel::Order, id, [&asked, id](RequestContext& ctx, const Request&) {
      ctx.reply(Channel::Order, package(id, QByteArray::number(++asked)));
    });
  RawClient c(ex->hostPort());
  ASSERT_TRUE(c.open() && c.stompConnect());
  const QString tag = c.handshake("alice");
  c.send("SUBSCRIBE", {{"destination", "/topic/ORDER/" + tag}, {"id", "o"}});
  auto replies = [&] {
    // The tag from the handshake is a MESSAGE too, but it has a text body, so the check for a
    // binary one leaves it out.
    std::vector<QByteArray> out;
    for (const StompFrame& f : c.frames)
      if (f.command == "MESSAGE" && f.binaryBody) out.push_back(*f.binaryBody);
    return out;
  };

  // Package 12's replies wait; 13's and the request channel's pass.
  ex->faults().heldOrderReplies = {12};
  c.send("SEND", {{"destination", "/app/ORDER/" + tag}}, package(12));
  c.send("SEND", {{"destination", "/app/ORDER/" + tag}}, package(13));
  c.send("SEND", {{"destination", "/app/ORDER/" + tag}}, package(12));
  ASSERT_TRUE(waitUntil([&] { return replies().size() == 1; }));
  // The three requests are numbered 1, 2 and 3. Replies 1 and 3 belong to package 12 and are held,
  // so number 2 arrives first.
  EXPECT_EQ(replies()[0], package(13, "2"));
  ASSERT_TRUE(waitUntil([&] { return ex->stomp().heldCount() == 2; }));
  spin(100);
  EXPECT_EQ(replies().size(), 1u);

  // The oldest first, then the rest; later replies no longer wait.
  ex->stomp().releaseHeld(1);
  ASSERT_TRUE(waitUntil([&] { return replies().size() == 2; }));
  EXPECT_EQ(replies()[1], package(12, "1"));
  // Releasing does not switch the holding off, so the set is cleared first; otherwise the fourth
  // request would be held as well. Reply 3 is released before that request is sent, which keeps it
  // ahead of 4.
  ex->faults().heldOrderReplies.clear();
  ex->stomp().releaseHeld();
  c.send("SEND", {{"destination", "/app/ORDER/" + tag}}, package(12));
  ASSERT_TRUE(waitUntil([&] { return replies().size() == 4; }));
  EXPECT_EQ(replies()[2], package(12, "3"));
  EXPECT_EQ(replies()[3], package(12, "4"));
  EXPECT_EQ(ex->stomp().heldCount(), 0u);
}

}  // namespace
}  // namespace tiller::exchange
