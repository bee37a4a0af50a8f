// The dialog shell, the two terms panels with their check boxes, and the
// PIN entry whose wait for the reply reports only on its own request.
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/dialogs/terms_approval_dialog.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/pin_input.h"
#include "ui/theme/global_style.h"
#include "ui/window/pointer.h"

#include <QLabel>
#include <QLayout>

#include <QScrollArea>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using namespace std::chrono_literals;

TEST(DialogShell, FormLabelShowsADashForNoValue) {
  const std::pair<std::optional<QString>, QString> cases[] = {
      {std::nullopt, "-"}, {QString(), "-"}, {QString("9,250"), "9,250"}};
  // No value and a null string both give the dash, so a caller need not tell them apart.
  for (const auto& [value, shown] : cases) {
    std::unique_ptr<FormLabelRow> row(DialogWidgets::formLabel("Price", nullptr, value));
    EXPECT_EQ(row->shownValue(), shown);
  }
  auto* child = new QLabel("child");
  // A child widget takes the place of the value: the text passed with it is not shown. The row
  // becomes the label's parent and so deletes it.
  std::unique_ptr<FormLabelRow> withChild(DialogWidgets::formLabel("Account", child, QString("ignored")));
  EXPECT_EQ(withChild->shownValue(), "");
  EXPECT_EQ(child->parentWidget(), withChild.get());
}

TEST(DialogShell, ActionBarTextsAndTaps) {
  int cancels = 0, confirms = 0;
  std::unique_ptr<ActionBar> bar(DialogWidgets::action2Button([&] { ++cancels; }, [&] { ++confirms; }));
  // A button's text is held by a QLabel child, so it is read from there.
  auto text = [](AppGenerateButton* b) { return b->findChild<QLabel*>()->text(); };
  EXPECT_EQ(text(bar->cancelButton()), "Cancel");
  EXPECT_EQ(text(bar->confirmButton()), "Confirm");
  bar->resize(300, 48);
  bar->show();
  // Lets the event loop run once the bar is shown, so that the layout has settled before the sizes
  // are read.
  spin(5);
  EXPECT_EQ(bar->cancelButton()->height(), 32);
  EXPECT_EQ(bar->cancelButton()->width(), bar->confirmButton()->width());
  click(bar->cancelButton());
  click(bar->confirmButton());
  EXPECT_EQ(std::pair(cancels, confirms), std::pair(1, 1));
  std::unique_ptr<ActionBar> named(DialogWidgets::action2Button({}, {}, "Back", "Withdraw"));
  EXPECT_EQ(text(named->confirmButton()), "Withdraw");
}

TEST(DialogShell, ContainerPadsItsBodyByTwelveUnlessToldOtherwise) {
  int closes = 0;
  std::unique_ptr<DialogContainer> padded(DialogWidgets::container([&] { ++closes; }, new QLabel("a"), "Confirm Order"));
  EXPECT_EQ(padded->body()->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
  std::unique_ptr<DialogContainer> tight(
      DialogWidgets::container({}, new QLabel("b"), "Detail", nullptr, QMargins(0, 0, 0, 0)));
  EXPECT_EQ(tight->body()->layout()->contentsMargins(), QMargins());
  padded->show();
  click(padded->closeButton());
  EXPECT_EQ(closes, 1);
}

// The state these tests touch, such as GlobalVariables, the registry and the recorded snackbars,
// is shared by the whole process. It is therefore reset both before and after each test.
class Terms : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    AppTheme::install(true);
  }
  void TearDown() override {
    // The fixture lets go of the service first, then the event loop runs what is still queued, and
    // only then is the state reset, so queued work cannot write into the fresh state.
    users.reset();
    spin(5);
    resetTerminalState();
  }
  // A signed-in user whose PIN validations go nowhere: the test answers them.
  AuthService& signIn() {
    users = std::make_shared<UserService>();
    // Registered as well as kept in the fixture, because a card such as TncPinWidget is built
    // without arguments and is not handed the service. The reference returned is good while users
    // holds it, that is until TearDown.
    registry().put<UserService>(users);
    LoginOrder login;
    login.loginId = "ANDI";
    users->authService->currentLogin.set(login);
    return *users->authService;
  }
  // Counts only the snackbars with this exact title and message, so other notifications do not
  // disturb the tests. The list keeps growing during a test, so a count of 1 means that a single
  // wait has reported.
  static int timeoutSnackbars() {
    int n = 0;
    for (const SnackbarRequest& r : NotificationPopup::recorded())
      if (r.title == "PIN Request Timeout" && r.message == "Can't get response from server") ++n;
    return n;
  }
  std::shared_ptr<UserService> users;
};

