// The "Cash Withdraw" window with its real widgets against the exchange: a
// withdrawal within the limits shows in the history and takes the cash
// down, then is cancelled; a non-digit typed last never stays in the
// amount; amounts under the minimum or above the cash are refused before
// anything is sent; a withheld reply times out once, the popup stays until
// then, and the cash is asked again, once more when the connection is back
// if that ask was lost; a late reply for the account or status left is not
// shown; the layout switches at 764 pixels; the history's keys and sort
// order; the confirmation's blurred window shows nothing of one behind it.
#include "core/base/global_variables.h"
#include "core/text/string_formatters.h"
#include "exchange/account_desk.h"
#include "exchange/exchange.h"
#include "screens/account/account_window_fixture.h"
#include "screens/account/cash_withdraw/cash_withdrawal_main.h"
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"
#include "screens/account/cash_withdraw/fund_withdrawal_history.h"
#include "screens/market/market_pages.h"
#include "support/screen_pixels.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/date_box.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/window/width_switched_body.h"

#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

#include <limits>

namespace tiller::test {
namespace {

using C = CtrlCashWithdrawal;

class CashWithdrawWindow : public AccountWindowTest {
 protected:
  void TearDown() override {
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    AccountWindowTest::TearDown();
  }
  void openCash() {
    cashTag = openPage(C::kPage, {}, Layout::Desk, QRectF(0, 0, 770, 512));
    ASSERT_FALSE(cashTag.isEmpty());
    ASSERT_NE(view(), nullptr);
  }
  C* cash() const { return dynamic_cast<C*>(findWindowController(cashTag)); }
  CashWithdrawalMain* view() const { return qobject_cast<CashWithdrawalMain*>(terminal->pageView(cashTag)); }
  exchange::AccountDesk& desk() const { return terminal->exchange().accountDesk(); }
  void unlockCash() {
    if (view()->gate()->state() == PinGateState::PinEntry) typePin(view()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
    ASSERT_TRUE(waitUntil([&] { return cash()->withdrawInfo().t0Cash > 0 && !cash()->infoState().isLoading; }));
  }
  // Types into the amount field as a user does.
  void typeAmount(const QString& text) {
    ASSERT_NE(view()->amountField(), nullptr);
    harness::typeInto(view()->amountField(), text);
  }
  // The dialog of that object name on show, or nullptr.
  QWidget* dialog(const char* name) const {
    QWidget* overlay = view()->dialogOverlay();
    for (auto* d : overlay->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (d->isVisibleTo(overlay)) return d;
    return nullptr;
  }
  void confirm(const char* name) {
    QWidget* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = dialog(name)) != nullptr; }));
    click(d->findChild<AppGenerateButton*>("confirmButton"));
  }
  void chooseTab(int tab) {
    ReusableSegmentedControl* s = view()->segments();
    click(s, s->segmentRect(tab).center());
    ASSERT_TRUE(waitUntil([&] { return (view()->history() != nullptr) == (tab == C::HistoryTab); }));
  }
  HorizontalTableWidget* table() const { return view()->history() ? view()->history()->table() : nullptr; }
  exchange::StompServer& server() const { return terminal->exchange().stomp(); }
  // Confirms a withdrawal of amount that the exchange makes but whose replies,
  // from here on, it never sends.
  void withdrawUnanswered(const QString& amount) {
    ASSERT_NO_FATAL_FAILURE(typeAmount(amount));
    click(view()->withdrawButton());
    terminal->exchange().faults().replyDelayMs = -1;
    ASSERT_NO_FATAL_FAILURE(confirm("withdrawConfirmation"));
  }
  // Picks a status of the history's filter with the mouse: the field, then the entry.
  void pickStatus(int status) {
    DropdownSelector* s = view()->history()->statusSelector();
    click(s->field());
    ASSERT_TRUE(waitUntil([&] { return s->isListOpen() && s->entry(status); }));
    scrollTo(s->entry(status));  // the list shows four of its six entries
    click(s->entry(status));
    ASSERT_TRUE(waitUntil([&] { return !s->isListOpen(); }));
  }
  // Sets the history's From date through its picker (Ctrl+F, a day, OK).
  void pickFromDate(QDate day) {
    ASSERT_TRUE(harness::pressKey(Qt::Key_F, Qt::ControlModifier));
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = dialog("fromDatePicker")) != nullptr; }));
    auto* from = qobject_cast<AppDatePicker*>(picker);
    ASSERT_TRUE(from->chooseDay(day));
    click(from->okButton());
  }
  // The text of a column of the history's row.
  QString cell(int row, const QString& title) const {
    HorizontalTableWidget* t = table();
    for (int i = 0; i < t->cellCount(); ++i)
      if (t->options().dataCells[size_t(t->layoutCell(i).first)].title == title) return t->cellAt(row, i).text;
    return {};
  }
  int rowOf(qint64 transferId) const {
    const auto& rows = cash()->withdrawList().listWithdraw;
    if (!rows) return -1;
    for (size_t i = 0; i < rows->size(); ++i)
      if ((*rows)[i].transferId == transferId) return int(i);
    return -1;
  }

  QString cashTag;
};

