/*
 * Drives the HTTP client and its repositories through a live Qt event loop, against the test
 * exchange's HTTP service and against local sockets that refuse, hang or answer late. A test
 * points the global ServiceAddress::rest at a server, sends through sendForm() or fileList(),
 * which wait until the callback has filled an optional, and then compares the message text or the
 * value. The address, the time-out in GlobalVariables and the AppEnv settings are process-wide, so
 * whatever a test changes there has to be put back before the next one runs. The last test needs
 * no server and checks only how a setting becomes a timer interval.
 */
#include "core/http/api_http_client.h"
#include "core/base/app_env.h"
#include "core/http/api_http_exceptions.h"
#include "core/http/forget_password_repository.h"
#include "core/http/update_app_repository.h"
#include "support/live_exchange.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace tiller {
namespace {

using test::waitUntil;

// Doubles as the selector in sendForm() and as the key for scripted replies, so it must equal the
// path that ForgetPasswordRepository::send() requests.
const QString kPasswordPath = QStringLiteral("online/forget-password-online-user");
const QString kListPath = QStringLiteral("auto-update/get-list-hash-binary-file");

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
  // Port 0 lets the system pick a free port. The number is read before close(), because a
  // QTcpServer that no longer listens reports port 0.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

// A listener whose accept queue is full and never drained: a further
// connection attempt hangs without an answer, like a host that does not reply.
class Blackhole {
 public:
  Blackhole() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so sin_port is 0 and the bind picks a free port; getsockname() then writes
    // the real one back into the same struct, which the filler connections below use as their
    // target.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 0);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // On Linux a backlog of 0 still admits one connection, so three attempts are more than the
    // queue takes. The sockets are non-blocking because a blocking connect() to the full queue
    // would hang the constructor itself.
    for (int i = 0; i < 3; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(c);
    }
    // Gives the fillers time to occupy the queue before a test makes its own connection.
    test::spin(100);
  }
  // The descriptors are plain ints that nothing else closes. A test must keep the object alive
  // until its request has ended, or the port starts refusing instead of hanging.
  ~Blackhole() {
    for (int c : fillers_) ::close(c);
    ::close(listener_);
  }
  quint16 port() const { return port_; }

 private:
  int listener_ = -1;
  quint16 port_ = 0;
  std::vector<int> fillers_;
};

class ApiHttpTest : public test::LiveExchange {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the next line already reads the port from exchange.
    LiveExchange::SetUp();
    ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(exchange->httpPort());
    NotificationPopup::clearRecorded();
  }
  void TearDown() override {
    // Two tests shorten this global to 300 and 200 ms; without the reset the short value would
    // carry over into later tests.
    GlobalVariables::apiTimeOut = std::chrono::milliseconds(15000);
    LiveExchange::TearDown();
  }

  // Sends a form and waits for its result.
  Result<QString> sendForm(const QString& path, const QJsonObject& form) {
    // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer that
    // reports a failure. The callback writes to this local by reference, so the function has to
    // wait before it returns.
    std::optional<Result<QString>> out;
    ForgetPasswordRepository repo(&client);
    const auto done = [&](const Result<QString>& r) { out = r; };
    // The path only selects the repository method and is not passed on. The match on "PIN" is
    // case-sensitive, and a path that fits neither test goes to sendAskME().
    if (path == kPasswordPath)
      repo.send(form, nullptr, done);
    else if (path.contains("PIN"))
      repo.sendForgetPIN(form, nullptr, done);
    else
      repo.sendAskME(form, nullptr, done);
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    // EXPECT_TRUE does not leave the function, so a wait that ran out gets here with an empty
    // optional; value_or() turns that into a failed result instead of reading a missing value.
    return out.value_or(Result<QString>(Failed{"no answer"}));
  }
  Result<UpdateAppRepository::FileList> fileList() {
    std::optional<Result<UpdateAppRepository::FileList>> out;
    // The temporary repository is destroyed at the end of this statement while the answer is
    // awaited on the next one, so the request must depend only on client and on the callback.
    UpdateAppRepository(&client).getAppFileHashKey(nullptr, [&](const auto& r) { out = r; });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    return out.value_or(Result<UpdateAppRepository::FileList>(Failed{"no answer"}));
  }

  // Constructed before SetUp() runs, while tests change ServiceAddress::rest and apiTimeOut later
  // still; the tests therefore rely on both being read when a request is sent.
  ApiHttpClient client;
};

