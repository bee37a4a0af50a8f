// The "Password/PIN Change" window with its real widgets against the
// exchange: no PIN gate, the checks that keep a change from being sent, a
// PIN change after which every gated window asks for the new PIN, a wrong
// current PIN refused, the spinner that falls back when no reply comes, and
// the "Forgot PIN" form over HTTP.
#include "screens/account/account_info/account_info_main.h"
#include "screens/account/account_window_fixture.h"
#include "screens/account/password_pin_change/password_and_pin_change_main.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/text_fields.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using C = CtrlPasswordNPinChange;

class PasswordPinChangeWindow : public AccountWindowTest {
 protected:
  void openWindow() {
    changeTag = openPage(C::kPage, {}, Layout::Desk, QRectF(0, 0, 382, 499));
    ASSERT_FALSE(changeTag.isEmpty());
    ASSERT_NE(changeView(), nullptr);
  }
  C* change() const { return dynamic_cast<C*>(findWindowController(changeTag)); }
  PasswordAndPinChangeMain* changeView() const {
    return qobject_cast<PasswordAndPinChangeMain*>(terminal->pageView(changeTag));
  }
  AppTextFormField* field(size_t i) const { return changeView()->fields().at(i); }
  // Types into the fields of the form shown, top to bottom, as a user does.
  void fill(const std::vector<QString>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) typeInto(field(i)->lineEdit(), texts[i]);
  }
  // Clicks a segment of the control by its position.
  void pickSegment(int position) {
    ReusableSegmentedControl* s = changeView()->segments();
    ASSERT_NE(s, nullptr);
    harness::PointerDevice::settle();  // the segments where the laid-out window shows them
    click(s, s->segmentRect(position).center());
  }
  QString userPin() const { return terminal->exchange().accounts().find("ANDI")->pin; }
  QString userPassword() const { return terminal->exchange().accounts().find("ANDI")->password; }

  QString changeTag;
};

