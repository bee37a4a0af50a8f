// Signing in through the real connection and the in-process exchange: the
// users of its data file, the PIN and its expiry, the server's checks,
// errors on demand, log-out and the login-elsewhere notice.
#include "core/store/local_storage.h"
#include "core/stomp/public_address.h"
#include "core/stomp/stomp_connection.h"
#include "order/order_prefix.h"
#include "order/session_packages.h"
#include "order_fixture.h"
#include "support/live_exchange.h"

#include <QHttpServer>
#include <QHttpServerResponse>

#include <optional>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::Request;
using exchange::RequestContext;

// Runs one terminal against the in-process exchange. Tests act through auth or send packages
// directly, then wait on the snack bars, on the exchange's own session state, or on accepted.
class SignInEndToEnd : public LiveExchange {
 protected:
  static constexpr quint16 kGuarded = 131;

  void SetUp() override {
    LiveExchange::SetUp();
    prepareLiveTerminal(connection.get());
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    // Borrowed from users, so it is valid only until TearDown releases the service.
    auth = users->authService.get();
    installOrderChannel(connection.get());
    // The order-list package in place of the desk's handler: checked as every order
    // request is, it records the account instead of answering with a list.
    exchange->handlers().add(Channel::Order, kGuarded, [this](RequestContext& ctx, const Request& r) {
      const auto f = exchange::SessionHandlers::readPrefix(r.package);
      // A refusal is answered by authorize itself, so returning here still leaves the terminal
      // with a reply to show. The account is recorded only once the check has passed.
      if (!exchange->sessionHandlers().authorize(ctx, r.packageId, f)) return;
      accepted.push_back(f.accountId);
      exchange->sessionHandlers().reply(ctx, r.packageId, {});
    });
    // Connects last, when the registry, the order channel and the recording handler are in place.
    ASSERT_TRUE(connectAndWait());
    // Both users must be in the exchange's data file, as the lookup result is dereferenced
    // directly.
    andi = *exchange->accounts().find("ANDI");
    siti = *exchange->accounts().find("SITI");
  }
  void TearDown() override {
    // The registry and users each hold a reference to the service. Both are let go before the base
    // class tears down, so that the fixture does not keep the service alive past its connection.
    registry().reset();
    users.reset();
    LocalStorage::reset();
    LiveExchange::TearDown();
  }

  bool signIn(const exchange::UserRecord& u) { return test::signIn(*auth, u.loginId, u.password); }
  // True means that an answer came, not that the PIN was right; callers look at pinState or
  // isPinValid for that. Loading is set first because the wait ends when it turns false, and
  // without it the wait could end before the reply.
  bool validate(const QString& pin) {
    auth->pinState.update([](StateUtils& s) { s.setLoading(); });
    auth->validatePin(std::nullopt, pin);
    return waitUntil([&] { return !auth->pinState().isLoading; });
  }
  // A guarded request of the selected account, as a window sends it.
  bool sendGuarded() {
    // Without a valid PIN the guard shows a snack bar and returns false, and the inner function
    // does not run, so nothing is sent.
    return OrderMessageHandler::_checkCompleteVariable([&] {
      OrderMessageHandler::send(kGuarded, [&] {
        return finishOrderRequest(kGuarded,
                                  OrderPrefix::common(OrderMessageHandler::loginId(), OrderMessageHandler::pin(),
                                                      auth->selectedAccount().accountId.value_or(""),
                                                      OrderMessageHandler::clientTag()));
      });
    });
  }
  // A request with any prefix, past the guard.
  void sendForged(const QString& loginId, const QString& pin, const QString& accountId) {
    // The tag is still this terminal's own; just the login, PIN and account are made up.
    OrderMessageHandler::publish(
        finishOrderRequest(kGuarded, OrderPrefix::common(loginId, pin, accountId, GlobalVariables::clientTag())));
  }
  // Finds the server's side of this connection by client tag, or null if no session carries it.
  // The exchange owns the session, so look it up again rather than keep it.
  exchange::Session* mySession() const {
    for (exchange::Session* s : exchange->stomp().sessions())
      if (s->clientTag() == GlobalVariables::clientTag()) return s;
    return nullptr;
  }

