// The "Exercise Right/Warrant" window with its real widgets against the
// exchange: a right exercised through the apply dialog shows in the list
// and is cancelled; a double click on Confirm or Enter twice sends one
// exercise; "1.5", 0 and an empty balance are refused and nothing is
// sent; on the list tab a reload asks the list when the information reply
// arrives; an order whose reply never comes times out once; a late reply
// for the account left shows under no other.
#include "core/base/global_variables.h"
#include "core/text/string_formatters.h"
#include "exchange/account_desk.h"
#include "exchange/exchange.h"
#include "screens/account/account_window_fixture.h"
#include "screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.h"
#include "screens/account/exercise_right_warrant/exercise_right_warrant_main.h"
#include "screens/account/exercise_right_warrant/exercise_tables.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/small_controls.h"
#include "ui/tables/horizontal_table_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <functional>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using C = CtrlExerciseRightWarrant;

// Each test opens the page once and then reaches the controller, view and dialogs through exTag.
// The accessors look them up anew on each call, so no pointer outlives a layout change or a closed
// dialog. openExercise has to run before any of them is used.
class ExerciseWindow : public AccountWindowTest {
 protected:
  void TearDown() override {
    // The timeout is a global that outlives the fixture. One test cuts it to 500 ms, and without
    // this reset later tests in the same process would inherit that.
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    AccountWindowTest::TearDown();
  }
  // Its ASSERTs only return from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop the test as well.
  void openExercise() {
    exTag = openPage(C::kPage, {}, Layout::Desk, QRectF(0, 0, 680, 524));
    ASSERT_FALSE(exTag.isEmpty());
    ASSERT_NE(view(), nullptr);
    if (view()->gate()->state() == PinGateState::PinEntry) typePin(view()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
    // Waiting for a list with rows is what lets the tests call list->front() without checking it.
    ASSERT_TRUE(waitUntil([&] { return ex()->exerciseInfo().list && !ex()->exerciseInfo().list->empty(); }));
  }
  C* ex() const { return dynamic_cast<C*>(findWindowController(exTag)); }
  ExerciseRightWarrantMain* view() const { return qobject_cast<ExerciseRightWarrantMain*>(terminal->pageView(exTag)); }
  exchange::AccountDesk& desk() const { return terminal->exchange().accountDesk(); }
  // Returns the named dialog only while it is shown within the overlay. One that is hidden but not
  // yet deleted counts as closed and gives null, which the waits use as their sign that a dialog
  // has gone.
  QWidget* dialog(const char* name) const {
    QWidget* overlay = view()->dialogOverlay();
    for (auto* d : overlay->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (d->isVisibleTo(overlay)) return d;
    return nullptr;
  }
  // Presses the button cell (column 1) of a row of the tab's table.
  void pressRowButton(int row) {
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view. Nothing scrolls here: the row must already be in sight.
    QTableView* left = view()->table()->leftView();
    click(left->viewport(), left->visualRect(left->model()->index(row, 1)).center());
  }
  // Null while the apply dialog is not shown, so it doubles as the condition to wait on after a
  // row button is pressed.
  QLineEdit* balanceField() const {
    QWidget* d = dialog("applyDialog");
    return d ? d->findChild<QLineEdit*>() : nullptr;
  }
  void chooseTab(int tab) {
    ReusableSegmentedControl* s = view()->segments();
    click(s, s->segmentRect(tab).center());
  }
  exchange::StompServer& server() const { return terminal->exchange().stomp(); }
  // Exercises shares of the first right through the apply dialog's Confirm.
  void exerciseFirstRight(const QString& shares) {
    pressRowButton(0);
    ASSERT_TRUE(waitUntil([&] { return balanceField() != nullptr; }));
    harness::typeInto(balanceField(), shares);
    click(dialog("applyDialog")->findChild<AppGenerateButton*>("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
    // A successful exercise reloads the information. Waiting for that to end keeps the reload from
    // mixing with replies the caller holds back or counts next.
    ASSERT_TRUE(waitUntil([&] { return dialog("applyDialog") == nullptr && !ex()->infoState().isLoading; }));
  }

  QString exTag;
};

TEST_F(ExerciseWindow, ARightIsExercisedThenCancelledFromTheList) {
  const auto before = heldKeys();
  ASSERT_NO_FATAL_FAILURE(openExercise());
  // Request 17 asks for the information, 18 for the list, 19 sends an exercise and 20 a cancel.
  // received gives one entry per request, here its account. The list is not asked for until its
  // tab is chosen.
  EXPECT_EQ(received(17), std::vector<QString>{kAccount});
  EXPECT_TRUE(received(18).empty());
  // A copy, because the reload after the exercise replaces the list this row comes from.
  const ArrayExerciseRightWarrantInfo right = ex()->exerciseInfo().list->front();
  EXPECT_EQ(view()->shown("listTotal"), QString::number(ex()->exerciseInfo().list->size()));
  EXPECT_EQ(view()->shown("cash0"), StringFormatters::formatCurrency(ex()->exerciseInfo().cashAmount1));

  // The apply dialog proposes the whole balance, selected: typing replaces it.
  pressRowButton(0);
  ASSERT_TRUE(waitUntil([&] { return balanceField() != nullptr; }));
  EXPECT_EQ(balanceField()->text(), StringFormatters::formatCurrency(right.volumeBalance));
  EXPECT_EQ(ex()->balance(), right.volumeBalance);
  harness::typeInto(balanceField(), "1000");
  // The controller follows the field at each edit, before Confirm. The total below uses the same
  // number: at a price of 200, 1000 shares give 200000 before formatting.
  EXPECT_EQ(ex()->balance(), 1000);
  EXPECT_EQ(dialog("applyDialog")->findChild<ElidedLabel*>("totalValue")->text(),
            StringFormatters::formatCurrency(right.exercisePrice * 1000));
  click(dialog("applyDialog")->findChild<AppGenerateButton*>("confirmButton"));
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
  EXPECT_TRUE(snackbar("Request Success")->message.startsWith("Created Request "));
  EXPECT_TRUE(waitUntil([&] { return dialog("applyDialog") == nullptr; }));
  ASSERT_EQ(received(19).size(), 1u);
  // The newest exercise is the last one. Its transactionId is the key that finds the row on the
  // list tab and follows its status after the cancel.
  const ArrayExerciseRightWarrantList made = desk().exercises(kAccount).back();
  EXPECT_EQ(made.stockCode, right.stockCode);
  EXPECT_EQ(made.exerciseQty, 1000);
  EXPECT_EQ(made.exerciseDate, ex()->exerciseInfo().cashDate2);
  // The information is asked again, the list not.
  ASSERT_TRUE(waitUntil([&] { return received(17).size() == 2; }));
  EXPECT_TRUE(received(18).empty());

  chooseTab(C::ListTab);
  ASSERT_TRUE(waitUntil([&] { return ex()->exerciseList().list && !ex()->exerciseList().list->empty(); }));
  // A reference into the controller's list, valid only until the next reload, so it is not used
  // after the cancel is sent.
  const auto& rows = *ex()->exerciseList().list;
  // The row is found by transaction and not by position. If it is missing, -1 stops the test
  // before it is used as a row index.
  int row = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].transactionId == made.transactionId) row = int(i);
  ASSERT_GE(row, 0);
  EXPECT_EQ(view()->table()->cellAt(row, 1).text, "Cancel");
  // The exercise was announced under the same title, "Request Success". Left in the record, it
  // would satisfy the wait below before the cancel was answered.
  NotificationPopup::clearRecorded();
  pressRowButton(row);
  ASSERT_TRUE(waitUntil([&] { return dialog("cancelExerciseDialog") != nullptr; }));
  ASSERT_TRUE(harness::pressKey(Qt::Key_Return));  // Enter sends the cancel and closes the dialog
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
  EXPECT_EQ(snackbar("Request Success")->message,
            "Transaction " + QString::number(made.transactionId) + " has been successfully canceled");
  EXPECT_EQ(received(20).size(), 1u);
  EXPECT_EQ(dialog("cancelExerciseDialog"), nullptr);
  // The list can be absent while it reloads, so value_or gives the loop an empty one to walk until
  // the new rows arrive.
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& r : ex()->exerciseList().list.value_or(std::vector<ArrayExerciseRightWarrantList>{}))
      if (r.transactionId == made.transactionId) return r.status == 4;
    return false;
  }));

  // The layout is switched away and back before the page closes, so the comparison of held keys
  // covers that switch too.
  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  closePage(exTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(ExerciseWindow, ADoubleClickOnConfirmOrEnterTwiceSendsOneExercise) {
  ASSERT_NO_FATAL_FAILURE(openExercise());
  // The account may already have exercises at the exchange, so the test counts from this number
  // and not from zero.
  const size_t made = desk().exercises(kAccount).size();
  const qint64 balance = ex()->exerciseInfo().list->front().volumeBalance;
  struct Case {
    const char* how;
    // An ASSERT inside one of these lambdas leaves only the lambda. The test then carries on to
    // the waits after it.
    std::function<void()> confirmTwice;
  };
  const Case cases[] = {
      {"double click",
       [&] { doubleClick(dialog("applyDialog")->findChild<AppGenerateButton*>("confirmButton")); }},
      {"Enter twice",
       [&] {
         ASSERT_TRUE(harness::pressKey(Qt::Key_Return));
         ASSERT_TRUE(harness::pressKey(Qt::Key_Return));
       }},
  };
  size_t sent = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    NotificationPopup::clearRecorded();
    pressRowButton(0);
    ASSERT_TRUE(waitUntil([&] { return balanceField() != nullptr; }));
    harness::typeInto(balanceField(), "100");
    k.confirmTwice();
    ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
    // The next round and the balance check below both need the reloaded information, not the rows
    // from before the exercise.
    ASSERT_TRUE(waitUntil([&] { return dialog("applyDialog") == nullptr && !ex()->infoState().isLoading; }));
    // A second exercise would need time to reach the exchange. Counting at once could miss it.
    spin(200);
    ++sent;
    EXPECT_EQ(received(19).size(), sent);
    EXPECT_EQ(desk().exercises(kAccount).size(), made + sent);
    // The balance went down by one exercise only.
    EXPECT_EQ(ex()->exerciseInfo().list->front().volumeBalance, balance - qint64(sent) * 100);
  }
}