// Each status gives a fixed text, and a non-empty string under "message" is appended after " - ".
// For example 503 with "maintenance" gives "Something went wrong - maintenance", while an empty,
// numeric or non-JSON message leaves the fixed text alone. 418 stands for a status without a text
// of its own.
TEST_F(ApiHttpTest, StatusTextsOfBadReplies) {
  struct Case {
    int status;
    QByteArray body;
    QString text;
  };
  const Case cases[] = {
      {400, "", "Error 400 : Bad request"},
      {401, R"({"message":"Session expired"})", "Error 401 : Unauthorized - Session expired"},
      {403, "", "Error 403 : Forbidden"},
      {404, "", "Error 404 : Address not found"},
      {409, "", "Error 409 : Conflict"},
      {409, R"({"message":"Already requested today"})", "Error 409 : Conflict - Already requested today"},
      {409, R"({"message":""})", "Error 409 : Conflict"},
      {409, R"({"message":42})", "Error 409 : Conflict"},  // not a text: absent
      {409, "<html>busy</html>", "Error 409 : Conflict"},
      {422, "", "Email has already been taken"},
      {422, R"({"message":"use another"})", "Email has already been taken - use another"},
      {500, "", "Error 500 : Internal server error"},
      {502, "", "Error 502 : Bad gateway"},
      {503, R"({"message":"maintenance"})", "Something went wrong - maintenance"},
      {503, "", "Something went wrong"},
      {418, "", "Something went wrong"},
  };
  for (const Case& c : cases) {
    // The scripted reply takes the place of the service's own check of the form, so the address
    // "x" sent below has no influence on the result.
    exchange->httpService().answerWith(kPasswordPath, c.status, c.body);
    const auto r = sendForm(kPasswordPath, {{"LoginId", "ANDI"}, {"Email", "x"}});
    EXPECT_FALSE(r.isSuccess()) << c.status;
    EXPECT_EQ(r.message(), c.text) << c.status << " " << c.body.toStdString();
  }
}

TEST_F(ApiHttpTest, FailureKindsGiveTheirTexts) {
  using E = QNetworkReply::NetworkError;
  // The same detail, ": broken frame", is passed for every row but shows up only in the text for
  // Other. It is appended as it stands, which is why it brings its own colon.
  const struct {
    E error;
    HttpFailure kind;
    QString text;
  } cases[] = {
      {E::ConnectionRefusedError, HttpFailure::ConnectionError, "The server refused the network connection"},
      {E::RemoteHostClosedError, HttpFailure::ConnectionError, "The server refused the network connection"},
      {E::OperationCanceledError, HttpFailure::Cancelled, "Request to API server was cancelled"},
      {E::SslHandshakeFailedError, HttpFailure::BadCertificate, "Something went wrong"},
      {E::HostNotFoundError, HttpFailure::SocketError, "Check your internet connection"},
      {E::ProtocolFailure, HttpFailure::Other, "Unexpected error occurred: broken frame"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApiHttpExceptions::classify(c.error, 0), c.kind) << int(c.error);
    EXPECT_EQ(ApiHttpExceptions::message(c.kind, 0, {}, ": broken frame"), c.text) << int(c.error);
  }
  // These kinds are passed to message() directly, as the table above has no network error that
  // leads to them.
  EXPECT_EQ(ApiHttpExceptions::message(HttpFailure::ConnectTimeout), "Connection timeout with API server");
  EXPECT_EQ(ApiHttpExceptions::message(HttpFailure::SendTimeout), "Send timeout in connection with API server");
  EXPECT_EQ(ApiHttpExceptions::message(HttpFailure::ReceiveTimeout), "Receive timeout in connection with API server");
}

