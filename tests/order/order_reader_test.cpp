// The order reader: error codes, envelope forms and the package table.
#include "order/order_reader.h"
#include "order_fixture.h"

#include <snappy.h>

namespace tiller::test {
namespace {

// After the login id and a second text come the lot size 100, the login type 1, the permissions 7
// and an account count of 2. Each account is an id, a name and two 16-bit fees, buy before sell.
// The count must match the accounts laid after it.
QByteArray loginReplyBody(const QString& loginId = "ANDI") {
  return wireText(loginId) + wireText("R-1") + EncoderMessage::set32(100) + EncoderMessage::encode1byte(1) +
         EncoderMessage::set32(7) + EncoderMessage::set32(2) + wireText("A01") + wireText("Andi") +
         EncoderMessage::uint16(15) + EncoderMessage::uint16(0) + wireText("M01") + wireText("Andi Margin") +
         EncoderMessage::uint16(18) + EncoderMessage::uint16(28);
}

// The compressed envelope builders take a body that is already compressed. The block is binary and
// may contain zero bytes, so it is copied with its size and not as a C string.
QByteArray snappyBlock(const QByteArray& plain) {
  std::string out;
  snappy::Compress(plain.constData(), size_t(plain.size()), &out);
  return QByteArray(out.data(), qsizetype(out.size()));
}

// The flags are a 16-bit word at bytes 10 and 11 of the header, high byte first. The frame is
// taken by value, so the caller's bytes stay as they were.
QByteArray withFlags(QByteArray frame, quint16 flags) {
  frame[10] = char(flags >> 8);
  frame[11] = char(flags);
  return frame;
}

// Collects the console lines of the reader.
class ConsoleCapture {
 public:
  ConsoleCapture() {
    lines().clear();
    // Qt takes a plain function pointer as its message handler, so the lambda cannot capture this
    // object. That is why the lines live in a static vector, which the constructor clears of what
    // an earlier capture left.
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      lines().push_back(m);
    });
  }
  // The handler is process-wide. Without putting the previous one back, later tests would go on
  // writing into this vector.
  ~ConsoleCapture() { qInstallMessageHandler(previous_); }
  static std::vector<QString>& lines() {
    static std::vector<QString> l;
    return l;
  }

 private:
  QtMessageHandler previous_;
};

class OrderReader : public OrderChannelTest {
 protected:
  void signIn() {
    LoginOrder login;
    login.loginId = QStringLiteral("ANDI");
    auth->currentLogin.set(login);
  }
};

// One body is sent in six envelopes and must give the same login each time. Flag bit 4 has no
// meaning to the reader: alone it leaves the frame plain, and in 5, which is 4 + 1, the enciphered
// bit still counts.
TEST_F(OrderReader, LoginReplyReachesAuthServiceInEveryForm) {
  const QByteArray body = loginReplyBody();
  struct Case {
    const char* form;
    QByteArray frame;
  } cases[] = {
      {"plain", PackageEnvelope::buildPlain(1, body)},
      {"enciphered", PackageEnvelope::buildEncrypted(1, body)},
      {"compressed", PackageEnvelope::buildCompressed(1, snappyBlock(body), PackageChannel::Order)},
      {"enciphered and compressed", PackageEnvelope::buildEncryptedCompressed(1, snappyBlock(body))},
      {"unknown flag bits only: plain", withFlags(PackageEnvelope::buildPlain(1, body), 0x0004)},
      {"flags 5: enciphered", withFlags(PackageEnvelope::buildEncrypted(1, body), 0x0005)},
  };
  for (const Case& c : cases) {
    // The login is emptied before each form, otherwise the result of the previous form would pass
    // the checks below.
    auth->currentLogin.set(LoginOrder{});
    auth->login("ANDI", "pw");
    readHeaderOrderInfo(c.frame);
    const LoginOrder& got = auth->currentLogin();
    ASSERT_EQ(got.loginId, "ANDI") << c.form;
    EXPECT_EQ(got.lot, 100) << c.form;
    EXPECT_EQ(got.loginType, 1) << c.form;
    EXPECT_EQ(got.permissions, 7u) << c.form;
    ASSERT_EQ(got.account->size(), 2u) << c.form;
  }
  const LinkAccount& first = auth->currentLogin().account->at(0);
  EXPECT_EQ(first.accountId, "A01");
  // Fees travel in ten-thousandths: 15 on the wire is the fraction 0.0015.
  EXPECT_DOUBLE_EQ(first.onlineFeeBuyFraction(), 0.0015);
  EXPECT_DOUBLE_EQ(first.onlineFeeSellFraction(), 0.0);
  EXPECT_EQ(auth->selectedAccount().accountId, "A01");
}

