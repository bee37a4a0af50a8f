/*
 * Takes the pictures of six account pages by driving the running terminal through the pages'
 * controllers and handing each grabbed window to save. accountWindow is the way in: it passes
 * three of the pages to routines of their own and handles the other three itself. Each route opens
 * the page, fills it or waits for its data, takes the picture and closes the page again; some
 * change the controller's state in between for further pictures. Trades and requests made for one
 * picture are looked up in the test exchange before the next, so they are not made twice.
 */
#include "shots/account_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "exchange/account_desk.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/account/account_info/account_info_main.h"
#include "screens/account/askme/askme_controller.h"
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"
#include "screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.h"
#include "screens/account/password_pin_change/ctrl_password_n_pin_change.h"
#include "screens/account/portfolio/ctrl_portfolio.h"
#include "shots/order_shots.h"

#include <QWidget>

#include <algorithm>

namespace tiller::shots {

namespace {

using harness::LiveTerminal;

// A few trades of the day, once: two buys at the best offer and a sell at
// the best bid, so the positions move and the settlement days carry amounts.
void tradeOnce(LiveTerminal& t, const QString& account) {
  auto& desk = t.exchange().orders();
  const auto held = desk.holdings(account);
  // Holding GOTO is the mark that the trades were made: the first call buys 150 lots of it, and a
  // later call for the same account returns here.
  if (held.count(QStringLiteral("GOTO")) && held.at(QStringLiteral("GOTO")) > 0) return;
  auto& market = t.exchange().market();
  // Counted before the orders go out, because the wait below looks for three more trades than
  // this, whatever the account had traded before.
  const size_t trades = desk.tradeList(account).size();
  // A buy takes the offer price and a sell the bid price, so each order can match what already
  // stands in the book instead of resting there.
  auto order = [&](TypeTransaction side, const QString& code, qint64 lots) {
    const auto q = market.quote(code);
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, side, 0,
                                         side == TypeTransaction::BUY ? q->offerPrice : q->bidPrice, code, lots);
  };
  order(TypeTransaction::BUY, QStringLiteral("GOTO"), 150);
  order(TypeTransaction::BUY, QStringLiteral("BBRI"), 15);
  order(TypeTransaction::SELL, QStringLiteral("TLKM"), 20);
  // The outcome is not looked at: after five seconds without all three trades the pictures go on
  // with what there is.
  LiveTerminal::waitUntil([&] { return desk.tradeList(account).size() >= trades + 3; }, 5000);
}

// Draws three pictures from one opened page: the holdings, the quick-sell confirmation and the
// information dialog. Each dialog is closed before the next picture. Once the page is open and
// filled, false comes only from save, and error then stays as it was.
bool portfolioWindow(LiveTerminal& t, const QString& shot, harness::Layout layout, double cells,
                     const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  if (!unlock(t)) {
    *error = QStringLiteral("Portfolio did not unlock");
    return false;
  }
  const QString account = t.auth().selectedAccount().accountId.value_or(QString());
  tradeOnce(t, account);
  // The size is given in grid cells: 2 cells make a window two kCellWidth wide and one kCellHeight
  // high.
  const QString tag = t.openPage(Ctrlportfolio::kPage, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  auto* c = dynamic_cast<Ctrlportfolio*>(findWindowController(tag));
  if (tag.isEmpty() || !c) {
    *error = QStringLiteral("Portfolio did not open");
    return false;
  }
  // Both conditions count: rows alone could be there while a load is still running.
  if (!LiveTerminal::waitUntil([&] { return !c->rows().empty() && !c->loadState().isLoading; }, 5000)) {
    *error = QStringLiteral("Portfolio shows no holdings");
    t.closePage(tag);
    return false;
  }
  bool ok = save(grabWindow(t, tag), shot);

  // Two positions ticked and their confirmation, once the best bids are in.
  const bool wide = cells >= 2 || layout == harness::Layout::SinglePage;
  // Ticks rows by their index until two are chosen. The count is read from quickSellRows, which
  // the tapping is expected to fill, so the loop ends early once both codes are found.
  for (int i = 0; i < int(c->rows().size()) && c->quickSellRows.size() < 2; ++i) {
    const QString code = c->rows()[size_t(i)].stockCode;
    if (code == QLatin1String("BBCA") || code == QLatin1String("BBRI")) c->handleChangeTapBox(i);
  }
  c->onQuickSell(wide);
  // all_of is also true for an empty list, so with nothing ticked this does not wait. After three
  // seconds the picture is taken even if a bid is still absent.
  LiveTerminal::waitUntil([&] {
    const auto lines = c->quickSellLines();
    return std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.bid.has_value(); });
  }, 3000);
  // "portfolio-dark-desktop" -> "portfolio-quick-sell-dark-desktop".
  ok &= save(grabWindow(t, tag), QStringLiteral("portfolio-quick-sell-") + shot.section(QLatin1Char('-'), 1));
  // The confirmation is closed and the ticks are removed, so that the information picture does not
  // show them.
  c->closeQuickSell();
  c->selectAllStockCode(false);
  // Its "Information" dialog, as "portfolio-information-...".
  c->showInformation();
  LiveTerminal::spin(50);
  ok &= save(grabWindow(t, tag), QStringLiteral("portfolio-information-") + shot.section(QLatin1Char('-'), 1));
  c->closeWidgetDialogId(c->informationDialogId);
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

// The information with the account's cash and bank, an amount typed; then
// the history of this year, as "cash-withdraw-history-...".
bool cashWithdrawWindow(LiveTerminal& t, const QString& shot, harness::Layout layout, double cells,
                        const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  // Unlocking comes before the page is opened, so that a failure here leaves no page to close.
  if (!unlock(t)) {
    *error = QStringLiteral("Cash Withdraw did not unlock");
    return false;
  }
  // Two cells are narrower than the two-column layout: the wide picture takes the window's own width.
  const double width = cells >= 2 ? 800 : cells * ParameterWindow::kCellWidth;
  const QString tag = t.openPage(CtrlCashWithdrawal::kPage, {}, layout, QRectF(0, 0, width, ParameterWindow::kCellHeight));
  auto* c = dynamic_cast<CtrlCashWithdrawal*>(findWindowController(tag));
  if (tag.isEmpty() || !c) {
    *error = QStringLiteral("Cash Withdraw did not open");
    return false;
  }
  // Cash above zero is the sign that the account's figures have arrived; an account with none
  // would end here as a failure after five seconds.
  if (!LiveTerminal::waitUntil([&] { return c->withdrawInfo().t0Cash > 0 && !c->infoState().isLoading; }, 5000)) {
    *error = QStringLiteral("Cash Withdraw shows no cash");
    t.closePage(tag);
    return false;
  }
  // One transfer still open, once, so the history shows its cancel button.
  const QString account = c->accountId();
  const auto made = t.exchange().accountDesk().withdrawals(account);
  // Status 1 is taken as a transfer still open. none_of is true for an empty list too, so the
  // first run makes the request and later runs find it.
  if (std::none_of(made.begin(), made.end(), [](const ArrayFundWithdrawList& w) { return w.status == 1; })) {
    c->onAmountEdited(QStringLiteral("5000000"));
    c->requestCashWithdrawOrder();
    // Waits for the order and for the information to finish loading, since the next lines type a
    // new amount and picture the form.
    LiveTerminal::waitUntil([&] { return !c->isOrderPending() && !c->infoState().isLoading; }, 5000);
  }
  c->onAmountEdited(QStringLiteral("2500000"));
  bool ok = save(grabWindow(t, tag), shot);
  // The start date is 1 January of the previous year: on a day in 2026 it is 1 January 2025. It is
  // set before the switch to the history tab.
  c->historySelectedDatFrom.setText(CtrlCashWithdrawal::dateText(QDate(QDate::currentDate().year() - 1, 1, 1)));
  c->onSwitchTab(CtrlCashWithdrawal::HistoryTab);
  if (!LiveTerminal::waitUntil([&] {
        return c->withdrawList().listWithdraw && !c->withdrawList().listWithdraw->empty();
      }, 5000)) {
    *error = QStringLiteral("Cash Withdraw shows no history");
    // No return here: the tab is still switched back and the page closed below, and only the
    // history picture is left out.
    ok = false;
  }
  LiveTerminal::spin(50);
  // "cash-withdraw-dark-desktop" -> "cash-withdraw-history-dark-desktop".
  ok = ok && save(grabWindow(t, tag), QStringLiteral("cash-withdraw-history-") + shot.section(QLatin1Char('-'), 2));
  c->onSwitchTab(CtrlCashWithdrawal::InfoTab);
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

// The rights of the account; its apply dialog as "exercise-right-warrant-apply-...";
// then the requests, one of them open, as "exercise-right-warrant-list-...".
bool exerciseWindow(LiveTerminal& t, const QString& shot, harness::Layout layout, double cells,
                    const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  if (!unlock(t)) {
    *error = QStringLiteral("Exercise Right/Warrant did not unlock");
    return false;
  }
  const QString tag = t.openPage(CtrlExerciseRightWarrant::kPage, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  auto* c = dynamic_cast<CtrlExerciseRightWarrant*>(findWindowController(tag));
  if (tag.isEmpty() || !c) {
    *error = QStringLiteral("Exercise Right/Warrant did not open");
    return false;
  }
  // False both for a list that has not come and for one that is empty. It is used again after a
  // request, when the rights may have been loaded anew.
  auto hasRights = [&] { return c->exerciseInfo().list && !c->exerciseInfo().list->empty(); };
  if (!LiveTerminal::waitUntil(hasRights, 5000)) {
    *error = QStringLiteral("Exercise Right/Warrant shows no rights");
    t.closePage(tag);
    return false;
  }
  // Keeps what follows the page's name, hyphen included: "exercise-right-warrant-dark-desktop"
  // gives "-dark-desktop", which is put after each variant's name.
  const QString suffix = shot.mid(QStringLiteral("exercise-right-warrant").size());
  // One request still open, once, so the list shows its cancel button.
  const auto made = t.exchange().accountDesk().exercises(c->accountId());
  if (std::none_of(made.begin(), made.end(), [](const ArrayExerciseRightWarrantList& e) { return e.status == 1; })) {
    // A copy, so that it does not depend on the controller's list while the request below is under
    // way.
    ArrayExerciseRightWarrantInfo right = c->exerciseInfo().list->front();
    c->selectedRight = right;
    // Never asks for more than the account has: a balance of 300 gives 300, one of 1200 gives 500.
    c->balance.set(std::min<qint64>(right.volumeBalance, 500));
    c->requestExerciseRightWarrantOrder();
    // The request, the rights and the information must all have settled, because the first right
    // is read from the list again for the apply dialog.
    LiveTerminal::waitUntil([&] { return !c->orderState().isLoading && hasRights() && !c->infoState().isLoading; },
                            5000);
  }
  bool ok = save(grabWindow(t, tag), shot);
  c->openApplyDialog(c->exerciseInfo().list->front());
  LiveTerminal::spin(50);
  // With &= the picture is taken even when an earlier one failed; the list picture further down
  // uses && and is skipped then.
  ok &= save(grabWindow(t, tag), QStringLiteral("exercise-right-warrant-apply") + suffix);
  c->closeWidgetDialogId(c->applyDialogId);
  c->onSwitchTab(CtrlExerciseRightWarrant::ListTab);
  if (!LiveTerminal::waitUntil([&] { return c->exerciseList().list && !c->exerciseList().list->empty(); }, 5000)) {
    *error = QStringLiteral("Exercise Right/Warrant shows no requests");
    ok = false;
  }
  LiveTerminal::spin(50);
  ok = ok && save(grabWindow(t, tag), QStringLiteral("exercise-right-warrant-list") + suffix);
  c->onSwitchTab(CtrlExerciseRightWarrant::RightsTab);
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace

bool isAccountPage(const QString& page) {
  // A page added here also needs a way through accountWindow: its own routine, or the common path
  // that opens it and fills its fields.
  return page == Ctrlportfolio::kPage || page == CtrlCashWithdrawal::kPage || page == CtrlExerciseRightWarrant::kPage || page == CtrlAccountInfo::kPage || page == AskMeController::kPage || page == CtrlPasswordNPinChange::kPage;
}

bool accountWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout, double cells,
                   const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  // These three pages need trades, requests or dialogs, so their routines do everything from
  // unlocking to closing.
  if (page == Ctrlportfolio::kPage) return portfolioWindow(t, shot, layout, cells, save, error);
  if (page == CtrlCashWithdrawal::kPage) return cashWithdrawWindow(t, shot, layout, cells, save, error);
  if (page == CtrlExerciseRightWarrant::kPage) return exerciseWindow(t, shot, layout, cells, save, error);
  // The change window has no gate; it is pictured as a user meets it, without a PIN.
  if (page != CtrlPasswordNPinChange::kPage && !unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  const QString tag = t.openPage(page, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  bool ok = true;
  AppWidgetController* controller = findWindowController(tag);
  // Account Info is recognised by its view, the other two by their controller. Only Account Info
  // waits for data; the others have text written into their fields.
  if (auto* info = qobject_cast<AccountInfoMain*>(t.pageView(tag))) {
    ok = LiveTerminal::waitUntil([&] { return !info->valueShown(QStringLiteral("Account Id")).isEmpty(); }, 5000);
    if (!ok) *error = page + QStringLiteral(" shows no account");
  } else if (auto* ask = dynamic_cast<AskMeController*>(controller)) {
    ask->subjectTextCtrl.setText(QStringLiteral("Dividend schedule of BBCA"));
    ask->noteTextCtrl.setText(
        QStringLiteral("Good afternoon,\n\nCould you tell me the cum date and the payment date of the interim "
                       "dividend of BBCA, and whether it is credited to my RDN account automatically?\n\nThank you."));
  } else if (auto* change = dynamic_cast<CtrlPasswordNPinChange*>(controller)) {
    change->oldText.setText(QStringLiteral("123456"));
  }
  ok = ok && save(grabWindow(t, tag), shot);
  // The extra pictures need a good first picture and a shot whose name does not end in "-narrow".
  if (auto* change = dynamic_cast<CtrlPasswordNPinChange*>(controller); ok && change && !shot.endsWith("-narrow")) {
    // "password-pin-change-dark-desktop" -> "password-pin-change-forgot-dark-desktop".
    const QString prefix = QStringLiteral("password-pin-change");
    // The password form's checks at work: "password-pin-change-checks-...".
    change->onChangeTab(CtrlPasswordNPinChange::ChangePassword);
    change->oldText.setText(QStringLiteral("Andi#2026"));
    // The new password and its confirmation differ in the last digit, so the form is submitted
    // with a mismatch for its checks to find.
    change->newText.setText(QStringLiteral("andi2027"));
    change->confirmText.setText(QStringLiteral("andi2028"));
    change->onTapsubmit();
    ok &= save(grabWindow(t, tag), prefix + QStringLiteral("-checks") + shot.mid(prefix.size()));
    change->onForgotPinEntry();
    ok &= save(grabWindow(t, tag), prefix + QStringLiteral("-forgot") + shot.mid(prefix.size()));
    // Leaves the forgot form before the page is closed.
    change->onBack();
  }
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace tiller::shots