TEST_F(ExerciseWindow, ALateReplyForTheAccountLeftShowsUnderNoOtherAndEndsNoWait) {
  ASSERT_NO_FATAL_FAILURE(openExercise());
  ASSERT_NO_FATAL_FAILURE(exerciseFirstRight("100"));
  // Kept as the exercise to look for once the cash account's list is shown again at the end.
  const ArrayExerciseRightWarrantList open = desk().exercises(kAccount).back();
  auto& faults = terminal->exchange().faults();

  // The cash account's information is held back, then the margin account is
  // chosen: the late reply for the cash account is not the margin's.
  faults.heldOrderReplies = {17, 18};
  click(view()->findChild<AnimatedRefreshIcon*>("refreshExercise"));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  ASSERT_NO_FATAL_FAILURE(pickAccount(view(), kMargin));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 2; }));
  EXPECT_EQ(received(17).back(), kMargin);
  server().releaseHeld(1);
  // Gives the late reply time to be taken wrongly. The checks below would prove nothing if it had
  // not yet arrived.
  spin(200);
  EXPECT_TRUE(ex()->infoState().isLoading);  // still waiting for the margin's
  EXPECT_FALSE(ex()->exerciseInfo().list.has_value());
  EXPECT_EQ(view()->loadState()->shown(), LoadStateWidget::Shown::Loading);
  // Without a number, everything still held is let go: here only the margin account's information.
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !ex()->infoState().isLoading; }));
  EXPECT_EQ(ex()->exerciseInfo().accountId, kMargin);
  ASSERT_TRUE(ex()->exerciseInfo().list.has_value());
  EXPECT_TRUE(ex()->exerciseInfo().list->empty());  // the margin account holds no rights
  EXPECT_EQ(view()->shown("listTotal"), "0");

  // On the list tab: the margin's list comes late, after the cash account is
  // chosen again; only the cash account's list shows.
  chooseTab(C::ListTab);
  // The margin's information has been answered, so the one reply held now is the margin's list,
  // asked for by choosing the tab.
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  ASSERT_NO_FATAL_FAILURE(pickAccount(view(), kAccount));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 2; }));  // the cash account's information
  server().releaseHeld(1);                                              // the margin's list
  spin(200);
  EXPECT_FALSE(ex()->exerciseList().list.has_value());
  EXPECT_TRUE(ex()->listState().isLoading);
  server().releaseHeld(1);  // the information; the list follows it
  // The count went from one to none and back to one: the cash account's list is asked for only
  // after its information has arrived.
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  // Holding ends before the release, so the requests that follow the cancel are answered normally.
  // The reply already held still needs releaseHeld.
  faults.heldOrderReplies.clear();
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !ex()->listState().isLoading && ex()->exerciseList().list.has_value(); }));
  EXPECT_EQ(ex()->exerciseList().accountId, kAccount);
  const auto& rows = *ex()->exerciseList().list;
  int row = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].transactionId == open.transactionId) row = int(i);
  ASSERT_GE(row, 0);

  // Its cancel goes out for the account of that list.
  pressRowButton(row);
  ASSERT_TRUE(waitUntil([&] { return dialog("cancelExerciseDialog") != nullptr; }));
  ASSERT_TRUE(harness::pressKey(Qt::Key_Return));
  ASSERT_TRUE(waitUntil([&] { return received(20).size() == 1; }));
  EXPECT_EQ(received(20).front(), kAccount);
  // No exercise was made since the first one, so the last entry at the exchange is still the one
  // being cancelled.
  ASSERT_TRUE(waitUntil([&] { return desk().exercises(kAccount).back().status == TransferStatus::Canceled; }));
}