TEST_F(CashWithdrawWindow, AWithdrawalWithinTheLimitsShowsInTheHistoryTakesTheCashAndIsCancelled) {
  const auto before = heldKeys();
  ASSERT_NO_FATAL_FAILURE(openCash());
  EXPECT_EQ(view()->gate()->state(), PinGateState::PinEntry);
  spin(150);
  EXPECT_TRUE(received(12).empty());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  EXPECT_EQ(received(12), std::vector<QString>{kAccount});
  const qint64 cashBefore = cash()->withdrawInfo().t0Cash;
  EXPECT_EQ(view()->shown("cash0"), StringFormatters::formatCurrency(cashBefore));
  EXPECT_EQ(view()->shown("bankName"), "Bank Central Asia");
  EXPECT_EQ(view()->shown("minimumNote"), "Note: Minimum transfer amount must bigger than Rp.100,000");

  // Letters drop out; nine digits tick RTGS and add its fee, eight untick it.
  ASSERT_NO_FATAL_FAILURE(typeAmount("12a3456789"));
  EXPECT_EQ(view()->amountField()->text(), "123,456,789");
  EXPECT_TRUE(view()->rtgsBox()->isChecked());
  EXPECT_EQ(view()->shown("total"), "RP.123,486,789");  // + clearing 5,000 + RTGS 25,000
  ASSERT_NO_FATAL_FAILURE(typeAmount("2a500000"));
  EXPECT_EQ(view()->amountField()->text(), "2,500,000");
  EXPECT_FALSE(view()->rtgsBox()->isChecked());
  EXPECT_EQ(view()->shown("total"), "RP.2,505,000");

  // Enter in the field opens the confirmation; Confirm sends it for the second transfer day.
  const qint64 t2 = cash()->withdrawInfo().t2Date;
  view()->dateSelector()->choose(1);
  EXPECT_EQ(view()->shown("selectedDate"), "Selected Date : " + StringFormatters::formatInt2Date(t2));
  view()->amountField()->setFocus();
  ASSERT_TRUE(harness::pressKey(Qt::Key_Return));
  ASSERT_NO_FATAL_FAILURE(confirm("withdrawConfirmation"));
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
  EXPECT_TRUE(snackbar("Request Success")->message.startsWith("Cash withdraw order created with transfer ID "));
  ASSERT_EQ(received(14).size(), 1u);
  const ArrayFundWithdrawList made = desk().withdrawals(kAccount).back();
  EXPECT_EQ(made.amount, 2'500'000);
  EXPECT_EQ(made.transferDate, t2);
  // The form is cleared, and the reply has the cash and the history asked again.
  EXPECT_EQ(view()->amountField()->text(), "0");
  ASSERT_TRUE(waitUntil([&] { return received(12).size() == 2 && received(13).size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return cash()->withdrawInfo().t0Cash == cashBefore - 2'505'000; }));
  EXPECT_EQ(view()->shown("cash0"), StringFormatters::formatCurrency(cashBefore - 2'505'000));
  EXPECT_EQ(dialog("processingRequest"), nullptr);

  // In the history, newest first, open with its cancel button.
  ASSERT_NO_FATAL_FAILURE(chooseTab(C::HistoryTab));
  EXPECT_EQ(view()->history()->fromBox()->shownText(), C::dateText(QDate::currentDate()));
  EXPECT_EQ(view()->history()->statusSelector()->selectedText(), "All");
  ASSERT_TRUE(waitUntil([&] { return rowOf(made.transferId) == 0 && table()->itemCount() > 0; }));
  EXPECT_EQ(cell(0, "Status"), "Open");
  EXPECT_EQ(cell(0, "Amount"), "2,500,000");
  EXPECT_EQ(cell(0, "Action"), "Cancel");
  QTableView* left = table()->leftView();
  click(left->viewport(), left->visualRect(left->model()->index(0, 1)).center());
  QWidget* question = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (question = dialog("cancelWithdrawDialog")) != nullptr; }));
  EXPECT_EQ(question->findChild<ElidedLabel*>("cancelTransferId")->text(),
            "Transfer Id: " + QString::number(made.transferId));
  EXPECT_EQ(question->findChild<DialogContainer*>()->title(), "Cancelation Cashwithdraw");
  ASSERT_TRUE(harness::pressKey(Qt::Key_Return));  // Enter confirms
  ASSERT_TRUE(waitUntil([&] { return received(15).size() == 1; }));
  EXPECT_TRUE(snackbar("Success").has_value());
  ASSERT_TRUE(waitUntil([&] { return desk().withdrawals(kAccount).back().status == 4; }));
  click(view()->findChild<AnimatedRefreshIcon*>("refreshWithdraw"));
  ASSERT_TRUE(waitUntil([&] { return rowOf(made.transferId) == 0 && cell(0, "Status") == "Canceled"; }));
  EXPECT_EQ(cell(0, "Action"), "");

  EXPECT_TRUE(holdsReturnTo(before));
  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  closePage(cashTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// Whatever order the field reports an edit in, a non-digit typed last is
// dropped: the field, RTGS (from nine digits of the amount) and the total
// follow the digits, and the amount goes out as shown.
TEST_F(CashWithdrawWindow, ANonDigitTypedLastNeverStays) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  struct Case {
    QString typed;
    QString shown;
    bool rtgs;
    QString total;  // + clearing 5,000, + RTGS 25,000 when ticked
  };
  const std::vector<Case> cases = {
      {"10000000a", "10,000,000", false, "RP.10,005,000"},
      {"1000000-", "1,000,000", false, "RP.1,005,000"},
      {"100000000x", "100,000,000", true, "RP.100,030,000"},
      {"12 ", "12", false, "RP.5,012"},
      {"b", "", false, "RP.5,000"},
      {"50000000a", "50,000,000", false, "RP.50,005,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    ASSERT_NO_FATAL_FAILURE(typeAmount(c.typed));
    EXPECT_EQ(view()->amountField()->text(), c.shown);
    EXPECT_EQ(cash()->amountText.text(), c.shown);
    EXPECT_EQ(view()->rtgsBox()->isChecked(), c.rtgs);
    EXPECT_EQ(view()->shown("total"), c.total);
  }
  // Enter, then Confirm: the 50,000,000 shown goes out.
  ASSERT_TRUE(harness::pressKey(Qt::Key_Return));
  ASSERT_NO_FATAL_FAILURE(confirm("withdrawConfirmation"));
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Success").has_value(); }));
  EXPECT_FALSE(snackbar("Withdraw Failed").has_value());
  ASSERT_EQ(received(14).size(), 1u);
  EXPECT_EQ(desk().withdrawals(kAccount).back().amount, 50'000'000);
  EXPECT_EQ(desk().withdrawals(kAccount).back().rtgs, 0);
}

// A reply asked for the account left, or for the status left, comes after
// the new request: it is not shown and does not end the new request's wait.
TEST_F(CashWithdrawWindow, ALateReplyForTheAccountOrStatusLeftIsNotShown) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  auto& faults = terminal->exchange().faults();

  // The information: the cash account's comes after the margin is chosen.
  faults.heldOrderReplies = {12, 13};
  click(view()->findChild<AnimatedRefreshIcon*>("refreshWithdraw"));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  ASSERT_NO_FATAL_FAILURE(pickAccount(view(), kMargin));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 2; }));
  EXPECT_EQ(received(12).back(), kMargin);
  server().releaseHeld(1);
  spin(200);
  EXPECT_TRUE(cash()->infoState().isLoading);
  EXPECT_EQ(cash()->withdrawInfo(), FundWithdrawInfoModel{});
  EXPECT_EQ(view()->infoLoadState()->shown(), LoadStateWidget::Shown::Loading);
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !cash()->infoState().isLoading; }));
  EXPECT_EQ(cash()->withdrawInfo().accountId, kMargin);
  EXPECT_EQ(cash()->withdrawInfo().t0Cash, desk().withdrawInfo(kMargin).t0Cash);
  EXPECT_EQ(view()->shown("cash0"), StringFormatters::formatCurrency(desk().withdrawInfo(kMargin).t0Cash));

  // The history: the margin's comes after the cash account is chosen again.
  ASSERT_NO_FATAL_FAILURE(chooseTab(C::HistoryTab));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  ASSERT_NO_FATAL_FAILURE(pickAccount(view(), kAccount));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 2; }));
  server().releaseHeld(1);
  spin(200);
  EXPECT_TRUE(cash()->historyState().isLoading);
  EXPECT_FALSE(cash()->withdrawList().listWithdraw.has_value());
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !cash()->historyState().isLoading; }));
  EXPECT_EQ(cash()->withdrawList().accountId, kAccount);

  // A range with transfers of every status; then "Transferred", and
  // "Canceled" before its answer: the late "Transferred" rows never show.
  ASSERT_NO_FATAL_FAILURE(pickFromDate(QDate::currentDate().addMonths(-2)));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 1; }));
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !cash()->historyState().isLoading && table()->itemCount() >= 5; }));
  ASSERT_NO_FATAL_FAILURE(pickStatus(TransferStatus::Transferred));
  ASSERT_NO_FATAL_FAILURE(pickStatus(TransferStatus::Canceled));
  ASSERT_TRUE(waitUntil([&] { return server().heldCount() == 2; }));
  server().releaseHeld(1);
  spin(200);
  EXPECT_TRUE(cash()->historyState().isLoading);
  EXPECT_EQ(table()->itemCount(), 0);
  faults.heldOrderReplies.clear();
  server().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return !cash()->historyState().isLoading && table()->itemCount() == 1; }));
  EXPECT_EQ(cell(0, "Status"), "Canceled");
}