TEST_F(PasswordPinChangeWindow, OpensWithoutAGateOnTheChangePinForm) {
  const auto before = heldKeys();
  ASSERT_NO_FATAL_FAILURE(openWindow());
  EXPECT_EQ(changeView()->findChild<PinGate*>(), nullptr);
  EXPECT_FALSE(auth().isPinValid());
  EXPECT_EQ(changeView()->findChild<ThemedText*>("formTitle")->text(), "Change Pin");
  ASSERT_EQ(changeView()->fields().size(), 3u);
  EXPECT_EQ(field(0)->lineEdit()->placeholderText(), "Current PIN");
  EXPECT_EQ(field(1)->lineEdit()->placeholderText(), "New PIN");
  EXPECT_EQ(field(2)->lineEdit()->placeholderText(), "Retype PIN");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(field(i)->isObscured());
  ASSERT_NE(changeView()->forgotButton(), nullptr);
  EXPECT_EQ(static_cast<LinkText*>(changeView()->forgotButton())->text(), " Forget PIN? ");

  pickSegment(1);
  EXPECT_EQ(change()->tabIndex(), C::ChangePassword);
  EXPECT_EQ(changeView()->findChild<ThemedText*>("formTitle")->text(), "Change Password");
  EXPECT_EQ(field(2)->lineEdit()->placeholderText(), "Retype Password");
  EXPECT_EQ(changeView()->forgotButton(), nullptr);  // the PIN form only
  closePage(changeTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(PasswordPinChangeWindow, ChecksKeepAChangeFromBeingSent) {
  struct Case {
    const char* what;
    int segment;
    std::vector<QString> typed;
    std::vector<QString> shown;  // the fields' texts after typing
    std::vector<QString> errors;
  };
  const std::vector<Case> cases = {
      {"a new PIN of five digits", 0, {"123456", "65432", "65432"},
       {"123456", "65432", "65432"}, {"", "PIN must be exactly 6 digits", ""}},
      {"letters and a seventh digit are not taken", 0, {"12a3456", "6543217", "65432a"},
       {"123456", "654321", "65432"}, {"", "", "Re-type PIN does not match PIN"}},
      {"a retyped PIN that differs", 0, {"123456", "654321", "654320"},
       {"123456", "654321", "654320"}, {"", "", "Re-type PIN does not match PIN"}},
      {"nothing typed", 0, {"", "", ""}, {"", "", ""},
       {"PIN is required", "PIN is required", "Re-type PIN is required"}},
      {"a new password without a special character", 1, {"Andi#2026", "Andi2027", "Andi2027"},
       {"Andi#2026", "Andi2027", "Andi2027"},
       {"", "Password must contain letters, numbers, and special characters (@!#?&*$)", ""}},
      {"a new password too short", 1, {"Andi#2026", "A#1", "A#1"}, {"Andi#2026", "A#1", "A#1"},
       {"", "Password must be between 6 and 20 characters", ""}},
      {"a retyped password that differs", 1, {"Andi#2026", "Budi#2027", "Budi#2028"},
       {"Andi#2026", "Budi#2027", "Budi#2028"}, {"", "", "Re-type Password does not match Password"}},
  };
  ASSERT_NO_FATAL_FAILURE(openWindow());
  for (const Case& c : cases) {
    pickSegment(c.segment);
    fill(c.typed);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(field(i)->lineEdit()->text(), c.shown[i]) << c.what << " field " << i;
    click(changeView()->submitButton());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(field(i)->errorText(), c.errors[i]) << c.what << " field " << i;
    EXPECT_FALSE(change()->isBusy()) << c.what;
  }
  spin(200);
  EXPECT_TRUE(received(3).empty());

  // Tapping the segment shown empties the fields and their messages.
  pickSegment(1);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(field(i)->lineEdit()->text(), "");
    EXPECT_EQ(field(i)->errorText(), "");
  }
}

TEST_F(PasswordPinChangeWindow, ACurrentPasswordIsTakenAsItIsAndTheChangeLetsTheUserSignIn) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  ASSERT_NO_FATAL_FAILURE(openWindow());
  pickSegment(1);
  // A current password from before today's rules (no special character) is only checked for presence.
  const QString old = userPassword();
  fill({"Andi2026", "Budi#2027", "Budi#2027"});
  EXPECT_EQ(field(0)->errorText(), "");
  click(changeView()->submitButton());
  EXPECT_TRUE(change()->isBusy());
  ASSERT_TRUE(waitUntil([&] { return snackbar("Failed").has_value(); }));
  EXPECT_EQ(snackbar("Failed")->message, "Password / PIN Not Match");
  EXPECT_FALSE(change()->isBusy());  // the refusal ends the spinner: the user may try again at once
  EXPECT_EQ(userPassword(), old);

  // Enter in the retype field submits, as the button does.
  fill({old, "Budi#2027", "Budi#2027"});
  field(2)->lineEdit()->setFocus();
  tap(Qt::Key_Return, Qt::NoModifier, field(2)->lineEdit());
  ASSERT_TRUE(waitUntil([&] { return snackbar("SUCCESS").has_value(); }));
  EXPECT_EQ(snackbar("SUCCESS")->message, "SUCCESS CHANGE PASSWORD");
  EXPECT_EQ(snackbar("SUCCESS")->type, SnackbarType::SUCCESS);
  EXPECT_EQ(received(3), (std::vector<QString>{"0", "0"}));
  EXPECT_EQ(userPassword(), "Budi#2027");
  EXPECT_FALSE(change()->isBusy());
  EXPECT_EQ(change()->tabIndex(), C::ChangePassword);  // the same form, emptied
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(field(i)->lineEdit()->text(), "");
}