TEST_F(Terms, AConfirmWithoutTheBoxMarksItUntilItIsTicked) {
  int confirmed = 0;
  TermsAndCondition card([&] { ++confirmed; });
  card.show();
  AppCheckBox* box = card.agreement()->checkBox();
  const ThemeColors c = GlobalStyle::themeColors();
  EXPECT_EQ(box->outlineColor(), c.information);
  // Called directly with the box unticked: the callback must stay silent and the outline turns to
  // the fall colour. Ticking the box clears the mark by itself, without another confirm.
  card.confirm();
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(card.isMarked());
  EXPECT_EQ(box->outlineColor(), c.fall);
  box->setChecked(true);
  EXPECT_FALSE(card.isMarked());
  EXPECT_EQ(box->outlineColor(), c.information);
  // Below the terms: scrolled to, as a user does.
  card.findChild<QScrollArea*>()->ensureWidgetVisible(card.confirmButton());
  click(card.confirmButton());
  EXPECT_EQ(confirmed, 1);
}

TEST_F(Terms, TheGateSwapsTheTermsForThePinCardAfterThisTurn) {
  GlobalVariables::isShowDialogTNC.set(true);
  TermsAndCondition::showApprovalPin();
  // Nothing has changed yet right after the call. The swap is queued and happens when spin lets
  // the event loop run.
  EXPECT_TRUE(GlobalVariables::isShowDialogTNC());
  spin(5);
  EXPECT_FALSE(GlobalVariables::isShowDialogTNC());
  EXPECT_TRUE(GlobalVariables::isDialogTNCPINOpen());
}

TEST_F(Terms, TickingTheLoginTermsAgreesAndClosesTheDialog) {
  QWidget window;
  window.resize(900, 700);
  window.show();
  GlobalVariables::globalTNC2Aggre.set(false);
  // A QPointer, because the dialog deletes itself after closing: it is hidden at once but becomes
  // null only after the event loop has run, as the end of the test checks.
  QPointer<BarrierDialog> dialog = TncOnloginDialog::show(&window);
  auto* panel = dialog->findChild<TncOnloginDialog*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->checkBox()->isChecked());
  click(panel->closeButton());
  EXPECT_FALSE(dialog->isVisible());
  // Closing with the button is not an agreement, so the flag stays false and the dialog can be
  // shown again.
  EXPECT_FALSE(GlobalVariables::globalTNC2Aggre());

  dialog = TncOnloginDialog::show(&window);
  panel = dialog->findChild<TncOnloginDialog*>();
  click(panel->checkBox());
  EXPECT_TRUE(GlobalVariables::globalTNC2Aggre());
  EXPECT_FALSE(dialog->isVisible());
  spin(5);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(Terms, ThePinCardSendsTheApprovalAndTimesOutWithoutAReply) {
  // Set before the card sends anything, so that the wait for the reply ends after 100 ms.
  GlobalVariables::requestTimeOut = 100ms;
  AuthService& auth = signIn();
  TncPinWidget card;
  card.show();
  // The sixth digit sends the request; there is no button to press.
  keyClicks(card.pinInput(), "123456");
  EXPECT_TRUE(auth.pinState().isLoading);
  EXPECT_EQ(auth.pendingPin(), "123456");
  ASSERT_TRUE(waitUntil([&] { return timeoutSnackbars() == 1; }));
  EXPECT_TRUE(auth.pinState().isError);
  EXPECT_EQ(auth.pinState().message, "Can't get response from server");
  EXPECT_TRUE(card.pinInput()->digits().isEmpty());  // ready for the next try
}

TEST_F(Terms, APinReplyInTimeLeavesNoTimeOut) {
  GlobalVariables::requestTimeOut = 100ms;
  AuthService& auth = signIn();
  TncPinWidget card;
  keyClicks(card.pinInput(), "123456");
  // The test plays the server and calls the reply handler itself, before the 100 ms are over.
  auth.onPINSuccess(true);
  // Three times the time-out, so a wait that had not been ended by the reply would have reported
  // by now.
  spin(300);
  EXPECT_EQ(timeoutSnackbars(), 0);
  EXPECT_EQ(auth.validatedPin(), "123456");
}

TEST_F(Terms, ALateWaitNeverReportsOnANewerRequest) {
  // The first wait would end at 150 ms. The second request goes out at about 60 ms, so its own
  // wait ends near 210 ms, and for the time between the two only the request itself can tell which
  // wait is whose.
  GlobalVariables::requestTimeOut = 150ms;
  AuthService& auth = signIn();
  auto card = std::make_unique<TncPinWidget>();
  keyClicks(card->pinInput(), "111111");
  auth.onPINFailed("Wrong PIN");  // the first request is answered
  spin(60);
  // A new card (the first went away) sends the second request; the first
  // request's wait would end while this one is still loading.
  card = std::make_unique<TncPinWidget>();
  keyClicks(card->pinInput(), "222222");
  EXPECT_TRUE(auth.pinState().isLoading);
  spin(450);  // both waits are over
  // One report, from the second request. Two would mean that the first wait had also taken the
  // loading state for its own.
  EXPECT_EQ(timeoutSnackbars(), 1);
  EXPECT_EQ(auth.pinState().message, "Can't get response from server");
}

