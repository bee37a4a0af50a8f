// The public-address echo against a server of its own that misbehaves: a body
// without end, an "address" far longer than any address, a scope no request
// can carry.
#include "core/base/global_variables.h"
#include "core/stomp/public_address.h"
#include "support/hostile_http_server.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <optional>

namespace tiller {
namespace {

using test::HostileHttpServer;

class PublicAddressTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalVariables::reset(); }
  void TearDown() override { GlobalVariables::reset(); }

  // Asks the server and waits for the answer; nothing when none came.
  std::optional<bool> ask(int waitMs = 10000) {
    std::optional<bool> taken;
    PublicAddress::request(QUrl(QStringLiteral("http://%1/").arg(server.hostPort())), [&](bool ok) { taken = ok; });
    test::waitUntil([&] { return taken.has_value(); }, waitMs);
    return taken;
  }
  // A 200 reply whose end is the end of the connection: no length announced.
  static HostileHttpServer::Behaviour untilClosed(const QByteArray& body) {
    return [body](QTcpSocket* s, const HostileHttpServer::Request&) {
      s->write(HostileHttpServer::head(200, "OK", "Content-Type: text/plain\r\nConnection: close\r\n") + body);
      s->disconnectFromHost();
    };
  }

  HostileHttpServer server;
};

TEST_F(PublicAddressTest, AddressesThatEveryOrderRequestCanCarry) {
  struct Case {
    QString text;
    bool taken;
  };
  const Case cases[] = {
      {"10.1.2.3", true},
      {"::1", true},
      {"fe80::1%eth0", true},
      {"", false},
      {"hello", false},
      // One byte per character on the wire: this scope would reach the server as another.
      {QStringLiteral("fe80::1%") + QChar(0x4E2D), false},
      {QStringLiteral("fe80::1%") + QString(300, QChar(u'a')), false},
      {QStringLiteral("fe80::1%") + QString(70000, QChar(u'a')), false},
  };
  for (const Case& c : cases) EXPECT_EQ(PublicAddress::isIpAddress(c.text), c.taken) << c.text.left(40).toStdString();
}

TEST_F(PublicAddressTest, AnEndlessReplyIsCutOffAndTheAddressKept) {
  server.setBehaviour(server.endless());
  const std::optional<bool> taken = ask();
  ASSERT_TRUE(taken.has_value()) << "the reply was read for ever";
  EXPECT_FALSE(*taken);
  EXPECT_EQ(GlobalVariables::ipV4(), GlobalVariables::kDefaultIpV4);
  // Whatever the system's socket buffers took in, not the stream.
  EXPECT_LT(server.bodyBytesSent(), 64 * 1024 * 1024);
}

TEST_F(PublicAddressTest, AReplyLongerThanItsBoundIsRefusedWithOrWithoutALength) {
  const QByteArray longScope = "fe80::1%" + QByteArray(70000, 'a');
  // Blanks around the address count: the bound is on the reply as it comes.
  const QByteArray atTheBound = "10.1.2.3\n" + QByteArray(PublicAddress::kMaxReplyBytes - 9, ' ');
  struct Case {
    const char* what;
    HostileHttpServer::Behaviour behaviour;
    bool taken;
    QString ip;
  };
  const Case cases[] = {
      {"long scope, length announced", HostileHttpServer::reply(200, longScope, "text/plain"), false,
       GlobalVariables::kDefaultIpV4},
      {"long scope until closed", untilClosed(longScope), false, GlobalVariables::kDefaultIpV4},
      {"at the bound", untilClosed(atTheBound), true, "10.1.2.3"},
      {"one past the bound", untilClosed(atTheBound + " "), false, GlobalVariables::kDefaultIpV4},
      {"one past the bound, length announced", HostileHttpServer::reply(200, atTheBound + " ", "text/plain"), false,
       GlobalVariables::kDefaultIpV4},
  };
  for (const Case& c : cases) {
    GlobalVariables::reset();
    server.setBehaviour(c.behaviour);
    const std::optional<bool> taken = ask();
    ASSERT_TRUE(taken.has_value()) << c.what;
    EXPECT_EQ(*taken, c.taken) << c.what;
    EXPECT_EQ(GlobalVariables::ipV4(), c.ip) << c.what;
  }
}

}  // namespace
}  // namespace tiller