TEST_F(PasswordPinChangeWindow, AChangedPinIsAskedForAgainByEveryGatedWindow) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  // A gated window open with the PIN given.
  const QString infoTag = openUnlockedPage(CtrlAccountInfo::kPage);
  ASSERT_FALSE(infoTag.isEmpty());
  auto* infoView = qobject_cast<AccountInfoMain*>(terminal->pageView(infoTag));
  ASSERT_TRUE(auth().isPinValid());

  ASSERT_NO_FATAL_FAILURE(openWindow());
  const QString old = userPin();
  fill({old, "654321", "654321"});
  click(changeView()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return snackbar("SUCCESS").has_value(); }));
  EXPECT_EQ(snackbar("SUCCESS")->message, "SUCCESS CHANGE PIN");
  EXPECT_EQ(received(3), std::vector<QString>{"1"});
  EXPECT_EQ(userPin(), "654321");
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(field(i)->lineEdit()->text(), "");

  // The PIN held is forgotten: the gate asks again, and takes only the new PIN.
  EXPECT_FALSE(auth().isPinValid());
  ASSERT_TRUE(waitUntil([&] { return infoView->gate()->state() == PinGateState::PinEntry; }));
  typePin(infoView->gate()->pinField(), old);
  ASSERT_TRUE(waitUntil([&] { return auth().pinState().isError; }));
  EXPECT_FALSE(auth().isPinValid());
  ASSERT_TRUE(waitUntil([&] { return infoView->gate()->state() == PinGateState::PinEntry; }));
  typePin(infoView->gate()->pinField(), "654321");
  ASSERT_TRUE(waitUntil([&] { return infoView->gate()->state() == PinGateState::Open; }));
  EXPECT_EQ(auth().validatedPin(), "654321");
}

TEST_F(PasswordPinChangeWindow, AWrongCurrentPinIsRefusedOnceAndTheHeldPinStays) {
  ASSERT_NO_FATAL_FAILURE(openWindow());
  auth().validatePin(std::nullopt, pin());
  ASSERT_TRUE(waitUntil([&] { return auth().isPinValid(); }));
  fill({"111111", "654321", "654321"});
  click(changeView()->submitButton());
  EXPECT_TRUE(change()->isBusy());
  // A second press while busy sends nothing more.
  click(changeView()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return snackbar("Failed").has_value(); }));
  EXPECT_EQ(snackbar("Failed")->message, "Password / PIN Not Match");
  EXPECT_EQ(received(3).size(), 1u);
  EXPECT_EQ(userPin(), pin());
  EXPECT_TRUE(auth().isPinValid());  // the PIN held still holds
  EXPECT_EQ(field(0)->lineEdit()->text(), "111111");  // the form keeps its text
  EXPECT_FALSE(change()->isBusy());
  EXPECT_FALSE(snackbar("SUCCESS").has_value());
}

TEST_F(PasswordPinChangeWindow, WithoutAReplyTheSpinnerShowsForOneAndAHalfSeconds) {
  ASSERT_NO_FATAL_FAILURE(openWindow());
  terminal->exchange().faults().replyDelayMs = -1;
  fill({"123456", "654321", "654321"});
  QElapsedTimer clock;
  clock.start();
  click(changeView()->submitButton());
  ASSERT_TRUE(change()->isBusy());
  ASSERT_TRUE(waitUntil([&] { return !change()->isBusy(); }));
  EXPECT_GE(clock.elapsed(), 1400);
  EXPECT_TRUE(NotificationPopup::recorded().empty());  // no message of its own
  // The button takes presses again.
  click(changeView()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return received(3).size() == 2; }));
}

