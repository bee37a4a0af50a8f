// The six-box PIN field: what it takes as digits, the completion handler
// before the validation, nothing sent while signed out, and clearing after a
// refused PIN of its own only.
#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "support/fresh_terminal.h"
#include "support/qt_wait.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/pin_input.h"
#include "ui/window/pointer.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

struct SentPin {
  std::optional<int> approvalTNC;
  QString loginId, pin;
};

// Stands in for the sending side: it keeps PIN validations in call order and ignores login and
// logout. No answer comes by itself, so a test gives one through onPINFailed() or onPINSuccess().
class RecordingRequests : public AuthRequests {
 public:
  void loginOrder(const QString&, const QString&) override {}
  void validatePinRequest(std::optional<int> approvalTNC, const QString& loginId, const QString& pin) override {
    sent.push_back({approvalTNC, loginId, pin});
  }
  void logoutOrder(const QString&) override {}
  std::vector<SentPin> sent;
};

class PinField : public ::testing::Test {
 protected:
  // The reset comes first, so the services registered here are not wiped by it. The fixture keeps
  // its own pointers to reach the objects it registered.
  void SetUp() override {
    resetTerminalState();
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    requests = std::make_shared<RecordingRequests>();
    registry().put<AuthRequests>(requests);
  }
  // The fixture lets go of its pointers before events are run and the state is reset, so they do
  // not keep the services alive beyond that.
  void TearDown() override {
    users.reset();
    requests.reset();
    spin(5);
    resetTerminalState();
  }
  AuthService& auth() { return *users->authService; }
  // Sets only the login id, which the sent request must carry.
  void signIn() {
    LoginOrder login;
    login.loginId = "ANDI";
    auth().currentLogin.set(login);
  }

  std::shared_ptr<UserService> users;
  std::shared_ptr<RecordingRequests> requests;
};

TEST_F(PinField, TakesSixDigitsOnlyAndBackspaceTakesTheLastBack) {
  // The full-width digits in the second case count as digits for QChar::isDigit(), so that test
  // alone would let them in; only the ASCII 3 may stay.
  const std::pair<QString, QString> cases[] = {
      {"12a3", "123"},       // letters are not taken
      {"１２3", "3"},         // nor digits of other scripts
      {"12 -3.", "123"},     // nor anything else
  };
  for (const auto& [typed, kept] : cases) {
    InputPinAccount field(nullptr, {});
    keyClicks(&field, typed);
    EXPECT_EQ(field.digits(), kept) << typed.toStdString();
  }
  InputPinAccount field(nullptr, {});
  keyClicks(&field, "12");
  keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.digits(), "1");
  keyClick(&field, Qt::Key_Backspace);
  keyClick(&field, Qt::Key_Backspace);  // on an empty field: nothing
  EXPECT_EQ(field.digits(), "");
}

TEST_F(PinField, TheSixthDigitCallsTheHandlerThenSendsThePinOnce) {
  signIn();
  const std::pair<std::optional<int>, const char*> cases[] = {{std::nullopt, "order gate"}, {1, "terms approval"}};
  for (const auto& [approval, name] : cases) {
    SCOPED_TRACE(name);
    requests->sent.clear();
    // 99 means the handler has not run yet. A 0 afterwards proves that it ran before the request
    // was recorded, as a 1 would mean the opposite order.
    size_t sentAtCompletion = 99;
    InputPinAccount field(nullptr, [&] { sentAtCompletion = requests->sent.size(); }, approval);
    keyClicks(&field, "12345");
    EXPECT_EQ(sentAtCompletion, 99u);
    keyClicks(&field, "67");  // the seventh digit is not taken
    EXPECT_EQ(sentAtCompletion, 0u);
    ASSERT_EQ(requests->sent.size(), 1u);
    EXPECT_EQ(requests->sent[0].pin, "123456");
    EXPECT_EQ(requests->sent[0].loginId, "ANDI");
    EXPECT_EQ(requests->sent[0].approvalTNC, approval);
    EXPECT_EQ(field.digits(), "123456");
    // Answers this case's request while its field still exists, before the next case sends the
    // same PIN.
    auth().onPINFailed("Wrong PIN");
  }
}

TEST_F(PinField, NothingIsSentWhileNobodyIsSignedIn) {
  int completed = 0;
  InputPinAccount field(nullptr, [&] { ++completed; });
  keyClicks(&field, "123456");
  // Completion is reported even without a login; only the request is held back, and no PIN is left
  // pending.
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(requests->sent.empty());
  EXPECT_TRUE(auth().pendingPin().isEmpty());
}

TEST_F(PinField, ARefusedPinClearsOnlyTheFieldThatSentIt) {
  signIn();
  InputPinAccount sender(nullptr, {});
  InputPinAccount other(nullptr, {});
  // Two digits do not complete a PIN, so this field sends nothing and must keep them when the
  // other field's PIN is refused.
  keyClicks(&other, "98");
  keyClicks(&sender, "123456");
  auth().onPINFailed("Wrong PIN");
  EXPECT_EQ(sender.digits(), "");
  EXPECT_EQ(other.digits(), "98");
  // Accepted: the digits stay until the caller clears them.
  keyClicks(&sender, "654321");
  auth().onPINSuccess(true);
  EXPECT_EQ(sender.digits(), "654321");
  sender.clear();
  EXPECT_EQ(sender.digits(), "");
}

TEST_F(PinField, TheCallersFocusNodeGivesItTheKeyboard) {
  QWidget window;
  FocusNode focus;
  focus.requestFocus();  // asked before the field exists
  auto* field = new InputPinAccount(&focus, {}, std::nullopt, &window);
  window.show();
  window.activateWindow();
  // Window activation and focus arrive through the event loop, hence the wait.
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
  EXPECT_TRUE(focus.hasFocus());
  focus.unfocus();
  EXPECT_FALSE(field->hasFocus());
  // Deleting a child also takes it out of its parent, so window does not delete it again. The
  // focus node outlives the field and must drop its pointer to it.
  delete field;
  EXPECT_EQ(focus.widget(), nullptr);
}

}  // namespace
}  // namespace tiller::test