  // Counts the frames the exchange gets on the order channel.
  Subscription countOrderFrames(int& n) {
    // The counter is captured by reference and must outlive the returned subscription.
    return exchange->stomp().frameReceived.listen([&n](const exchange::Session*, const StompFrame& f) {
      if (f.command == "SEND" && f.headers.value("destination").startsWith("/app/ORDER/")) ++n;
    });
  }

  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  exchange::UserRecord andi, siti;
  // Accounts of the guarded requests that passed the server's check, in order of arrival.
  std::vector<QString> accepted;
};

TEST_F(SignInEndToEnd, WrongPasswordIsRefusedTheRightOneSignsInWithTheAccounts) {
  EXPECT_FALSE(test::signIn(*auth, andi.loginId, andi.password + "x"));
  EXPECT_TRUE(waitForSnackbar("Login Failed: Please enter valid UserId and Password"));
  EXPECT_FALSE(test::signIn(*auth, "NOBODY", andi.password));

  ASSERT_TRUE(signIn(andi));
  const std::vector<LinkAccount> linked = auth->listLinkedAccount();
  // Must stop the test on a mismatch, because the loop below indexes linked by the exchange's
  // count.
  ASSERT_EQ(linked.size(), andi.accounts.size());
  for (size_t i = 0; i < andi.accounts.size(); ++i) {
    const LinkAccount& got = linked[i];
    EXPECT_EQ(got.accountId, andi.accounts[i].accountId);
    EXPECT_EQ(got.accountName, andi.accounts[i].accountName);
    EXPECT_EQ(got.onlineFeeBuy, andi.accounts[i].onlineFeeBuy);
    EXPECT_EQ(got.onlineFeeSell, andi.accounts[i].onlineFeeSell);
  }
  EXPECT_EQ(auth->selectedAccount().accountId, andi.accounts.front().accountId);
  for (const QString& line : WLog::lines()) EXPECT_FALSE(line.contains(andi.password)) << "the password reached the log";
}

TEST_F(SignInEndToEnd, PinUnlocksGuardedRequestsUntilItExpires) {
  ASSERT_TRUE(signIn(andi));
  int actions = 0;
  // Counts successful validations: it stays 0 after the wrong PIN, becomes 1 after the right one
  // and does not move when the PIN expires.
  Subscription action = auth->pinActionHandler([&] { ++actions; });

  EXPECT_FALSE(sendGuarded());
  EXPECT_TRUE(waitForSnackbar("Failed: Missing PIN"));

  // The wrong PIN still gets an answer, so validate returns true and the error is read from
  // pinState.
  ASSERT_TRUE(validate(andi.pin + "9"));
  EXPECT_TRUE(auth->pinState().isError);
  EXPECT_EQ(auth->pinState().message, "Password / PIN Not Match");
  EXPECT_FALSE(auth->isPinValid());
  EXPECT_EQ(actions, 0);

  LocalStorage::savedWithPinTo = true;
  GlobalVariables::selectedTimeoutPIN.set(1);
  // With a timeout of 1 and a minute cut to 800 ms, the PIN lasts about 800 ms: long enough for
  // one guarded request, short enough to wait out.
  auth->pinMinute = std::chrono::milliseconds(800);
  ASSERT_TRUE(validate(andi.pin));
  ASSERT_TRUE(auth->isPinValid());
  EXPECT_EQ(actions, 1);
  ASSERT_TRUE(sendGuarded());
  ASSERT_TRUE(waitUntil([&] { return accepted.size() == 1; }));
  EXPECT_EQ(accepted[0], andi.accounts.front().accountId);
  for (const QString& line : WLog::lines()) EXPECT_FALSE(line.contains(andi.pin)) << "the PIN reached the log";

  ASSERT_TRUE(waitUntil([&] { return !auth->isPinValid(); }));
  EXPECT_EQ(actions, 1);
  // The same text was shown earlier in this test, so the old record is cleared to make the next
  // wait match a new one.
  NotificationPopup::clearRecorded();
  EXPECT_FALSE(sendGuarded());
  EXPECT_TRUE(waitForSnackbar("Failed: Missing PIN"));
}