TEST_F(CashWithdrawWindow, UnderTheMinimumOrAboveTheCashIsRefusedAndNothingIsSent) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  const qint64 t0 = cash()->withdrawInfo().t0Cash;
  struct Case {
    QString typed;
    QString message;
  };
  const std::vector<Case> cases = {
      {"99999", "Invalid minimal amount must be Rp.100,000"},
      {"", "Invalid minimal amount must be Rp.100,000"},
      {QString::number(t0 + 1), "Not Enough Cash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    NotificationPopup::clearRecorded();
    ASSERT_NO_FATAL_FAILURE(typeAmount(c.typed));
    const QString shown = view()->amountField()->text();
    click(view()->withdrawButton());
    ASSERT_NO_FATAL_FAILURE(confirm("withdrawConfirmation"));
    ASSERT_TRUE(snackbar("Withdraw Failed").has_value());
    EXPECT_EQ(snackbar("Withdraw Failed")->message, c.message);
    EXPECT_TRUE(waitUntil([&] { return dialog("withdrawConfirmation") == nullptr; }));
    EXPECT_EQ(view()->amountField()->text(), shown);  // the form is kept
  }
  spin(150);
  EXPECT_TRUE(received(14).empty());

  // A server minimum above 0 is the one applied, and the note says it.
  FundWithdrawInfoModel higher = cash()->withdrawInfo();
  higher.minimumAmount = 250'000;
  cash()->onWithdrawInfoSuccess(higher);
  EXPECT_EQ(view()->shown("minimumNote"), "Note: Minimum transfer amount must bigger than Rp.250,000");
  NotificationPopup::clearRecorded();
  ASSERT_NO_FATAL_FAILURE(typeAmount("200000"));
  EXPECT_FALSE(cash()->validateCashWithdraw());
  EXPECT_EQ(snackbar("Withdraw Failed")->message, "Invalid minimal amount must be Rp.250,000");
  // Exactly the cash passes.
  ASSERT_NO_FATAL_FAILURE(typeAmount(QString::number(t0)));
  EXPECT_TRUE(cash()->validateCashWithdraw());
}

