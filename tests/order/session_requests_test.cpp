// The bytes of the order-channel requests: the common prefix, its
// exceptions, and the session requests.
#include "order/order_prefix.h"
#include "order/session_packages.h"
#include "order_fixture.h"

namespace tiller::test {
namespace {

// The fixture fixes two globals that go into the prefix, the address and the one-byte source, so
// that the expected bytes can be written out by hand.
class OrderRequestBytes : public OrderChannelTest {
 protected:
  void SetUp() override {
    OrderChannelTest::SetUp();
    GlobalVariables::ipV4.set(QStringLiteral("203.0.113.7"));
    RabbitMQConstants::SourceIdPlatform = 5;
  }
  void TearDown() override {
    // Put back so that a source of 5 does not carry over into later tests of the same process.
    RabbitMQConstants::SourceIdPlatform = 0;
    OrderChannelTest::TearDown();
  }
};

QByteArray ip() { return QByteArray("\x00\x0b" "203.0.113.7", 13); }
QByteArray src() { return QByteArray(1, '\x05'); }

TEST_F(OrderRequestBytes, EachKindOpensWithItsPrefix) {
  const QByteArray andi("\x00\x04" "ANDI", 6), pin("\x00\x06" "123456", 8), acc("\x00\x03" "A01", 5),
      tag("\x00\x02" "T9", 4), stock("\x00\x04" "BBCA", 6);
  // The first three rows compare bare prefixes. The others compare whole request bodies, so their
  // expected bytes also go through padded().
  struct Case {
    const char* kind;
    QByteArray actual;
    QByteArray expected;
  } cases[] = {
      {"common", OrderPrefix::common("ANDI", "123456", "A01", "T9"), ip() + andi + pin + acc + tag + src()},
      {"good-till-cancelled list: no source", OrderPrefix::withoutSource("ANDI", "123456", "A01", "T9"),
       ip() + andi + pin + acc + tag},
      {"trading limit: stock before tag", OrderPrefix::withStockCode("ANDI", "123456", "A01", "BBCA", "T9"),
       ip() + andi + pin + acc + stock + tag + src()},
      {"login", bodyOf(createLoginMessage("T9", "pw", "ANDI")),
       padded(ip() + andi + QByteArray("\x00\x02" "pw", 4) + tag + src())},
      {"logout", bodyOf(createLogoutMessage("T9", "ANDI")), padded(ip() + andi + tag + src())},
      {"PIN validation, no approval", bodyOf(createValidatePinMessage(std::nullopt, "T9", "ANDI", "123456")),
       padded(ip() + andi + pin + tag + src() + QByteArray(1, '\0'))},
      {"PIN validation, approval", bodyOf(createValidatePinMessage(1, "T9", "ANDI", "123456")),
       padded(ip() + andi + pin + tag + src() + QByteArray(1, '\x01'))},
      {"PIN change", bodyOf(createchangepinorpasswordMessageOrder("T9", "111111", "ANDI", "222222", 1)),
       padded(ip() + andi + QByteArray(1, '\x01') + QByteArray("\x00\x06" "111111", 8) +
              QByteArray("\x00\x06" "222222", 8) + tag + src())},
  };
  // Compared as hex text so that a mismatch prints readable bytes, with the row's kind to tell
  // which one failed. EXPECT lets the remaining rows run.
  for (const Case& c : cases)
    EXPECT_EQ(c.actual.toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.kind;
}

TEST_F(OrderRequestBytes, FramesCarryTheirIdAndAreEnciphered) {
  const QByteArray f = createLoginMessage("T9", "secret-pw", "ANDI");
  auto h = PackageHeader::read(f);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->packageId, 1);
  EXPECT_EQ(h->flags, 1);
  // The length covers the whole frame, header included, not just the body.
  EXPECT_EQ(h->totalLength, quint32(f.size()));
  EXPECT_FALSE(f.contains("secret-pw"));  // never in the clear on the wire
  EXPECT_EQ(idOf(createLogoutMessage("T9", "ANDI")), 255);
  EXPECT_EQ(idOf(createValidatePinMessage(std::nullopt, "T9", "ANDI", "1")), 2);
  EXPECT_EQ(idOf(createchangepinorpasswordMessageOrder("T9", "a", "ANDI", "b", 0)), 3);
}

// Building the message has a side effect: it stores the approval in a global, with an absent
// approval stored as 0. The call with 1 comes first, so that the 0 afterwards proves an overwrite
// and not a leftover default.
TEST_F(OrderRequestBytes, PinValidationRemembersItsApproval) {
  createValidatePinMessage(1, "T9", "ANDI", "123456");
  EXPECT_EQ(GlobalVariables::lastApprovalTnc, 1);
  createValidatePinMessage(std::nullopt, "T9", "ANDI", "123456");
  EXPECT_EQ(GlobalVariables::lastApprovalTnc, 0);
}

TEST_F(OrderRequestBytes, BeforeThePublicAddressTheDefaultIsSent) {
  GlobalVariables::ipV4.set(QString::fromLatin1(GlobalVariables::kDefaultIpV4));
  EXPECT_TRUE(OrderPrefix::common("A", "P", "C", "T").startsWith(wireText(GlobalVariables::kDefaultIpV4)));
}

// Two log-outs with the tag changed in between: a tag cached at start-up would put "OLD" in both.
TEST_F(OrderRequestBytes, ClientTagIsReadAtSendTime) {
  GlobalVariables::clientTag.set(QStringLiteral("OLD"));
  OrderMessageHandler::logoutOrder("ANDI");
  GlobalVariables::clientTag.set(QStringLiteral("NEW"));
  OrderMessageHandler::logoutOrder("ANDI");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(bodyOf(sent[0]).contains(wireText("OLD")));
  EXPECT_TRUE(bodyOf(sent[1]).contains(wireText("NEW")));
}

TEST_F(OrderRequestBytes, WithoutAMessageKeyNothingIsSent) {
  AppEnv::initFromText(QStringLiteral("HOST=h:1"));
  // The shared cipher is dropped after the environment changes, so that one made earlier with a
  // key cannot serve this login.
  MessageCipher::resetShared();
  OrderMessageHandler::loginOrder("pw", "ANDI");
  EXPECT_TRUE(sent.empty());
  // Both steps are undone, or later tests would inherit an environment without a key.
  AppEnv::clear();
  MessageCipher::resetShared();
}

}  // namespace
}  // namespace tiller::test