// Each forged request gets one thing wrong: the PIN, then the user, then the account. The last two
// are refused with the same text, hence the clearing between them.
TEST_F(SignInEndToEnd, TheServerActsOnlyForTheSessionsLoginWithItsPin) {
  ASSERT_TRUE(signIn(andi));
  const QString own = andi.accounts.front().accountId;
  sendForged(andi.loginId, andi.pin + "0", own);
  EXPECT_TRUE(waitForSnackbar("Failed: Password / PIN Not Match"));
  NotificationPopup::clearRecorded();
  sendForged(siti.loginId, siti.pin, siti.accounts.front().accountId);  // another user, with their PIN
  EXPECT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  NotificationPopup::clearRecorded();
  sendForged(andi.loginId, andi.pin, siti.accounts.front().accountId);  // someone else's account
  EXPECT_TRUE(waitForSnackbar("Failed: Record Not Found"));
  // The same route with everything right goes through, and a count of exactly 1 shows that none of
  // the three before it was accepted.
  sendForged(andi.loginId, andi.pin, own);
  ASSERT_TRUE(waitUntil([&] { return accepted.size() == 1; }));
}

TEST_F(SignInEndToEnd, ErrorCodesOnDemand) {
  // The arguments are the package id and the error code to answer with; 1 is the login package.
  exchange->sessionHandlers().answerWithError(1, 43);
  EXPECT_FALSE(signIn(andi));
  EXPECT_TRUE(waitForSnackbar("Login Failed: IP Blocked"));

  exchange->sessionHandlers().answerWithError(1, 47);
  ASSERT_TRUE(signIn(andi));  // refused in the header, delivered all the same
  EXPECT_TRUE(GlobalVariables::termsApprovalRequired());

  exchange->sessionHandlers().answerWithError(kGuarded, 9);
  // The PIN is validated so that the terminal's own guard lets the request out and the refusal
  // comes from the server.
  ASSERT_TRUE(validate(andi.pin));
  ASSERT_TRUE(sendGuarded());
  EXPECT_TRUE(waitForSnackbar("Failed: Not enough Trading Limit"));
  // The request was turned away before the handler recorded its account.
  EXPECT_TRUE(accepted.empty());
}

TEST_F(SignInEndToEnd, LogOutClearsTheUsersDataOnBothSides) {
  ASSERT_TRUE(signIn(andi));
  ASSERT_TRUE(validate(andi.pin));
  int cleared = 0;
  Subscription s = auth->loggedOut.listen([&] { ++cleared; });
  ASSERT_TRUE(mySession());
  EXPECT_EQ(exchange->sessionHandlers().actingLogin(mySession()), andi.loginId);

  auth->logOut();
  // The terminal's side is cleared within logOut itself, so these checks need no wait. The
  // exchange learns of it over the connection, so its side is waited for below.
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_FALSE(auth->isPinValid());
  EXPECT_TRUE(auth->selectedAccount().isEmpty());
  EXPECT_EQ(ShellBridge::recordedRoutes, QStringList{"/login"});
  ASSERT_TRUE(waitUntil([&] { return exchange->sessionHandlers().actingLogin(mySession()).isEmpty(); }));
  // Correct credentials no longer help: the session has no login, and the answer is the same as
  // for another user's account.
  sendForged(andi.loginId, andi.pin, andi.accounts.front().accountId);
  EXPECT_TRUE(waitForSnackbar("Failed: Record Not Found"));
}

TEST_F(SignInEndToEnd, ASecondSignInElsewhereRaisesTheNotice) {
  ASSERT_TRUE(signIn(andi));
  // Opening the second connection changes the global client tag, so the first one is saved here
  // and put back once the second login is sent.
  const QString firstTag = GlobalVariables::clientTag();

  StompConnection elsewhere;
  elsewhere.timings = fastStompTimings();
  elsewhere.initConnection();
  ASSERT_TRUE(waitUntil([&] { return elsewhere.state() == StompState::CONNECTED; }));
  // Sent straight through the second connection, under its tag, so auth still stands for the first
  // terminal.
  elsewhere.publisherOrder(createLoginMessage(GlobalVariables::clientTag(), andi.password, andi.loginId));
  GlobalVariables::clientTag.set(firstTag);

  ASSERT_TRUE(waitUntil([&] { return !auth->isSignedIn(); }));
  EXPECT_TRUE(waitForSnackbar("INFO: This account is logged in on another device."));
  EXPECT_EQ(ShellBridge::recordedRoutes, QStringList{"/login"});
  EXPECT_EQ(connection->state(), StompState::DISCONNECT);
}

