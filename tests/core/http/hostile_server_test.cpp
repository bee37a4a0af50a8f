// The HTTP client against a server of its own that misbehaves: redirects to
// another host, bodies without end, replies that stop or drip.
#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/http/api_http_client.h"
#include "core/http/update_app_repository.h"
#include "support/hostile_http_server.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <optional>

namespace tiller {
namespace {

using test::HostileHttpServer;
using test::waitUntil;

const QString kListPath = QStringLiteral("auto-update/get-list-hash-binary-file");
const QString kFilePath = QStringLiteral("auto-update/get-binary-file");
const QString kReceiveTimeout = QStringLiteral("Receive timeout in connection with API server");
const QString kRefusedRedirect =
    QStringLiteral("The API server redirected the request to another host; it was not sent there");
const QString kTruncated = QStringLiteral("The reply of the API server ended before it was complete");
const QString kRedirectLoop = QStringLiteral("The API server redirected the request in a loop");

class HostileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AppEnv::isLoaded()) {
      QString error;
      ASSERT_TRUE(AppEnv::init(&error)) << error.toStdString();
    }
    token = AppEnv::valueOr(Setting::HttpToken, {}).toUtf8();
    ASSERT_FALSE(token.isEmpty());
    ServiceAddress::rest = server.hostPort();
  }
  void TearDown() override { ServiceAddress::rest.clear(); }

  // Sends a list request (file empty) or a file request and waits for its
  // end. The client's own limits and time-outs end every call; the default
  // wait is only there to name a hang. A fixed few seconds were not enough
  // for 16 MB on a loaded machine, although the call was ending correctly.
  static constexpr int kUntilTheEndMs = 120000;
  Result<QByteArray> call(const QString& file = {}, qint64 maxBytes = ApiRequest::kMaxJsonReply,
                          ApiHttpClient::Sink sink = {}, int waitMs = kUntilTheEndMs) {
    std::optional<Result<QByteArray>> out;
    ApiRequest request;
    request.path = file.isEmpty() ? kListPath : kFilePath;
    if (!file.isEmpty()) request.query = {{QStringLiteral("fileName"), file}};
    request.maxBytes = maxBytes;
    client.send(request, nullptr, [&](const Result<QByteArray>& r) { out = r; }, {}, std::move(sink));
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, waitMs)) << "no end";
    return out.value_or(Result<QByteArray>(Failed{"no end"}));
  }

  HostileHttpServer server;
  ApiHttpClient client;
  QByteArray token;
};

TEST_F(HostileServerTest, TheTokenNeverFollowsARedirectToAnotherHost) {
  HostileHttpServer other(HostileHttpServer::reply(200, R"({"data":[]})"));
  for (const QString& file : {QString(), QStringLiteral("tiller")}) {
    server.setBehaviour(HostileHttpServer::redirect(
        QStringLiteral("http://127.0.0.1:%1/%2").arg(other.port()).arg(file.isEmpty() ? kListPath : kFilePath).toUtf8()));
    const auto r = call(file);
    EXPECT_FALSE(r.isSuccess()) << file.toStdString();
    EXPECT_EQ(r.message(), kRefusedRedirect) << file.toStdString();
  }
  EXPECT_TRUE(other.requests().empty()) << "the other host was asked, with " << other.requests()[0].header("Authorization").toStdString();
  ASSERT_EQ(server.requests().size(), 2u);
  for (const auto& request : server.requests()) EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
}

TEST_F(HostileServerTest, ARedirectOnTheSameHostIsFollowed) {
  server.setBehaviour([&](QTcpSocket* s, const HostileHttpServer::Request& request) {
    if (request.path == kListPath)
      HostileHttpServer::redirect("/moved/list")(s, request);
    else
      HostileHttpServer::reply(200, R"({"data":[]})")(s, request);
  });
  const auto r = call();
  ASSERT_TRUE(r.isSuccess()) << r.message().toStdString();
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].path, "moved/list");
}