TEST_F(CashWithdrawWindow, AWithheldReplyTimesOutOnceAndTheCashIsAskedAgain) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(500);
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  const qint64 cashBefore = cash()->withdrawInfo().t0Cash;
  const size_t asked = received(12).size();
  ASSERT_NO_FATAL_FAILURE(withdrawUnanswered("1000000"));  // the order goes through, its reply never comes
  ASSERT_TRUE(waitUntil([&] { return received(14).size() == 1; }));
  terminal->exchange().faults().replyDelayMs = 0;
  // The popup cannot be dismissed: Escape leaves it, and the window with it.
  ASSERT_NE(dialog("processingRequest"), nullptr);
  ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
  EXPECT_NE(dialog("processingRequest"), nullptr);
  EXPECT_TRUE(cash()->isOrderPending());
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Timeout").has_value(); }));
  EXPECT_EQ(snackbar("Request Timeout")->message, "Can't get response from server");
  EXPECT_TRUE(waitUntil([&] { return dialog("processingRequest") == nullptr; }));
  // Asked again: the transfer that went through shows before a second one is sent.
  ASSERT_TRUE(waitUntil([&] { return received(12).size() == asked + 1; }));
  ASSERT_TRUE(waitUntil([&] { return cash()->withdrawInfo().t0Cash == cashBefore - 1'005'000; }));
  spin(1200);  // no second time-out, no error over the fresh figures
  int timeouts = 0;
  for (const auto& r : NotificationPopup::recorded()) timeouts += r.title == "Request Timeout";
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(view()->infoLoadState()->shown(), LoadStateWidget::Shown::Content);
  EXPECT_FALSE(cash()->isOrderPending());
}