// Every login package carries the public address first: one whose length
// does not fit its field would misframe all of them, and nobody could sign in.
TEST_F(SignInEndToEnd, ALongScopedAddressFromTheEchoIsRefusedAndSignInWorks) {
  // 8 characters and 70000 more make 70008, above the 65535 that a two-byte length can hold.
  const QByteArray longScope = "fe80::1%" + QByteArray(70000, 'a');
  int asked = 0;
  exchange->http().route("/long-ip", [&] {
    ++asked;
    return QHttpServerResponse("text/plain", longScope);
  });
  // Empty until the callback runs, which tells "no answer yet" from "refused".
  std::optional<bool> taken;
  // The last two characters of the echo's URL give way to "long-ip", which leads to the route
  // above.
  PublicAddress::request(QUrl(exchange->echoUrl().chopped(2) + "long-ip"), [&](bool ok) { taken = ok; });
  ASSERT_TRUE(waitUntil([&] { return taken.has_value(); }));
  // Shows that the echo was reached, so the refusal is about the text and not a failed request.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(*taken);
  EXPECT_EQ(GlobalVariables::ipV4(), GlobalVariables::kDefaultIpV4);
  ASSERT_TRUE(signIn(andi));
}

TEST_F(SignInEndToEnd, ALoginWithATextTooLongForItsFieldIsNotSentAndSaysWhy) {
  int orderFrames = 0;
  Subscription counting = countOrderFrames(orderFrames);
  // Set directly, past the check that PublicAddress makes, so that the field encoder itself meets
  // the long text.
  GlobalVariables::ipV4.set("fe80::1%" + QString(70000, QChar(u'a')));
  auth->login(andi.loginId, andi.password);
  EXPECT_TRUE(waitForSnackbar(
      "Failed: Request not sent: A text of 70008 characters is longer than the 65535 that a package field can carry"));
  // An absent frame cannot be waited for, so the exchange gets 100 ms in which one would have
  // arrived.
  spin(100);
  EXPECT_EQ(orderFrames, 0);
  EXPECT_FALSE(auth->isSignedIn());

  GlobalVariables::ipV4.set(GlobalVariables::kDefaultIpV4);
  ASSERT_TRUE(signIn(andi));
  // Just this second login was counted, so the refused one left nothing behind to be sent later.
  EXPECT_EQ(orderFrames, 1);
}

// The exchange writes its replies with the same field encoder: a reply with
// a text too long for its field is not sent, and the exchange goes on serving.
TEST_F(SignInEndToEnd, TheExchangeSendsNoReplyWithATextTooLongForItsField) {
  // The account name travels in the login reply, so this user's correct login makes the exchange
  // build a reply that does not fit.
  const QByteArray longName(70000, 'n');
  ASSERT_TRUE(exchange->accounts().loadJson(R"({"users":[{"loginId":"PANJANG","password":"pw-panjang","pin":"135790",)"
                                            R"("accounts":[{"accountId":"PJ-001","accountName":")" +
                                            longName + R"("}]}]})"));
  exchange->faults().heldOrderReplies = {1};  // every login reply built is kept back, to be counted
  int orderFrames = 0;
  Subscription counting = countOrderFrames(orderFrames);

  auth->login("PANJANG", "pw-panjang");
  // The request must have arrived first; otherwise a held count of 0 would prove nothing.
  ASSERT_TRUE(waitUntil([&] { return orderFrames == 1; }));
  spin(100);
  // A finished reply would be held and counted, so 0 means that none was produced. The session is
  // not signed in on the server either.
  EXPECT_EQ(exchange->stomp().heldCount(), 0u);
  EXPECT_TRUE(exchange->sessionHandlers().actingLogin(mySession()).isEmpty());

  auth->login(andi.loginId, andi.password);
  ASSERT_TRUE(waitUntil([&] { return exchange->stomp().heldCount() == 1; }));
  // Holding is switched off before the release, so that later login replies go straight out.
  exchange->faults().heldOrderReplies.clear();
  exchange->stomp().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return auth->isSignedIn(); }));
  EXPECT_EQ(auth->loginId(), andi.loginId);
}

}  // namespace
}  // namespace tiller::test