// Opens the approval dialog for each test, with the agreement, the warning and both focus nodes
// held by the fixture, so a test can set or read them from outside the dialog.
class ApprovalDialog : public Terms {
 protected:
  void SetUp() override {
    Terms::SetUp();
    window.resize(1200, 760);
    window.show();
    // Set by hand, as the tests open the dialog themselves; they then check that the end of the
    // flow clears it.
    GlobalVariables::isMainDialogTNCOnScreen.set(true);
    dialog = DialogWidgets::buildTermsAndConditionsDialog(&window, agreed, warning, &boxFocus, &pinFocus,
                                                         &signIn());
    QObject::connect(dialog, &TermsApprovalDialog::flowEnded, [this] { ++ended; });
    dialog->show();
    spin(5);
  }
  void TearDown() override {
    // Deleted before the base class lets go of the service, because the dialog was given a pointer
    // to it. If the dialog is already gone, the QPointer is null and the delete does nothing.
    delete dialog;
    Terms::TearDown();
  }
  QWidget window;
  Rx<bool> agreed{false}, warning{false};
  FocusNode boxFocus, pinFocus;
  QPointer<TermsApprovalDialog> dialog;
  int ended = 0;
};

TEST_F(ApprovalDialog, ConfirmWithoutAgreementWarnsAndFocusesTheBox) {
  AppCheckBox* box = dialog->agreement()->checkBox();
  // The dialog stays open and moves the focus to the box instead of asking for the PIN.
  click(dialog->actions()->confirmButton());
  EXPECT_TRUE(warning());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(box->outlineColor(), GlobalStyle::themeColors().fall);
  EXPECT_TRUE(boxFocus.hasFocus());
  // The box ends the terms, below the fold: scrolled to, as a user does.
  dialog->findChild<QScrollArea*>()->ensureWidgetVisible(box);
  click(box);
  EXPECT_TRUE(agreed());
  EXPECT_FALSE(warning());
  EXPECT_EQ(box->outlineColor(), GlobalStyle::themeColors().information);
  EXPECT_EQ(ended, 0);
}

TEST_F(ApprovalDialog, CancelEndsTheFlow) {
  click(dialog->actions()->cancelButton());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  EXPECT_EQ(ended, 1);
}

TEST_F(ApprovalDialog, AnAgreedConfirmAsksForThePinAndASuccessfulApprovalClosesIt) {
  AuthService& auth = *users->authService;
  // Set through the shared value and not by a click: the dialog follows it and ticks its box.
  agreed.set(true);
  EXPECT_TRUE(dialog->agreement()->isTicked());
  click(dialog->actions()->confirmButton());
  // Hidden but not deleted: the PIN dialog is still reached through it, and the flow has not ended
  // yet.
  EXPECT_FALSE(dialog->isVisible());
  TermsPinDialog* pin = dialog->pinDialog();
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->isVisible());
  EXPECT_TRUE(GlobalVariables::isDialogTNCPINOpen());
  EXPECT_TRUE(GlobalVariables::isMainDialogTNCOnScreen());  // still up: the PIN dialog is part of it
  EXPECT_EQ(ended, 0);
  keyClicks(pin->pinInput(), "123456");
  EXPECT_TRUE(auth.pinState().isLoading);
  // Recorded before the reply is given, since the flow ends within the call to onPINSuccess and a
  // later value would come too late.
  GlobalVariables::lastApprovalTnc = 1;  // as the PIN validation with the approval records it
  auth.onPINSuccess(true);
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  EXPECT_FALSE(GlobalVariables::isDialogTNCPINOpen());
  EXPECT_EQ(ended, 1);
  // The flags change within the reply itself, but the PIN dialog goes away only after the event
  // loop has run.
  spin(5);
  EXPECT_EQ(dialog->pinDialog(), nullptr);
}

TEST_F(ApprovalDialog, ThePinDialogClosedByAPressOutsideEndsTheFlow) {
  agreed.set(true);
  click(dialog->actions()->confirmButton());
  TermsPinDialog* pin = dialog->pinDialog();
  ASSERT_NE(pin, nullptr);
  // The press is sent to the dialog widget itself, near its corner, so the widget reaches beyond
  // the visible panel and sees presses outside it. Leaving this way ends the whole flow, as a
  // cancel does.
  mouse(pin, QEvent::MouseButtonPress, QPoint(5, 5));
  EXPECT_FALSE(GlobalVariables::isDialogTNCPINOpen());
  EXPECT_FALSE(GlobalVariables::isMainDialogTNCOnScreen());
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace tiller::test