// The withdrawal's reply and the figures asked at its time-out are all lost,
// as when the connection drops: once it is back, the figures are asked again
// and show the transfer that went through.
TEST_F(CashWithdrawWindow, FiguresLostWithTheConnectionAreAskedAgainWhenItIsBack) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(500);
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  const qint64 cashBefore = cash()->withdrawInfo().t0Cash;
  const size_t asked = received(12).size();
  ASSERT_NO_FATAL_FAILURE(withdrawUnanswered("1000000"));
  ASSERT_TRUE(waitUntil([&] { return snackbar("Request Timeout").has_value(); }));
  ASSERT_TRUE(waitUntil([&] { return received(12).size() == asked + 1; }));
  ASSERT_TRUE(waitUntil([&] { return !cash()->infoState().isLoading; }));  // that ask timed out too
  EXPECT_EQ(cash()->withdrawInfo().t0Cash, cashBefore);

  terminal->exchange().faults().replyDelayMs = 0;
  terminal->exchange().dropSockets();
  ASSERT_TRUE(waitUntil([&] { return received(12).size() == asked + 2; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return cash()->withdrawInfo().t0Cash == cashBefore - 1'005'000; }));
  EXPECT_EQ(view()->infoLoadState()->shown(), LoadStateWidget::Shown::Content);
  EXPECT_EQ(view()->shown("cash0"), StringFormatters::formatCurrency(cashBefore - 1'005'000));
}

