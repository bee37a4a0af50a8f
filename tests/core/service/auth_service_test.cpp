// The signed-in user's service: login, account choice, PIN and its expiry,
// the PIN actions of the windows, and log-out.
#include "core/service/auth_service.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/store/wlog.h"
#include "support/fresh_terminal.h"
#include "support/qt_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tiller {
namespace {

using test::spin;
using test::waitUntil;

// Stands in for the real request sender: a request becomes one line of text in calls, so a test
// can check what was sent and in which order. The password and the PIN are left out of that text.
struct RecordedRequests : AuthRequests {
  void loginOrder(const QString& password, const QString& loginId) override { calls << "login " + loginId; }
  void validatePinRequest(std::optional<int> approval, const QString& loginId, const QString&) override {
    // The approval is optional: with 1 the entry reads "pin ANDI 1", without it "pin ANDI none".
    calls << QStringLiteral("pin %1 %2").arg(loginId).arg(approval ? QString::number(*approval) : "none");
  }
  void logoutOrder(const QString& loginId) override { calls << "logout " + loginId; }
  QStringList calls;
};

LinkAccount account(const QString& id) {
  LinkAccount a;
  a.accountId = id;
  a.accountName = id + " name";
  a.onlineFeeBuy = 15;
  a.onlineFeeSell = 25;
  return a;
}

// Builds the login reply a test hands to onLoginSuccess. The order of accounts matters, because
// the first one is the fallback choice.
LoginOrder reply(const QString& loginId, std::vector<LinkAccount> accounts) {
  LoginOrder o;
  o.loginId = loginId;
  o.loginType = 1;
  o.account = std::move(accounts);
  return o;
}

class AuthServiceTest : public ::testing::Test {
 protected:
  // State left by an earlier test goes first. The recorder is registered before the user service
  // is built, so it is in place whenever the service looks for it.
  void SetUp() override {
    test::resetTerminalState();
    requests = std::make_shared<RecordedRequests>();
    registry().put<AuthRequests>(requests);
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    // A PIN "minute" lasts 100 ms here, so a timeout of 5 passes in half a second.
    auth->pinMinute = std::chrono::milliseconds(100);
  }
  // The fixture gives up its own reference before the shared state is reset; auth dangles once the
  // service is gone and must not be used after that.
  void TearDown() override {
    users.reset();
    test::resetTerminalState();
  }
  // Both steps are needed: a success reply counts only while a login is pending. The reply carries
  // A01 first and M01 second.
  void signIn(const QString& id = "ANDI") {
    auth->login(id, "pw");
    auth->onLoginSuccess(reply(id, {account("A01"), account("M01")}));
  }
  // validatePin makes the PIN pending and the success reply turns it into the validated one. The
  // reply itself carries no PIN, and the user must be signed in for the first step to count.
  void validate(const QString& pin) {
    auth->validatePin(std::nullopt, pin);
    auth->onPINSuccess(true);
  }

  std::shared_ptr<RecordedRequests> requests;
  std::shared_ptr<UserService> users;
  // Borrowed from users, which owns the service.
  AuthService* auth = nullptr;
};

TEST_F(AuthServiceTest, LoginSuccessChoosesTheLastAccountAndGreets) {
  // M01 is the second account of the reply, so choosing it shows that the remembered id wins over
  // the first place.
  LocalStorage::userPreferencesDB.lastAccountId = "M01";
  int ran = 0;
  // Counts a call only if the reply is passed on with its login id.
  auth->onLoginSuccessAction = [&](const LoginOrder& o) { ran += o.loginId == "ANDI"; };
  signIn();
  EXPECT_EQ(requests->calls, QStringList{"login ANDI"});
  EXPECT_EQ(auth->selectedAccount().accountId, "M01");
  EXPECT_FALSE(auth->loginState->isLoading());
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].message, "Hello, ANDI");
  EXPECT_EQ(NotificationPopup::recorded()[0].durationMs, 3000);
  EXPECT_TRUE(WLog::lines().last().contains("Login {ANDI} Success :: Link Account (2) :: Type (1)"));
  for (const QString& line : WLog::lines()) EXPECT_FALSE(line.contains("pw")) << "the password reached the log";
}

TEST_F(AuthServiceTest, AccountChoiceFallsBackToTheFirstThenToNone) {
  // GONE is not in the reply, so the choice falls to A01; the later reply without accounts leaves
  // an empty choice.
  LocalStorage::userPreferencesDB.lastAccountId = "GONE";
  signIn();
  EXPECT_EQ(auth->selectedAccount().accountId, "A01");
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastAccountId, "A01");  // the choice is remembered
  auth->login("BUDI", "pw");
  auth->onLoginSuccess(reply("BUDI", {}));
  EXPECT_TRUE(auth->selectedAccount().isEmpty());
  EXPECT_FALSE(auth->isHaveLinkedAccount());
  EXPECT_TRUE(WLog::lines().last().contains("Link Account (0)"));
}