TEST_F(PasswordPinChangeWindow, ForgotPinPostsTheSignedInLoginIdAndReportsTheAnswer) {
  ASSERT_NO_FATAL_FAILURE(openWindow());
  click(changeView()->forgotButton());
  ASSERT_EQ(change()->tabIndex(), C::ForgotPin);
  EXPECT_EQ(change()->oldText.text(), "ANDI");  // not shown, but posted
  EXPECT_EQ(changeView()->findChild<ThemedText*>("formTitle")->text(), "Forgot PIN");
  ASSERT_EQ(changeView()->fields().size(), 2u);
  EXPECT_TRUE(field(0)->isObscured());
  EXPECT_FALSE(field(1)->isObscured());
  EXPECT_EQ(changeView()->segments(), nullptr);

  // Checked before anything is posted.
  fill({"Andi#2026", "andi@mail"});
  click(changeView()->submitButton());
  EXPECT_EQ(field(1)->errorText(), "Please enter a valid email address");
  EXPECT_FALSE(change()->isBusy());

  // A wrong password: the exchange refuses, the form stays.
  const QString email = terminal->exchange().accounts().find("ANDI")->email;
  fill({"Wrong#123", email});
  click(changeView()->submitButton());
  EXPECT_TRUE(change()->isBusy());
  ASSERT_TRUE(waitUntil([&] { return snackbar("Reset PIN Failed").has_value(); }));
  EXPECT_EQ(snackbar("Reset PIN Failed")->message, "Error 403 : Forbidden - Wrong password");
  EXPECT_FALSE(change()->isBusy());
  EXPECT_EQ(field(1)->lineEdit()->text(), email);

  fill({userPassword(), email});
  tap(Qt::Key_Return, Qt::NoModifier, field(1)->lineEdit());
  ASSERT_TRUE(waitUntil([&] { return snackbar("Reset PIN Sent").has_value(); }));
  EXPECT_EQ(snackbar("Reset PIN Sent")->message, "Please Check Your Email");
  EXPECT_EQ(snackbar("Reset PIN Sent")->type, SnackbarType::SUCCESS);
  EXPECT_FALSE(change()->isBusy());
  EXPECT_EQ(field(1)->lineEdit()->text(), email);  // the form stays as it was

  // Back: the PIN form, emptied.
  click(changeView()->backButton());
  EXPECT_EQ(change()->tabIndex(), C::ChangePin);
  ASSERT_EQ(changeView()->fields().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(field(i)->lineEdit()->text(), "");
    EXPECT_EQ(field(i)->errorText(), "");
  }
}

// ------------------------------------------------ the whole terminal

class PasswordChangeSignIn : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  void SetUp() override {
    provideAccountScreens();
    ScreenFixture::SetUp();
  }
};

TEST_F(PasswordChangeSignIn, TheNewPasswordSignsInAndTheOldOneNoLonger) {
  const QString old = app->password();
  // The main window lays out its stored desk once after the sign-in, which
  // may close a window opened before: the menu is used until the window stays.
  const auto view = [&] { return app->window()->findChild<PasswordAndPinChangeMain*>(); };
  for (int attempt = 0; attempt < 3 && !view(); ++attempt) {
    MainController::find()->menuGroupData->clickMenu(C::kPage);
    waitUntil([&] { return view() && view()->isVisible(); });
    spin(800);
  }
  ASSERT_NE(view(), nullptr);
  ReusableSegmentedControl* segments = view()->segments();
  ASSERT_NE(segments, nullptr);
  click(segments, segments->segmentRect(1).center());
  ASSERT_EQ(view()->fields().size(), 3u);
  const std::vector<QString> typed = {old, "Budi#2027", "Budi#2027"};
  for (size_t i = 0; i < typed.size(); ++i) typeInto(view()->fields()[i]->lineEdit(), typed[i]);
  click(view()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return app->exchange().accounts().find("ANDI")->password == "Budi#2027"; }));
  auto* change = dynamic_cast<C*>(view()->baseController());
  ASSERT_NE(change, nullptr);
  ASSERT_TRUE(waitUntil([&] { return change->newText.text().isEmpty() && !change->isBusy(); }));

  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login" && app->loginWindow(); }));
  ASSERT_TRUE(app->pressLogin(old));
  ASSERT_TRUE(waitUntil([&] { return !AuthService::find()->loginState->isLoading(); }));
  spin(200);
  EXPECT_FALSE(AuthService::find()->isSignedIn());
  EXPECT_EQ(app->route(), "/login");
  ASSERT_TRUE(app->pressLogin(QStringLiteral("Budi#2027")));
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/main"; }, 30000));
  EXPECT_TRUE(AuthService::find()->isSignedIn());
}

}  // namespace
}  // namespace tiller::test