TEST_F(CashWithdrawWindow, TwoColumnsFrom764PixelsAndTheHistoryKeys) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  auto* body = view()->findChild<WidthSwitchedBody*>("cashWithdrawBody");
  ASSERT_NE(body, nullptr);
  for (const auto& [width, wide] : std::vector<std::pair<int, bool>>{{763, false}, {764, true}, {900, true}}) {
    body->resize(width, body->height());
    EXPECT_EQ(view()->isWide(), wide) << width;
    // The refresh icon stands beside the tabs in the wide layout only.
    EXPECT_EQ(view()->activeBody()->findChild<AnimatedRefreshIcon*>("refreshWithdraw") != nullptr, wide) << width;
    EXPECT_EQ(view()->activeBody()->objectName(), wide ? "wideLayout" : "narrowLayout");
  }
  spin(50);
  // Narrow: the note names the same minimum, without "Note: ".
  body->resize(700, body->height());
  spin(50);
  EXPECT_EQ(view()->shown("minimumNote"), "Minimum transfer amount must bigger than Rp.100,000");

  ASSERT_NO_FATAL_FAILURE(chooseTab(C::HistoryTab));
  ASSERT_TRUE(waitUntil([&] { return !cash()->historyState().isLoading; }));
  DropdownSelector* status = view()->history()->statusSelector();
  const size_t asked = received(13).size();
  // F opens and closes the status list; Ctrl+F with it open opens no picker.
  ASSERT_TRUE(harness::pressKey(Qt::Key_F, Qt::NoModifier, "f"));
  ASSERT_TRUE(waitUntil([&] { return status->isListOpen(); }));
  harness::pressKey(Qt::Key_F, Qt::ControlModifier);
  spin(50);
  EXPECT_EQ(dialog("fromDatePicker"), nullptr);
  ASSERT_TRUE(harness::pressKey(Qt::Key_F, Qt::NoModifier, "f"));
  ASSERT_TRUE(waitUntil([&] { return !status->isListOpen(); }));
  // Ctrl+T opens the To picker, which starts at the From date; OK asks again.
  ASSERT_TRUE(harness::pressKey(Qt::Key_T, Qt::ControlModifier));
  QWidget* picker = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (picker = dialog("toDatePicker")) != nullptr; }));
  auto* to = qobject_cast<AppDatePicker*>(picker);
  EXPECT_FALSE(to->chooseDay(QDate::currentDate().addDays(1)));
  // Enter with a picker open sends nothing; Escape closes it.
  harness::pressKey(Qt::Key_Return);
  spin(50);
  ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
  EXPECT_TRUE(waitUntil([&] { return dialog("toDatePicker") == nullptr; }));
  EXPECT_EQ(received(13).size(), asked);
  ASSERT_TRUE(harness::pressKey(Qt::Key_F, Qt::ControlModifier));
  ASSERT_TRUE(waitUntil([&] { return (picker = dialog("fromDatePicker")) != nullptr; }));
  auto* from = qobject_cast<AppDatePicker*>(picker);
  ASSERT_TRUE(from->chooseDay(QDate(QDate::currentDate().year() - 1, 1, 1)));
  click(from->okButton());
  ASSERT_TRUE(waitUntil([&] { return received(13).size() == asked + 1 && !cash()->historyState().isLoading; }));
  EXPECT_EQ(view()->history()->fromBox()->shownText(), C::dateText(QDate(QDate::currentDate().year() - 1, 1, 1)));
  // The seeded transfers of the range, newest day first, then latest time.
  const auto& rows = *cash()->withdrawList().listWithdraw;
  ASSERT_GE(rows.size(), 5u);
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_TRUE(rows[i - 1].subsDate > rows[i].subsDate ||
                (rows[i - 1].subsDate == rows[i].subsDate && rows[i - 1].subsTime >= rows[i].subsTime));
  for (int r = 0; r < table()->itemCount(); ++r) {
    if (rows[size_t(r)].status == 2) {
      EXPECT_EQ(cell(r, "Status"), "Transfering;");
    }
    if (rows[size_t(r)].status == 0) {
      EXPECT_EQ(cell(r, "Status"), "Rejected;");
    }
    EXPECT_EQ(cell(r, "Action").isEmpty(), rows[size_t(r)].status != 1);
  }
  // "Canceled by ANDI" shows the part before "By".
  EXPECT_EQ(TableCashWithdrawHistory::messageShown("Canceled by ANDI"), "Canceled by ANDI");
  EXPECT_EQ(TableCashWithdrawHistory::messageShown("Rejected By RMS"), "Rejected");
  EXPECT_EQ(TableCashWithdrawHistory::statusText(7), "7");  // an unknown status shows its code
}