TEST_F(AuthServiceTest, ANewLoginIdGetsThe30MinutePinTimeout) {
  // The saved id decides whether the PIN settings survive a sign-in. It is compared without regard
  // to case or outer blanks, so " ANDI " matches "andi".
  LocalStorage::savedLoginIdsetTO = "andi";
  LocalStorage::savedWithPinTo = false;
  GlobalVariables::selectedTimeoutPIN.set(5);
  signIn(" ANDI ");  // same id, other case and blanks: settings kept
  EXPECT_FALSE(LocalStorage::savedWithPinTo);
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 5);
  // SITI differs from the saved id: the expiry switch goes on, the timeout goes from 5 to 30, and
  // SITI becomes the id to compare with next.
  signIn("SITI");
  EXPECT_TRUE(LocalStorage::savedWithPinTo);
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 30);
  EXPECT_EQ(LocalStorage::savedLoginIdsetTO, "SITI");
}

TEST_F(AuthServiceTest, PinValidationOnlyWhileSignedIn) {
  // Nobody is signed in yet, so no request may leave.
  auth->validatePin(std::nullopt, "123456");
  EXPECT_TRUE(requests->calls.isEmpty());
  signIn();
  auth->validatePin(1, "123456");
  EXPECT_EQ(requests->calls.last(), "pin ANDI 1");
  for (const QString& line : WLog::lines()) EXPECT_FALSE(line.contains("123456")) << "the PIN reached the log";
}

TEST_F(AuthServiceTest, PinActionsRunAsTheValidatedPinSays) {
  signIn();
  int a = 0, b = 0;
  Subscription first = auth->pinActionHandler([&] { ++a; });
  EXPECT_EQ(a, 0);  // no PIN yet
  validate("123456");
  EXPECT_EQ(a, 1);
  validate("123456");  // the same PIN again: nothing new
  EXPECT_EQ(a, 1);
  // Registering while a PIN is held runs the new action at once: b goes to 1 while a stays at 1.
  Subscription second = auth->pinActionHandler([&] { ++b; });
  EXPECT_EQ(b, 1);  // runs at once while a PIN is held
  EXPECT_EQ(a, 1);  // and leaves the other registered actions alone
  validate("654321");
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  first.cancel();
  // Two reasons keep the counts at 2: the first action was cancelled, and the second does not run
  // for an empty PIN.
  auth->logOut();  // an empty PIN runs nothing
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  signIn();
  // Log-out emptied the PIN, so 654321 counts as a change again and b goes from 2 to 3.
  validate("654321");  // the same value validated anew after the PIN was gone
  EXPECT_EQ(b, 3);
}

TEST_F(AuthServiceTest, PinExpiresAfterTheSelectedMinutesAndRestartsOnValidation) {
  signIn();
  LocalStorage::savedWithPinTo = true;
  // Set after the sign-in, because signing in with a new id would put the timeout back to 30.
  GlobalVariables::selectedTimeoutPIN.set(5);  // 5 "minutes" of 100 ms
  validate("123456");
  ASSERT_TRUE(auth->pinExpiryRunning());
  // Validated anew with minutes of a minute: only the first 500 ms could end it now.
  auth->pinMinute = std::chrono::minutes(1);
  validate("654321");
  // 700 ms outlast the first timer's 500 ms, so a PIN still valid here proves that the second
  // validation replaced that timer.
  spin(700);
  EXPECT_EQ(auth->validatedPin(), "654321");
  EXPECT_TRUE(auth->isPinValid());
  // Validated again with minutes of 100 ms: it ends 500 ms later.
  auth->pinMinute = std::chrono::milliseconds(100);
  // The PIN is the same as before, yet validating it restarts the timer with the new length.
  validate("654321");
  ASSERT_TRUE(waitUntil([&] { return !auth->isPinValid(); }));
  // Expiry shows as an error state without a text, unlike a rejection, which carries its message.
  EXPECT_TRUE(auth->pinState().isError);
  EXPECT_TRUE(auth->pinState().message.isEmpty());
  EXPECT_FALSE(auth->pinExpiryRunning());
}

TEST_F(AuthServiceTest, WithTheSwitchOffNoExpiryStarts) {
  signIn();
  // Must follow the sign-in, which turns the switch on for a new login id.
  LocalStorage::savedWithPinTo = false;
  validate("123456");
  EXPECT_FALSE(auth->pinExpiryRunning());
}