// The body is a complete, valid login reply, so staying signed out shows that the code alone keeps
// it from being decoded.
TEST_F(OrderReader, AnErrorCodeStopsTheFrame) {
  auth->login("ANDI", "pw");
  NotificationPopup::clearRecorded();
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(1, loginReplyBody(), 5));
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_EQ(snackbars(), std::vector<QString>{"Login Failed: Password / PIN Not Match"});
}

// Code 47 is the exception among the error codes tested here: it raises the terms flag and
// decoding goes on. The PIN has to be asked for first, because a validation reply without a
// pending request is ignored.
TEST_F(OrderReader, Code47RaisesTheFlagAndTheFrameIsStillDelivered) {
  auth->login("ANDI", "pw");
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(1, loginReplyBody(), 47));
  EXPECT_TRUE(GlobalVariables::termsApprovalRequired());
  EXPECT_EQ(auth->loginId(), "ANDI");

  signIn();
  auth->validatePin(std::nullopt, "123456");
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(2, wireText("OK") + wireText(""), 47));
  EXPECT_EQ(auth->validatedPin(), "123456");
}

// Each code would leave its own trace if the frame were accepted: 0 signs in, 5 shows a snack bar
// and 47 raises the flag. The magic must therefore be checked before the error code is acted on.
TEST_F(OrderReader, AFrameWithoutOurMagicDoesNothing) {
  auth->login("ANDI", "pw");
  NotificationPopup::clearRecorded();
  for (quint16 code : {0, 5, 47}) {
    QByteArray f = PackageEnvelope::buildEncrypted(1, loginReplyBody(), code);
    f[0] = char(f[0] ^ 0x55);
    readHeaderOrderInfo(f);
  }
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_FALSE(GlobalVariables::termsApprovalRequired());
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(OrderReader, MalformedFramesAreDroppedAndTheNextIsRead) {
  const QByteArray good = PackageEnvelope::buildPlain(1, loginReplyBody());
  auth->login("ANDI", "pw");
  NotificationPopup::clearRecorded();
  readHeaderOrderInfo(good.left(17));                                            // shorter than the header
  readHeaderOrderInfo(PackageEnvelope::buildPlain(1, loginReplyBody().left(20)));  // shorter than its layout
  QByteArray badLength = PackageEnvelope::buildEncrypted(1, loginReplyBody());
  badLength[18] = '\x7f';  // length word past the deciphered body
  readHeaderOrderInfo(badLength);
  readHeaderOrderInfo(PackageEnvelope::buildCompressed(1, "\xff\xff\xff\xff\xff", PackageChannel::Order));
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_TRUE(snackbars().empty());
  // The same login frame, now whole, must still be read, so a dropped frame may not leave any
  // state behind that blocks the next one.
  readHeaderOrderInfo(good);
  EXPECT_TRUE(auth->isSignedIn());
}

// Just 255 and 33 count as unknown. 131 is a known id whose empty body is too short for its
// layout, and that too is dropped without a line or a snack bar.
TEST_F(OrderReader, UnknownIdsPrintOneLineIgnoredOnesNothing) {
  ConsoleCapture console;
  for (int id : {255, 33, 7, 26, 142, 65535, 131}) readHeaderOrderInfo(PackageEnvelope::buildPlain(id, {}));
  EXPECT_EQ(ConsoleCapture::lines(), (std::vector<QString>{"DATA DENGAN: ROUTING_KEY: , ORDER_ID: 255 TIDAK ADA",
                                                           "DATA DENGAN: ROUTING_KEY: , ORDER_ID: 33 TIDAK ADA"}));
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(OrderReader, SuccessSnackbarsWithoutADecoder) {
  for (int id : {140, 141, 146, 147}) readHeaderOrderInfo(PackageEnvelope::buildPlain(id, {}));
  EXPECT_EQ(snackbars(), (std::vector<QString>{"SUCCESS ORDER: Your Break order was successful",
                                               "SUCCESS ORDER: Your Trailing order was successful",
                                               "SUCCESS AMEND: Your Amending was successful",
                                               "SUCCESS WITHDRAW: Your order has been successfully withdrawn"}));
  for (const SnackbarRequest& r : NotificationPopup::recorded()) EXPECT_EQ(r.type, SnackbarType::SUCCESS);
}

TEST_F(OrderReader, ChangeReplyGoesToThePasswordWindow) {
  const auto reply = [](int kind) {
    return PackageEnvelope::buildEncrypted(3, wireText("") + EncoderMessage::encode1byte(kind) + wireText(""));
  };
  // This reply is lost, not queued: the window opened afterwards sees just the two replies that
  // follow, 1 and then 0.
  readHeaderOrderInfo(reply(1));  // no window open: dropped
  FakePasswordWindow window;
  installNavigation().pages[PasswordPinChangeWindow::kPage] = &window;
  readHeaderOrderInfo(reply(1));
  readHeaderOrderInfo(reply(0));
  EXPECT_EQ(window.kinds, (std::vector<int>{1, 0}));
  // A refusal tells the window too, after which the error path shows its text.
  EXPECT_EQ(window.failures, 0);
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(3, {}, 30));
  EXPECT_EQ(window.failures, 1);
  EXPECT_EQ(window.kinds.size(), 2u);
  // The second space belongs to the message itself, as the title and the message are joined with
  // ": ".
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed:  Password/PIN already Used Before"});
}

// In the change reply, kind 1 stands for the PIN and kind 0 for the password. A changed PIN makes
// the held one useless for further requests, so it is emptied whether or not a window takes the
// reply.
TEST_F(OrderReader, APinChangeForgetsTheHeldPinAPasswordChangeKeepsIt) {
  const auto reply = [](int kind) {
    return PackageEnvelope::buildEncrypted(3, wireText("") + EncoderMessage::encode1byte(kind) + wireText(""));
  };
  signIn();
  auth->validatedPin.set("123456");
  readHeaderOrderInfo(reply(0));
  EXPECT_EQ(auth->validatedPin(), "123456");
  // Also with no window open to take the reply.
  readHeaderOrderInfo(reply(1));
  EXPECT_EQ(auth->validatedPin(), "");
  EXPECT_FALSE(auth->pinExpiryRunning());
  // A refused change is not decoded: the PIN stays.
  auth->validatedPin.set("123456");
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(3, {}, 5));
  EXPECT_EQ(auth->validatedPin(), "123456");
}