TEST_F(ExerciseWindow, OnlyWholeSharesAboveZeroAreSent) {
  ASSERT_NO_FATAL_FAILURE(openExercise());
  pressRowButton(0);
  ASSERT_TRUE(waitUntil([&] { return balanceField() != nullptr; }));
  struct Case {
    QString typed;
    QString fieldMessage;
  };
  // A fraction is refused as a number, while zero and an empty field share the message that asks
  // for a balance.
  const std::vector<Case> cases = {{"1.5", "Please enter a valid number"},
                                   {"0", "Please insert balance"},
                                   {"", "Please insert balance"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    NotificationPopup::clearRecorded();
    harness::typeInto(balanceField(), c.typed);
    EXPECT_EQ(balanceField()->text(), c.typed);
    // validateBalance returns no value for an accepted text and the field's message for a refused
    // one.
    EXPECT_EQ(C::validateBalance(c.typed).value_or(QString()), c.fieldMessage);
    ASSERT_TRUE(harness::pressKey(Qt::Key_Return));  // Enter confirms the apply dialog
    // There is no wait after Enter, so the refusal must be reported before the key press returns.
    // The check also guards back() against an empty record.
    ASSERT_FALSE(NotificationPopup::recorded().empty());
    EXPECT_EQ(NotificationPopup::recorded().back().message, C::kBadBalance);
    EXPECT_NE(dialog("applyDialog"), nullptr);
  }
  // Grouped digits are accepted: the comma is not taken for a fraction.
  EXPECT_FALSE(C::validateBalance("1,500").has_value());
  spin(150);
  EXPECT_TRUE(received(19).empty());
  ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
  EXPECT_TRUE(waitUntil([&] { return dialog("applyDialog") == nullptr; }));
}

TEST_F(ExerciseWindow, OnTheListTabAReloadAsksTheListWhenTheInformationArrives) {
  // Set before the window opens so that it covers the whole test. It has to stay above the 250 ms
  // delay used below: delayed replies still arrive in time, and only a missing one runs out.
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(500);
  ASSERT_NO_FATAL_FAILURE(openExercise());
  chooseTab(C::ListTab);
  // The tab's first list request must be finished, so that the reload is counted from exactly one.
  ASSERT_TRUE(waitUntil([&] { return received(18).size() == 1 && !ex()->listState().isLoading; }));
  terminal->exchange().faults().replyDelayMs = 250;
  click(view()->findChild<AnimatedRefreshIcon*>("refreshExercise"));
  ASSERT_TRUE(waitUntil([&] { return received(17).size() == 2; }));
  // At 100 ms the information's reply is still about 150 ms away. A list request sent too early
  // would have reached the exchange by now.
  spin(100);
  EXPECT_EQ(received(18).size(), 1u);  // not before the information's reply
  ASSERT_TRUE(waitUntil([&] { return received(18).size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return !ex()->listState().isLoading && !ex()->infoState().isLoading; }));
  EXPECT_EQ(view()->loadState()->shown(), LoadStateWidget::Shown::Content);

  // An order without a reply fails once with "Can't get response from server".
  terminal->exchange().faults().replyDelayMs = -1;
  // The order is sent straight from the controller, without the dialog, so the chosen right and
  // the balance have to be set by hand first.
  ex()->selectedRight = ex()->exerciseInfo().list->front();
  ex()->balance.set(100);
  ex()->requestExerciseRightWarrantOrder();
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Failed").has_value(); }));
  EXPECT_EQ(snackbar("Request Failed")->message, "Can't get response from server");
  // Longer than the 500 ms timeout, so a second failure for the same order would have had time to
  // appear.
  spin(700);
  int failures = 0;
  // Each comparison adds 0 or 1. The record is not cleared in this test, so a failure from the
  // earlier reload would be counted too.
  for (const auto& r : NotificationPopup::recorded()) failures += r.title == "Request Failed";
  EXPECT_EQ(failures, 1);
}

// These rules are static functions, so no window is opened and nothing is asked of the exchange.
TEST_F(ExerciseWindow, TableTextsFollowTheirRules) {
  EXPECT_EQ(TableExerciseList::statusText(2), "Transfering;");
  EXPECT_EQ(TableExerciseList::statusText(0), "Rejected;");
  EXPECT_EQ(TableExerciseList::statusText(9), "9");  // an unknown status shows its code
  EXPECT_EQ(TableExerciseList::messageShown("Exercised by the registrar"), "Exercised");
  EXPECT_EQ(TableExerciseList::messageShown(""), "");
  std::vector<QString> titles;
  // An empty row set is enough, since the columns and their titles are built even without rows.
  auto rows = std::make_shared<const std::vector<ArrayExerciseRightWarrantInfo>>();
  for (const auto& col : TableListRightWarrantInfo::dataCell(rows, {})) titles.push_back(col.title);
  // Titles are checked by position: index 3 is the fourth column, so adding or moving a column
  // before it changes what is compared.
  EXPECT_EQ(titles[3], "Excercise Price");
  // Without this the second table's titles would follow the first's, and index 9 would no longer
  // be its tenth column.
  titles.clear();
  auto list = std::make_shared<const std::vector<ArrayExerciseRightWarrantList>>();
  for (const auto& col : TableExerciseList::dataCell(list, {})) titles.push_back(col.title);
  EXPECT_EQ(titles[9], "Excercise Fee");
}

}  // namespace
}  // namespace tiller::test
