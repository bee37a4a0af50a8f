// The guard in front of trading requests.
#include "order/order_prefix.h"
#include "order_fixture.h"

namespace tiller::test {
namespace {

using Guard = OrderChannelTest;

// The first two rows show that the PIN is checked before the login id: with both missing the snack
// bar names the PIN, and signing in does not change that. The third row holds a PIN but an empty
// login id, so the second check answers.
TEST_F(Guard, RefusesWithoutPinThenWithoutLoginId) {
  struct Case {
    bool signedIn;
    const char* pin;
    const char* snackbar;  // nullptr: the request goes out
  } cases[] = {
      {false, "", "Failed: Missing PIN"},
      {true, "", "Failed: Missing PIN"},
      {false, "123456", "Failed: Missing LoginId"},  // a PIN but no login reply
      {true, "123456", nullptr},
  };
  for (const Case& c : cases) {
    LoginOrder login;
    if (c.signedIn) login.loginId = QStringLiteral("ANDI");
    auth->currentLogin.set(login);
    auth->validatedPin.set(QString::fromLatin1(c.pin));
    NotificationPopup::clearRecorded();
    sent.clear();

    // The request is sent from inside the guard's callback, so a refusal must both return false
    // and leave `sent` empty. The prefix is put together in the inner lambda, after the guard has
    // let the request through.
    const bool ran = OrderMessageHandler::_checkCompleteVariable([&] {
      OrderMessageHandler::send(131, [&] {
        return finishOrderRequest(131, OrderPrefix::common(OrderMessageHandler::loginId(), OrderMessageHandler::pin(),
                                                           "A01", OrderMessageHandler::clientTag()));
      });
    });
    const std::string label = std::string(c.signedIn ? "signed in" : "signed out") + ", pin '" + c.pin + "'";
    if (c.snackbar) {
      EXPECT_FALSE(ran) << label;
      EXPECT_TRUE(sent.empty()) << label;
      ASSERT_EQ(snackbars().size(), 1u) << label;
      EXPECT_EQ(snackbars()[0], QString::fromLatin1(c.snackbar)) << label;
      EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::FAILED);
    } else {
      EXPECT_TRUE(ran) << label;
      ASSERT_EQ(sent.size(), 1u) << label;
      EXPECT_TRUE(snackbars().empty()) << label;
      // The values are read when the request is built.
      EXPECT_TRUE(bodyOf(sent[0]).contains(wireText("ANDI") + wireText("123456")));
    }
  }
}

// Login and PIN validation are what supply the values the guard asks for, so they must go out from
// a terminal that holds neither. The change and the logout pass the same way, without a snack bar.
TEST_F(Guard, SessionRequestsDoNotPassIt) {
  OrderMessageHandler::loginOrder("pw", "ANDI");
  OrderMessageHandler::validatePinRequest(std::nullopt, "ANDI", "123456");
  OrderMessageHandler::reqchangepinorpasswordRequest("a", "ANDI", "b", 0);
  OrderMessageHandler::logoutOrder("ANDI");
  EXPECT_EQ(sent.size(), 4u);
  EXPECT_TRUE(snackbars().empty());
}

}  // namespace
}  // namespace tiller::test