TEST_F(ApiHttpTest, UnreachableHostIsRefused) {
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(closedPort());
  const auto r = fileList();
  EXPECT_EQ(r.message(), "The server refused the network connection");
}

TEST_F(ApiHttpTest, HostThatNeverAnswersTimesOutOnConnect) {
  // Declared before the request and destroyed after it, so the queue stays full for the whole
  // wait.
  Blackhole hole;
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(hole.port());
  GlobalVariables::apiTimeOut = std::chrono::milliseconds(300);
  const auto r = fileList();
  EXPECT_EQ(r.message(), "Connection timeout with API server");
}

TEST_F(ApiHttpTest, SlowBodyAfterTheHeadersIsNotAConnectTimeout) {
  // Headers at once, the body after the connect time-out has passed.
  QTcpServer slow;
  ASSERT_TRUE(slow.listen(QHostAddress::LocalHost, 0));
  // The server and, further in, the socket serve as context objects, so neither handler nor the
  // delayed write can run once its object is gone.
  QObject::connect(&slow, &QTcpServer::newConnection, &slow, [&] {
    QTcpSocket* s = slow.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
      s->readAll();
      // The announced length of 11 is exactly that of {"data":[]}, sent later. A different number
      // would make the body look cut short or leave it with surplus bytes.
      s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\nConnection: close\r\n\r\n");
      QTimer::singleShot(500, s, [s] {
        s->write("{\"data\":[]}");
        s->disconnectFromHost();
      });
    });
  });
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(slow.serverPort());
  // 200 ms is well below the 500 ms delay of the body. If the connect time-out went on counting
  // after the headers, this request would fail.
  GlobalVariables::apiTimeOut = std::chrono::milliseconds(200);
  const auto r = fileList();
  ASSERT_TRUE(r.isSuccess()) << r.message().toStdString();
  EXPECT_TRUE(r.value()->empty());
}

TEST_F(ApiHttpTest, WrongBearerTokenIsUnauthorized) {
  const QString good = AppEnv::valueOr(Setting::HttpToken, {});
  AppEnv::initFromText(QStringLiteral("HTTP_TOKEN=not-the-token\n"));
  const auto r = fileList();
  QString error;
  // The real settings are loaded again before anything is checked, so a failing check cannot leave
  // the wrong token behind for later tests. The assertion that follows confirms that the reload
  // worked.
  AppEnv::init(&error);
  ASSERT_EQ(AppEnv::valueOr(Setting::HttpToken, {}), good);
  EXPECT_EQ(r.message(), "Error 401 : Unauthorized - Invalid bearer token");
}

TEST_F(ApiHttpTest, RepliesThatAreNotJsonObjectsGiveAClearError) {
  // All three arrive with status 200, so only the body can cause the error: HTML, valid JSON that
  // is an array rather than an object, and nothing at all.
  for (const QByteArray& body : {QByteArray("<html>ok</html>"), QByteArray("[1,2]"), QByteArray("")}) {
    exchange->httpService().answerWith(kPasswordPath, 200, body);
    EXPECT_EQ(sendForm(kPasswordPath, {}).message(), ApiHttpExceptions::kNotJson) << body.toStdString();
  }
  // From here on the reply is a JSON object but "data" has the wrong type, an object where text is
  // expected and text where a list is expected. That gives a different message from a body that is
  // no JSON object.
  exchange->httpService().answerWith(kPasswordPath, 200, R"({"data":{"nested":1}})");
  EXPECT_EQ(sendForm(kPasswordPath, {}).message(), ApiHttpBase::kUnexpectedReply);
  exchange->httpService().answerWith(kListPath, 200, R"({"data":"files"})");
  EXPECT_EQ(fileList().message(), ApiHttpBase::kUnexpectedReply);
}

// A missing or null "data" counts as success, unlike one of the wrong type: the form falls back to
// a fixed text and the list to an empty one.
TEST_F(ApiHttpTest, RepliesWithoutDataHaveTheirDefaults) {
  exchange->httpService().answerWith(kPasswordPath, 200, "{}");
  const auto form = sendForm(kPasswordPath, {});
  ASSERT_TRUE(form.isSuccess());
  EXPECT_EQ(*form.value(), "No data available");
  exchange->httpService().answerWith(kListPath, 200, R"({"data":null})");
  const auto list = fileList();
  ASSERT_TRUE(list.isSuccess());
  EXPECT_TRUE(list.value()->empty());
}

