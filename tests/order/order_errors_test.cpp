// Refusals on the order channel: the text of each code and who hears of it.
#include "order/order_reader.h"
#include "order_fixture.h"

namespace tiller::test {
namespace {

// Feeds refusals, packages with an error code and an empty body, to the order reader and checks
// who hears of them. Depending on the package, a refusal reaches the login or PIN state, a window
// found through the navigation, a registered handler, the generic snack bar, or nobody. The fake
// windows record what they are told, so a test can compare that with the recorded snack bars.
class OrderErrors : public OrderChannelTest {
 protected:
  void SetUp() override {
    OrderChannelTest::SetUp();
    auto& nav = installNavigation();
    // The navigation gets plain pointers to members of this fixture, so the fakes must outlive
    // every refusal sent in a test.
    nav.pages[OrderWindow::kPage] = &order;
    nav.pages[GtcOrderWindow::kPage] = &gtc;
    nav.pages[PortfolioWindow::kPage] = &portfolio;
    nav.pages[CashWithdrawWindow::kPage] = &cash;
  }
  // A refusal as the server sends it.
  static void refuse(int packageId, quint16 code) { readHeaderOrderInfo(PackageEnvelope::buildPlain(packageId, {}, code)); }

  FakeOrderWindow order;
  FakeGtcWindow gtc;
  FakePortfolioWindow portfolio;
  FakeCashWindow cash;
};

TEST(ErrorCodeText, TableIsVerbatim) {
  EXPECT_EQ(errorCodeMessage(5), "Password / PIN Not Match");
  EXPECT_EQ(errorCodeMessage(30), " Password/PIN already Used Before");
  EXPECT_EQ(errorCodeMessage(31), "You Activated Prevent Same Order, and you already place the same order before.");
  EXPECT_EQ(errorCodeMessage(47), "Term and Condition Need Approval.");
  EXPECT_EQ(errorCodeMessage(50), "Not Enough Cash.");
  EXPECT_EQ(errorCodeMessage(65535), "Unknown Error");
  // Codes without a text of their own fall back to one message, gaps such as 16 between known
  // codes as well as 65534, right beside the known 65535.
  for (int code : {16, 21, 24, 26, 32, 51, 65534})
    EXPECT_EQ(errorCodeMessage(code), "Unhandle Event\nPlease Contect Customer Sevice") << code;
}

TEST_F(OrderErrors, DispatchByPackage) {
  struct Case {
    int packageId;
    quint16 code;
    std::vector<QString> snackbars;
  } cases[] = {
      // The login's own snack bar, no generic one.
      {1, 5, {"Login Failed: Password / PIN Not Match"}},
      {1, 2, {"Login Failed: Please enter valid UserId and Password"}},
      // The window's handler, then the generic one.
      {128, 9, {"Failed: Not enough Trading Limit"}},
      {130, 11, {"Failed: Rejected Order"}},
      {136, 41, {"Failed: Invalid Trading Session"}},
      // The window shows its own text: no generic snack bar.
      {10, 3, {}},
      {12, 50, {}},
      {14, 49, {}},
      // Nobody but the generic snack bar.
      {6, 3, {"Failed: Account Expired"}},
      {255, 1, {"Failed: DB Error"}},
      {99, 16, {"Failed: Unhandle Event\nPlease Contect Customer Sevice"}},
      {64, 65535, {"Failed: Unknown Error"}},
      // Dropped without a trace.
      {27, 10, {}},
  };
  for (const Case& c : cases) {
    // Logging in comes before the recorded snack bars are cleared, so that only what the refusal
    // shows is compared.
    if (c.packageId == 1) auth->login("ANDI", "pw");
    NotificationPopup::clearRecorded();
    refuse(c.packageId, c.code);
    EXPECT_EQ(snackbars(), c.snackbars) << "code " << c.code << " on package " << c.packageId;
  }
  // From the second login case, code 2: the state keeps the plain text of the code, while the
  // snack bar showed a wording made for the login.
  EXPECT_EQ(auth->loginState->message(), "Record Not Found");
  EXPECT_EQ(order.failures, (std::vector<QString>{"Not enough Trading Limit", "Rejected Order"}));
  EXPECT_EQ(gtc.failures, 1);
  // Code 3 was also sent on package 6, but only package 10 reaches this window, hence one entry.
  EXPECT_EQ(portfolio.failures, std::vector<QString>{"Account Expired"});
  EXPECT_EQ(cash.calls, (std::vector<QString>{"info 50 Not Enough Cash.", "order Invalid Date."}));
}

TEST_F(OrderErrors, WithoutTheWindowOnlyTheGenericSnackbar) {
  registry().remove<NavigationHelper>();
  refuse(128, 9);
  // With the window present this refusal shows no generic snack bar, and without it there is still
  // none: the single text below comes from package 128.
  refuse(10, 3);
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Not enough Trading Limit"});
  EXPECT_TRUE(order.failures.empty());
  EXPECT_TRUE(portfolio.failures.empty());
}

TEST_F(OrderErrors, LoginRefusalEndsTheLoginState) {
  auth->login("ANDI", "wrong");
  // Must hold before the refusal, or the check that loading has ended would prove nothing.
  ASSERT_TRUE(auth->loginState->isLoading());
  refuse(1, 5);
  EXPECT_FALSE(auth->loginState->isLoading());
  EXPECT_TRUE(auth->loginState->isError());
  EXPECT_EQ(auth->loginState->message(), "Password / PIN Not Match");
  EXPECT_TRUE(WLog::lines().last().contains("Login failed :: 5 :: Password / PIN Not Match"));
}

TEST_F(OrderErrors, PinRefusalGoesToThePinStateAndTheGenericSnackbar) {
  LoginOrder login;
  login.loginId = QStringLiteral("ANDI");
  auth->currentLogin.set(login);
  auth->validatedPin.set("111111");
  auth->validatePin(std::nullopt, "999999");
  refuse(2, 5);
  EXPECT_TRUE(auth->pinState().isError);
  EXPECT_EQ(auth->pinState().message, "Password / PIN Not Match");
  EXPECT_EQ(auth->validatedPin(), "111111");  // an earlier PIN stays valid
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Password / PIN Not Match"});
}

TEST_F(OrderErrors, Code47RaisesTheFlagOnly) {
  // The code comes first here and the package second, the reverse of refuse. Package 2 with code 5
  // does show a snack bar, so the empty list is due to code 47.
  errorPackage(47, 2);
  EXPECT_TRUE(GlobalVariables::termsApprovalRequired());
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(OrderErrors, AHandlerOfAnotherLibraryComesFirst) {
  std::vector<QString> calls;
  ErrorPopup::setFailureHandler(35, [&](int code, const QString& m) {
    calls.push_back(m);
    NotificationPopup::snackbarFailed(m, "Watchlist Request Failed");
  });
  refuse(35, 2);
  EXPECT_EQ(calls, std::vector<QString>{"Record Not Found"});
  // The handler's snack bar comes first and does not replace the generic one.
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Watchlist Request Failed: Record Not Found", "Failed: Record Not Found"}));
  // The handler refers to the local calls and is registered outside the fixture, so it must go
  // before this test returns. The EXPECT checks above do not stop the test, so a failed one still
  // leads here.
  ErrorPopup::removeFailureHandler(35);
}

}  // namespace
}  // namespace tiller::test