TEST_F(HostileServerTest, ABodyOverTheLimitIsCutOff) {
  const qint64 limit = 1024 * 1024;
  struct Case {
    const char* what;
    HostileHttpServer::Behaviour behaviour;
  };
  const Case cases[] = {
      {"no length, no end", server.endless()},
      {"announced longer than the limit",
       server.stall("Content-Type: application/octet-stream\r\nContent-Length: 2147483648\r\n")},
  };
  for (const Case& c : cases) {
    server.setBehaviour(c.behaviour);
    qint64 taken = 0;
    const auto r = call("tiller", limit, [&](const QByteArray& piece) {
      taken += piece.size();
      return QString();
    });
    EXPECT_EQ(r.message(), ApiHttpClient::tooLargeText(limit)) << c.what;
    EXPECT_EQ(r.message(), "The reply of the API server is larger than 1 MB");
    EXPECT_LE(taken, limit) << c.what;
  }
  // The endless one was stopped early, not read to the end of memory.
  EXPECT_LT(server.bodyBytesSent(), 64 * 1024 * 1024);
  // A JSON reply has its own limit.
  server.setBehaviour(server.endless());
  EXPECT_EQ(call().message(), ApiHttpClient::tooLargeText(ApiRequest::kMaxJsonReply));
}

// Once in tens of cuts the connection went on being read after the abort,
// hundreds of MB, and the next request waited for it until its connect
// time-out. Many cuts in a row, each followed by a request that must be
// answered well before that time-out.
TEST_F(HostileServerTest, ACutReplyDoesNotHoldUpTheNextRequest) {
  const qint64 limit = 1024 * 1024;
  for (int round = 0; round < 25; ++round) {
    const qint64 before = server.bodyBytesSent();
    server.setBehaviour(server.endless());
    EXPECT_EQ(call("tiller", limit, [](const QByteArray&) { return QString(); }).message(),
              ApiHttpClient::tooLargeText(limit))
        << round;
    server.setBehaviour(server.stall("Content-Type: application/octet-stream\r\nContent-Length: 2147483648\r\n"));
    EXPECT_EQ(call("tiller", limit, {}, 5000).message(), ApiHttpClient::tooLargeText(limit)) << round;
    EXPECT_LT(server.bodyBytesSent() - before, 32 * 1024 * 1024) << round;
  }
}

TEST_F(HostileServerTest, AFileGoesToTheSinkAsItArrivesNotIntoMemory) {
  client.receiveTimeOut = std::chrono::milliseconds(400);
  const QByteArray half(256 * 1024, 'a');
  server.setBehaviour(server.stall("Content-Type: application/octet-stream\r\nContent-Length: 524288\r\n", half));
  qint64 taken = 0;
  std::optional<Result<QByteArray>> out;
  ApiRequest request;
  request.path = kFilePath;
  request.maxBytes = 1024 * 1024;
  client.send(request, nullptr, [&](const Result<QByteArray>& r) { out = r; }, {}, [&](const QByteArray& piece) {
    taken += piece.size();
    return QString();
  });
  // Half of it has arrived and gone to the sink while the reply is still open.
  ASSERT_TRUE(waitUntil([&] { return taken == half.size(); }));
  EXPECT_FALSE(out.has_value());
  ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
  EXPECT_EQ(out->message(), kReceiveTimeout);

  // A whole reply through the sink leaves the body empty; the sink can stop it.
  server.setBehaviour(HostileHttpServer::reply(200, half, "application/octet-stream"));
  taken = 0;
  const auto whole = call("f", 1024 * 1024, [&](const QByteArray& piece) {
    taken += piece.size();
    return QString();
  });
  ASSERT_TRUE(whole.isSuccess()) << whole.message().toStdString();
  EXPECT_TRUE(whole.value()->isEmpty());
  EXPECT_EQ(taken, half.size());
  EXPECT_EQ(call("f", 1024 * 1024, [](const QByteArray&) { return QStringLiteral("Disk full"); }).message(), "Disk full");
}

// Qt's network thread reads as fast as the server sends; what it has read
// and this loop has not yet taken stays in memory. A sink slower than the
// link (64 MB/s, a slow disk) against an endless body at full local speed:
// what was sent but not yet taken stays within the socket buffers of the
// system and the client's small read buffer, however long it runs.
TEST_F(HostileServerTest, AnEndlessBodyAtFullSpeedIsHeldBackNotBuffered) {
  server.setBehaviour(server.endless());
  const qint64 enough = 96 * 1024 * 1024;
  const qint64 allowed = 24 * 1024 * 1024;  // the system's socket buffers (a few MiB here) and ours
  qint64 taken = 0;
  qint64 mostHeld = 0;
  const auto r = call("tiller", 512 * 1024 * 1024, [&](const QByteArray& piece) {
    QThread::usleep(static_cast<unsigned long>(piece.size() / 64));  // 64 bytes a microsecond
    taken += piece.size();
    mostHeld = std::max(mostHeld, server.bodyBytesSent() - taken);
    if (mostHeld > allowed) return QStringLiteral("held %1 bytes").arg(mostHeld);  // ends a run that would fill memory
    return taken >= enough ? QStringLiteral("enough") : QString();
  });
  EXPECT_EQ(r.message(), "enough");
  EXPECT_LE(mostHeld, allowed);
}