TEST_F(ApiHttpTest, EveryRequestIsLoggedWithoutItsToken) {
  WLog::reset();
  std::optional<Result<QByteArray>> out;
  // The space, the slash and above all the "&" test the query encoding, since a bare "&" would end
  // the parameter after "a". The log is expected to show the name unencoded.
  UpdateAppRepository(&client).getAppFile("sub dir/a&b.txt", 1024, nullptr, {}, {}, [&](const auto& r) { out = r; });
  ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
  EXPECT_EQ(out->message(), "Error 404 : Address not found - File not found");
  EXPECT_EQ(exchange->httpService().fileRequests(), QStringList{"sub dir/a&b.txt"});  // the name arrives whole
  const QString expected = QStringLiteral("GET :: http://127.0.0.1:%1/auto-update/get-binary-file :: parameter {fileName: sub dir/a&b.txt}")
                               .arg(exchange->httpPort());
  bool found = false;
  for (const QString& line : WLog::lines()) {
    // Checked on every line and not just on the matching one, because the token must not leak
    // through some other log entry either.
    EXPECT_FALSE(line.contains(AppEnv::valueOr(Setting::HttpToken, {})));
    found = found || (line.startsWith("CONNECTION,INFO,") && line.contains(expected));
  }
  EXPECT_TRUE(found) << WLog::lines().join('\n').toStdString();
}

TEST_F(ApiHttpTest, CallerThatIsGoneGetsNoAnswer) {
  auto context = std::make_unique<QObject>();
  bool called = false;
  UpdateAppRepository(&client).getAppFileHashKey(context.get(), [&](const auto&) { called = true; });
  // The context dies before the event loop runs again, so the reply can only arrive after its
  // caller has gone.
  context.reset();
  // The absence of a call cannot be waited for, so a fixed time is allowed in which the reply
  // could have come.
  test::spin(300);
  EXPECT_FALSE(called);
}

TEST_F(ApiHttpTest, BaseAddressFollowsTheServerWhenNoServiceAddressIsSet) {
  ServiceAddress::rest.clear();
  // Only the host name is taken from here. The 8088 is dropped, and the port comes from the
  // HttpPort setting or, without one, is 9001.
  currentHost() = QStringLiteral("broker.example:8088");
  EXPECT_EQ(ApiHttpClient::baseAddress(),
            "http://broker.example:" + AppEnv::valueOr(Setting::HttpPort, "9001") + "/");
  ServiceAddress::setHost("other.example");
  EXPECT_TRUE(ApiHttpClient::baseAddress().startsWith("http://other.example:"));
}

// --- the three forms against the exchange's users

TEST_F(ApiHttpTest, ForgottenPasswordForm) {
  // Login id and address are both written in another case than the registered ones may have, and
  // the form must still be accepted. The answer shows just the first letter of the mailbox name.
  auto ok = sendForm(kPasswordPath, {{"LoginId", "andi"}, {"Email", "Andi.Wijaya@mail.example.co.id"}});
  ASSERT_TRUE(ok.isSuccess()) << ok.message().toStdString();
  EXPECT_EQ(*ok.value(), "A link to reset your password has been sent to a***@mail.example.co.id");
  EXPECT_EQ(sendForm(kPasswordPath, {{"LoginId", "ANDI"}, {"Email", "someone@else.example"}}).message(),
            "Error 400 : Bad request - The email does not match the one registered for ANDI");
  EXPECT_EQ(sendForm(kPasswordPath, {{"LoginId", "NOBODY"}, {"Email", "a@b.c"}}).message(),
            "Error 404 : Address not found - Login id NOBODY is not registered");
  EXPECT_EQ(sendForm(kPasswordPath, {{"LoginId", "ANDI"}}).message(),
            "Error 400 : Bad request - LoginId and Email are required");
}