// Hovering the history's date boxes tells their keys in the panel's own words.
TEST_F(CashWithdrawWindow, TheHistoryDateBoxesTellTheirKeys) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  ASSERT_NO_FATAL_FAILURE(chooseTab(C::HistoryTab));
  ASSERT_TRUE(waitUntil([&] { return !cash()->historyState().isLoading; }));
  QWidget* top = view()->window();
  for (const auto& [box, tip] : {std::pair{view()->history()->fromBox(), QStringLiteral("Ctrl+F to set form date")},
                                 std::pair{view()->history()->toBox(), QStringLiteral("Ctrl+T to set to date")}}) {
    // The tool-tip event goes where the pointer rests, as the window system sends it.
    const QPoint at = box->mapTo(top, box->rect().center());
    QWidget* under = top->childAt(at);
    ASSERT_NE(under, nullptr);
    QHelpEvent hover(QEvent::ToolTip, under->mapFrom(top, at), top->mapToGlobal(at));
    QApplication::sendEvent(under, &hover);
    EXPECT_EQ(QToolTip::text(), tip);
    QToolTip::hideText();
  }
}

TEST_F(CashWithdrawWindow, ACancelWithoutATransferIdIsRefused) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  cash()->requestCancelCashWithdraw(0);
  spin(100);
  EXPECT_TRUE(received(15).empty());
  ASSERT_TRUE(snackbar("Transaction Id Empty").has_value());
  EXPECT_EQ(snackbar("Transaction Id Empty")->message, "Please refresh page and retry");
}

// The history as a hostile server can send it: an amount at the 64-bit
// limit, a status this terminal does not know, a message of 65,535
// characters (the longest a text field carries). Package 13 is answered
// with that one row.
class CashWithdrawExtremes : public CashWithdrawWindow {
 protected:
  static constexpr qint64 kId = 990001;
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o = CashWithdrawWindow::terminalOptions();
    const auto recording = o.onExchangeStarted;
    o.onExchangeStarted = [recording](exchange::Exchange& ex) {
      ex.handlers().add(exchange::Channel::Order, 13, [&ex](exchange::RequestContext& ctx, const exchange::Request& r) {
        const exchange::OrderRequestFields f = exchange::SessionHandlers::readPrefix(r.package);
        if (!ex.sessionHandlers().authorize(ctx, r.packageId, f)) return;
        ArrayFundWithdrawList row;
        row.transferId = kId;
        row.subsDate = row.transferDate = row.executedDate =
            StringFormatters::formatDateyyyymmddtoInt(QDateTime::currentDateTime());
        row.subsTime = 101500;
        row.amount = std::numeric_limits<qint64>::max();
        row.fee = 5000;
        row.status = 99;
        row.bankName = QStringLiteral("Bank Central Asia");
        row.message = QString(65535, QLatin1Char('m'));
        using E = EncoderMessage;
        ex.sessionHandlers().reply(ctx, r.packageId,
                                   exchange::AccountDesk::head(f.accountId) + E::encode1byte(TransferStatus::All) +
                                       E::set32(row.subsDate) + E::set32(row.subsDate) + E::set32(1) +
                                       exchange::AccountDesk::encodeWithdrawal(row));
      });
      recording(ex);  // and counted like every request of the fixture
    };
    return o;
  }
  // What a cell of the row shows at its column's width (or at its natural
  // width, the narrowest the table gives it).
  QString shownIn(int row, const QString& title, bool natural = false) const {
    HorizontalTableWidget* t = table();
    for (int i = t->leftCellCount(); i < t->cellCount(); ++i) {
      const HorizontalTableCellData& column = t->options().dataCells[size_t(t->layoutCell(i).first)];
      if (column.title != title) continue;
      const QMargins pad = column.cellPadding();
      const int width = natural ? int(column.width) : t->rightView()->columnWidth(i - t->leftCellCount());
      return t->cellAt(row, i).shownText(width - pad.left() - pad.right());
    }
    return {};
  }
};