// A body that stops short of its length, a redirect to another host and
// redirects in a loop each say what happened, not "refused" or "went wrong".
TEST_F(HostileServerTest, ATruncatedBodyAndARefusedRedirectSayWhatHappened) {
  struct Case {
    const char* what;
    HostileHttpServer::Behaviour behaviour;
    QString file;
    QString message;
  };
  const auto truncated = [](const QByteArray& type) {
    return [type](QTcpSocket* s, const HostileHttpServer::Request&) {
      s->write(HostileHttpServer::head(200, "OK", "Content-Type: " + type + "\r\nContent-Length: 100000\r\n") +
               QByteArray(5000, 'x'));
      s->disconnectFromHost();
    };
  };
  HostileHttpServer other(HostileHttpServer::reply(200, R"({"data":[]})"));
  const QByteArray elsewhere = QStringLiteral("http://localhost:%1/x").arg(other.port()).toUtf8();
  const Case cases[] = {
      {"list cut short", truncated("application/json"), {}, kTruncated},
      {"file cut short", truncated("application/octet-stream"), "tiller", kTruncated},
      {"list sent to another host", HostileHttpServer::redirect(elsewhere), {}, kRefusedRedirect},
      {"file sent to another port", HostileHttpServer::redirect(
           QStringLiteral("http://127.0.0.1:%1/x").arg(other.port()).toUtf8()), "tiller", kRefusedRedirect},
      {"list sent round in a loop", HostileHttpServer::redirect("/" + kListPath.toUtf8()), {}, kRedirectLoop},
      {"file sent between two places", [](QTcpSocket* s, const HostileHttpServer::Request& r) {
         HostileHttpServer::redirect(r.path == "there" ? "/back" : "/there")(s, r);
       }, "tiller", kRedirectLoop},
  };
  for (const Case& c : cases) {
    server.setBehaviour(c.behaviour);
    const auto r = call(c.file, 1024 * 1024, {}, 10000);
    EXPECT_FALSE(r.isSuccess()) << c.what;
    EXPECT_EQ(r.message(), c.message) << c.what;
  }
  EXPECT_TRUE(other.requests().empty());
}

TEST_F(HostileServerTest, AReplyThatStopsOrDripsEndsWithTheReceiveTimeout) {
  client.receiveTimeOut = std::chrono::milliseconds(300);
  struct Case {
    const char* what;
    QString file;
    HostileHttpServer::Behaviour behaviour;
  };
  const Case cases[] = {
      {"list: headers, then nothing", {}, server.stall("Content-Type: application/json\r\nContent-Length: 100\r\n")},
      {"list: a drip", {}, server.drip("Content-Type: application/json\r\nContent-Length: 100000\r\n", 20)},
      {"file: part of it, then nothing", "tiller",
       server.stall("Content-Type: application/octet-stream\r\nContent-Length: 100000\r\n", QByteArray(5000, 'x'))},
      {"file: a drip without length", "tiller", server.drip("Content-Type: application/octet-stream\r\n", 20)},
  };
  for (const Case& c : cases) {
    server.setBehaviour(c.behaviour);
    const auto r = call(c.file, 1024 * 1024, {}, 5000);
    EXPECT_EQ(r.message(), kReceiveTimeout) << c.what;
  }
}

TEST_F(HostileServerTest, ASlowButSteadyReplyIsNotCut) {
  // The server's pieces come from this thread's event loop too: a time-out
  // well above a busy machine's pauses of it, and ten pieces to each.
  client.receiveTimeOut = std::chrono::milliseconds(1000);
  // 8 KiB every 100 ms: slow, never stalled.
  const int pieces = 12;
  server.setBehaviour([&](QTcpSocket* s, const HostileHttpServer::Request&) {
    s->write(HostileHttpServer::head(200, "OK", "Content-Type: application/octet-stream\r\nContent-Length: " +
                                                    QByteArray::number(pieces * 8192) + "\r\n"));
    auto* timer = new QTimer(s);
    auto left = std::make_shared<int>(pieces);
    QObject::connect(timer, &QTimer::timeout, s, [s, timer, left] {
      s->write(QByteArray(8192, 'y'));
      if (--*left == 0) timer->stop();
    });
    timer->start(100);
  });
  const auto r = call("tiller", 1024 * 1024);
  ASSERT_TRUE(r.isSuccess()) << r.message().toStdString();
  EXPECT_EQ(r.value()->size(), pieces * 8192);
}

}  // namespace
}  // namespace tiller