TEST_F(ApiHttpTest, ForgottenPinForm) {
  const QString path = QStringLiteral("online/forget-PIN-online-user");
  const QJsonObject good{{"LoginId", "SITI"},
                         {"Password", exchange->accounts().find("SITI")->password},
                         {"Email", "siti.rahmawati@mail.example.co.id"}};
  auto ok = sendForm(path, good);
  ASSERT_TRUE(ok.isSuccess()) << ok.message().toStdString();
  EXPECT_EQ(*ok.value(), "A new PIN has been sent to s***@mail.example.co.id");
  QJsonObject wrong = good;
  wrong["Password"] = "guess";
  EXPECT_EQ(sendForm(path, wrong).message(), "Error 403 : Forbidden - Wrong password");
}

TEST_F(ApiHttpTest, AskMeForm) {
  const QString path = QStringLiteral("online/ask-me");
  const QJsonObject form{{"LoginId", "ANDI"},       {"AccountId", "00A1001"}, {"AccountName", "Andi Wijaya"},
                         {"Subject", "Dividend"}, {"Note", "When is the BBCA dividend paid?"}};
  auto ok = sendForm(path, form);
  ASSERT_TRUE(ok.isSuccess()) << ok.message().toStdString();
  EXPECT_TRUE(ok.value()->contains("AM-00001"));
  // An ASSERT, because the next line indexes the first message and must not run on an empty list.
  ASSERT_EQ(exchange->httpService().askMeMessages().size(), 1u);
  EXPECT_EQ(exchange->httpService().askMeMessages()[0], form);
  QJsonObject foreign = form;
  foreign["AccountId"] = "00A2002";  // SITI's
  EXPECT_EQ(sendForm(path, foreign).message(), "Error 403 : Forbidden - Account 00A2002 does not belong to ANDI");
  QJsonObject noAccount = form;
  // An account is optional, so leaving both fields empty succeeds, whereas naming another user's
  // account is refused above.
  noAccount["AccountId"] = "";
  noAccount["AccountName"] = "";
  EXPECT_TRUE(sendForm(path, noAccount).isSuccess());
  QJsonObject noNote = form;
  // A single blank counts as missing, so the service must look beyond an empty string.
  noNote["Note"] = " ";
  EXPECT_EQ(sendForm(path, noNote).message(), "Error 400 : Bad request - Subject and Note are required");
}

// A receive time-out beyond what a timer holds (start-up refuses it, a client
// may still be made without that check) never turns the stall rule off.
TEST(ApiHttpReceiveTimeOut, EverySettingGivesATimerThatRuns) {
  struct Case {
    const char* setting;
    std::chrono::milliseconds interval;
  };
  // Settings are in seconds. 3000000 s would be 3,000,000,000 ms, above the 2,147,483,647 an int
  // holds, so it is capped at 2147483 whole seconds. 0.0001 s is a tenth of a millisecond and is
  // raised to 1 ms, as 0 would not do for a stall limit. Text that is no number gives 30 s.
  const Case cases[] = {
      {"3000000", std::chrono::milliseconds(2147483000)},
      {"1e20", std::chrono::milliseconds(2147483000)},
      {"0.0001", std::chrono::milliseconds(1)},
      {"12", std::chrono::milliseconds(12000)},
      {"none", std::chrono::milliseconds(30000)},
  };
  for (const Case& c : cases) {
    AppEnv::initFromText(QStringLiteral("HTTP_RECEIVE_TIMEOUT=") + QLatin1String(c.setting));
    // A new client for each case, created after the setting is loaded, because its receiveTimeOut
    // is already compared on the next line without any request.
    ApiHttpClient client;
    EXPECT_EQ(client.receiveTimeOut, c.interval) << c.setting;
    QTimer timer;
    timer.setInterval(client.receiveTimeOut);
    timer.start();
    EXPECT_TRUE(timer.isActive()) << c.setting;
  }
  // Removes the last test setting and loads the normal ones again for the tests that follow.
  AppEnv::clear();
  ASSERT_TRUE(AppEnv::init());
}

}  // namespace
}  // namespace tiller