TEST_F(OrderReader, LoginElsewhereSignsOut) {
  auth->login("ANDI", "pw");
  readHeaderOrderInfo(PackageEnvelope::buildPlain(1, loginReplyBody()));
  NotificationPopup::clearRecorded();
  // The sign-out depends on the package id alone, and it also sends the shell to the login page.
  readHeaderOrderInfo(PackageEnvelope::buildPlain(64, {}));  // an empty body is enough
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_EQ(snackbars(), std::vector<QString>{"INFO: This account is logged in on another device."});
  EXPECT_EQ(ShellBridge::recordedRoutes, QStringList{"/login"});
}

TEST_F(OrderReader, AValidationReplyNobodyAskedForIsIgnored) {
  signIn();
  auth->validatedPin.set("123456");
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(2, wireText("OK") + wireText("")));
  EXPECT_EQ(auth->validatedPin(), "123456");
  EXPECT_FALSE(auth->pinState().isError);

  // Now a request is pending, but the reply lacks its second text. The new PIN 654321 must not be
  // taken over from a reply that cannot be read, so the old one stays.
  auth->validatePin(std::nullopt, "654321");
  readHeaderOrderInfo(PackageEnvelope::buildEncrypted(2, wireText("OK")));  // unreadable: nothing
  EXPECT_EQ(auth->validatedPin(), "123456");
}

}  // namespace
}  // namespace tiller::test