// A figure too wide for its column keeps its leading digits and ends with an
// ellipsis (or shows whole where the column was widened to hold it), never
// drawn over the next column; an unknown status shows its
// code; the long message costs no more than a short one.
TEST_F(CashWithdrawExtremes, FiguresAtTheLimitAndUnknownStatusesShowWhatTheServerSent) {
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  ASSERT_NO_FATAL_FAILURE(chooseTab(C::HistoryTab));
  ASSERT_TRUE(waitUntil([&] { return rowOf(kId) == 0 && table()->itemCount() == 1; }));
  table()->grab();  // laid out and painted
  EXPECT_EQ(cell(0, "Status"), "99");
  EXPECT_EQ(cell(0, "Amount"), "9,223,372,036,854,775,807");
  const QString amount = shownIn(0, "Amount");
  // Whole where the column holds it; otherwise its start and an ellipsis.
  EXPECT_TRUE(amount.startsWith("9,2")) << amount.toStdString();
  if (amount != cell(0, "Amount")) {
    EXPECT_TRUE(amount.endsWith(QChar(0x2026))) << amount.toStdString();
    EXPECT_TRUE(cell(0, "Amount").startsWith(amount.chopped(1))) << amount.toStdString();
  }
  const QString narrow = shownIn(0, "Amount", true);
  EXPECT_TRUE(narrow.startsWith("9,2")) << narrow.toStdString();
  EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
  EXPECT_TRUE(cell(0, "Amount").startsWith(narrow.chopped(1))) << narrow.toStdString();
  EXPECT_EQ(shownIn(0, "Fee"), "5,000");
  const QString message = shownIn(0, "Message");
  EXPECT_LT(message.size(), 1000);
  EXPECT_TRUE(message.endsWith(QChar(0x2026)));
  closePage(cashTag);
}

// The confirmation blurs the window under it on the window's own card: the
// blurred window is opaque all over, and where it stands over another
// window (Running Trade, its rows moving), the screen shows the blurred
// window and nothing of the one behind.
TEST_F(CashWithdrawWindow, TheConfirmationsBlurShowsNothingOfTheWindowBehind) {
  provideMarketPages();
  const QString trades = openPage("Running Trade", {}, Layout::Desk, QRectF(0, 0, 382, 499));
  ASSERT_FALSE(trades.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openCash());
  ASSERT_NO_FATAL_FAILURE(unlockCash());
  ASSERT_NO_FATAL_FAILURE(typeAmount("1000000"));
  click(view()->withdrawButton());
  ASSERT_TRUE(waitUntil([&] { return dialog("withdrawConfirmation") != nullptr; }));
  QWidget* window = terminal->pageWindow(cashTag);
  ASSERT_NE(window, nullptr);
  // Inside the window's rounded edge.
  const QRect inside = window->rect().adjusted(6, 6, -6, -6);

  const QImage own = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  int seeThrough = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) seeThrough += qAlpha(own.pixel(x, y)) < 255;
  EXPECT_EQ(seeThrough, 0) << "pixels of the blurred window let what is under them through";

  // The trades behind it move; the screen shows the window as it draws itself.
  for (int i = 0; i < 10; ++i) terminal->exchange().market().step();
  QWidget* top = window->window();
  const QRect onScreen(window->mapTo(top, inside.topLeft()), inside.size());
  const QImage drawn = own.copy(inside).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(waitUntil([&] { return shownOf(top, onScreen) == drawn; }))
      << "the screen shows something else than the blurred window";
  click(dialog("withdrawConfirmation")->findChild<AppGenerateButton*>("cancelButton"));
  closePage(cashTag);
  closePage(trades);
}

}  // namespace
}  // namespace tiller::test