TEST_F(AuthServiceTest, ARejectedPinLeavesTheEarlierOneValid) {
  signIn();
  validate("123456");
  // The new PIN is merely pending until the reply, so its refusal drops it and leaves 123456 in
  // force, with the message beside it.
  auth->validatePin(std::nullopt, "999999");
  auth->onPINFailed("Password / PIN Not Match");
  EXPECT_EQ(auth->validatedPin(), "123456");
  EXPECT_EQ(auth->pinState().message, "Password / PIN Not Match");
  EXPECT_TRUE(auth->pendingPin().isEmpty());
}

TEST_F(AuthServiceTest, StrayValidationRepliesAreIgnored) {
  signIn();
  validate("123456");
  // The first reply used up the pending PIN. With none pending, a success must not overwrite the
  // held PIN and a failure must not set the error state.
  auth->onPINSuccess(true);
  auth->onPINFailed("late");
  EXPECT_EQ(auth->validatedPin(), "123456");
  EXPECT_FALSE(auth->pinState().isError);
}

TEST_F(AuthServiceTest, ApprovingTheTermsClosesTheirDialog) {
  signIn();
  GlobalVariables::isShowDialogTNC.set(true);
  GlobalVariables::isMainDialogTNCOnScreen.set(true);
  GlobalVariables::lastApprovalTnc = 1;
  // A successful validation takes down both flags and closes the dialog once.
  validate("123456");
  EXPECT_FALSE(GlobalVariables::isShowDialogTNC());
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  EXPECT_EQ(ShellBridge::recordedDialogCloses, 1);
}

TEST_F(AuthServiceTest, LogOutClearsTheUsersDataAndThePinTimer) {
  QTemporaryDir dir;
  // The store lives in a temporary folder. The assertion stops the test here on failure, since the
  // next line dereferences localStore.
  ASSERT_TRUE(LocalStorage::initLocalStore(dir.path()));
  LocalStorage::localStore->write("loginId", "ANDI");
  signIn();
  LocalStorage::savedWithPinTo = true;
  validate("123456");
  int cleared = 0;
  Subscription s = auth->loggedOut.listen([&] { ++cleared; });

  auth->logOut();
  EXPECT_EQ(requests->calls.last(), "logout ANDI");
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_TRUE(auth->selectedAccount().isEmpty());
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastAccountId, "");
  EXPECT_FALSE(auth->isPinValid());
  EXPECT_FALSE(auth->pinExpiryRunning());
  EXPECT_FALSE(LocalStorage::localStore->read("loginId").has_value());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(ShellBridge::recordedRoutes, QStringList{"/login"});

  // The second call finds nobody signed in, so it sends no request and does not announce loggedOut
  // again.
  auth->logOut();  // signed out: nothing more
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(requests->calls.count("logout ANDI"), 1);
}

TEST_F(AuthServiceTest, LoginFailureTexts) {
  auth->login("ANDI", "pw");
  auth->onLoginFailed(2, "Record Not Found");
  // A refusal ends the pending login, so the second failure needs a login of its own. Code 2 is
  // shown with the service's fixed text, while code 46 keeps the text it came with.
  auth->login("ANDI", "pw");
  auth->onLoginFailed(46, "Max Retry for PIN / Password");
  ASSERT_EQ(NotificationPopup::recorded().size(), 2u);
  EXPECT_EQ(NotificationPopup::recorded()[0].message, AuthService::kInvalidCredentials);
  EXPECT_EQ(NotificationPopup::recorded()[0].title, "Login Failed");
  EXPECT_EQ(NotificationPopup::recorded()[1].message, "Max Retry for PIN / Password");
  EXPECT_TRUE(auth->loginState->isError());
}

TEST_F(AuthServiceTest, LoginRepliesOnlyAnswerAPendingLogin) {
  auth->onLoginSuccess(reply("ANDI", {account("A01")}));  // nothing sent
  EXPECT_FALSE(auth->isSignedIn());
  auth->login("ANDI", "pw");
  auth->onLoginFailed(2, "Record Not Found");
  auth->onLoginSuccess(reply("ANDI", {account("A01")}));  // late, after the refusal
  EXPECT_FALSE(auth->isSignedIn());
  // The one pop-up is the refusal; neither ignored reply produced a greeting.
  EXPECT_EQ(NotificationPopup::recorded().size(), 1u);
}

TEST_F(AuthServiceTest, UserServiceRegistersAuthServiceForItsLifetime) {
  EXPECT_EQ(AuthService::find(), auth);
  users.reset();
  // The registry holds a second reference to the user service, so both must go before find()
  // returns null.
  registry().remove<UserService>();
  EXPECT_EQ(AuthService::find(), nullptr);
}

}  // namespace
}  // namespace tiller
