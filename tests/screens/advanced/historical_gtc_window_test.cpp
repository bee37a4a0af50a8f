// The "Historical GTC Order List" window against the exchange, with its real
// widgets: the seeded GTC orders of each status by command side, two
// accounts and two statuses whose replies never mix although they share one
// list in the order service, an order placed in the "GTC Order" window that
// shows without a refresh, the cancel of an Open row with its
// confirmation, a row without an id refused, and a window that stops
// listening when it closes and gives back what it held.
#include "core/bridge/notification.h"
#include "core/text/string_formatters.h"
#include "core/wire/byte_to_object.h"
#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/session_handlers.h"
#include "exchange/trading/advanced_orders.h"
#include "order/order_message_handler.h"
#include "screens/advanced/advanced_window_fixture.h"
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"
#include "screens/advanced/historical_gtc/historical_gtc_main.h"
#include "screens/orders/gtc_order/gtc_cancel_confirmation.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/gtc_order/gtc_order_form.h"
#include "screens/orders/gtc_order/gtc_order_screen.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/controls/small_controls.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::Request;

constexpr int kList = 138;
constexpr int kCancel = 137;

struct GtcRequest {
  int id = 0;
  QString account;
  int status = -1;  // the list's status byte
};

GtcRequest readGtcRequest(int id, const Request& r) {
  GtcRequest s{id, {}, -1};
  try {
    const auto prefix = exchange::SessionHandlers::readPrefix(r.package, id != kList);
    s.account = prefix.accountId;
    if (id == kList) s.status = ByteToObject(r.package, prefix.end).encrypt1();
  } catch (...) {
  }
  return s;
}

bool buySide(int command) {
  return command == OrderCommand::Buy || command == OrderCommand::MarginBuy || command == OrderCommand::PriceStabBuy;
}

class HistoricalGtcWindow : public AdvancedWindowTest<GtcRequest> {
 protected:
  HistoricalGtcWindow() : AdvancedWindowTest({kCancel, kList}, readGtcRequest) {}
  const GtcRequest* last(int id) const { return seen.last(id); }
  HistoricalGtcMain* view() const { return dynamic_cast<HistoricalGtcMain*>(terminal->pageView(tag)); }
  CtrlHistoricalGtc* controller() const { return dynamic_cast<CtrlHistoricalGtc*>(findWindowController(tag)); }
  HorizontalTableWidget* table() const { return view()->findChild<HorizontalTableWidget*>("listTable"); }
  int shownRows() const { return table() ? table()->itemCount() : -1; }
  QString totalText() const { return view()->totalLabel()->text(); }

  // The exchange's rows of an account for a status and command side, by id.
  QStringList expected(const QString& account, int status, bool buy) const {
    QStringList ids;
    for (const auto& r : terminal->exchange().advancedOrders().gtcList(account, status))
      if (buySide(r.command) == buy) ids << r.gtcId;
    return ids;
  }
  QStringList shownIds() const {
    QStringList ids;
    for (const auto& r : controller()->filteredRows()) ids << r.gtcId;
    return ids;
  }
  // Opens the window unlocked and waits for its first reply.
  void openWindow() {
    tag = openUnlockedPage(CtrlHistoricalGtc::kPage);
    ASSERT_FALSE(tag.isEmpty());
    ASSERT_NE(controller(), nullptr);
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return count(kList) >= 1 && !controller()->isAwaitingReply(); }));
  }
  // The open confirmation (cards closed before are gone first).
  CancelGtcOrderConfirmationDialog* card() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return view()->findChild<CancelGtcOrderConfirmationDialog*>("cancelGtcConfirmation");
  }
  // Clicks the Action cell of a shown row.
  void clickAction(int row) {
    QTableView* left = table()->leftView();
    click(left->viewport(), left->visualRect(left->model()->index(row, 0)).center());
  }
};

// Each status of the drop-down asks the exchange once and shows that status's
// rows of the chosen side; the side asks nothing.
TEST_F(HistoricalGtcWindow, EachStatusShowsItsRowsOfTheChosenSide) {
  openWindow();
  auto* c = controller();
  ASSERT_EQ(count(kList), 1);
  EXPECT_EQ(last(kList)->account, kAccount);
  EXPECT_EQ(last(kList)->status, AdvancedListFilter::All);
  // Buy side, all boards, every status: the seeded buys, newest first.
  ASSERT_TRUE(waitUntil([&] { return shownIds() == expected(kAccount, AdvancedListFilter::All, true); }));
  EXPECT_EQ(shownRows(), 4);
  EXPECT_EQ(totalText(), "Total : 4");

  struct Case {
    int status;
    int expectedBuys, expectedSells;
  };
  // The seed: Open BBRI, BBCA (buy) and TLKM (sell); Done ASII (sell);
  // Withdrawn ANTM (buy); RMS rejected (unsubscribed) BMRI (buy).
  const Case cases[] = {{AdvancedListFilter::Open, 2, 1},
                        {AdvancedListFilter::Executed, 0, 1},
                        {AdvancedListFilter::Withdrawn, 1, 0},
                        {AdvancedListFilter::RmsRejected, 1, 0},
                        {AdvancedListFilter::All, 4, 2}};
  auto* status = view()->findChild<DropdownSelector*>("statusFilter");
  auto* command = view()->commandFilter();
  ASSERT_NE(status, nullptr);
  ASSERT_NE(command, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(AdvancedListFilter::name(k.status).toStdString());
    const int asked = count(kList);
    command->choose(CtrlHistoricalGtc::BuyRows);
    status->choose(k.status);
    ASSERT_TRUE(waitUntil([&] { return count(kList) == asked + 1 && !c->isAwaitingReply(); }));
    EXPECT_EQ(last(kList)->status, k.status);
    EXPECT_EQ(shownIds(), expected(kAccount, k.status, true));
    EXPECT_EQ(shownRows(), k.expectedBuys);
    for (const auto& r : c->filteredRows())
      EXPECT_TRUE(AdvancedListFilter::admits(k.status, r.status)) << r.gtcId.toStdString();
    command->choose(CtrlHistoricalGtc::SellRows);
    EXPECT_EQ(shownIds(), expected(kAccount, k.status, false));
    EXPECT_EQ(shownRows(), k.expectedSells);
    EXPECT_EQ(totalText(), QStringLiteral("Total : %1").arg(k.expectedSells));
    EXPECT_EQ(count(kList), asked + 1);  // the side narrows here
  }
  // The same status again asks nothing.
  status->choose(AdvancedListFilter::All);
  spin(100);
  EXPECT_EQ(count(kList), int(std::size(cases)) + 1);

  // The stock search narrows by exact code: typed and submitted.
  command->choose(CtrlHistoricalGtc::BuyRows);
  typeInto(view()->findChild<StockSearchWidget*>("stockSearch")->lineEdit(), "BBRI");
  pressKey(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 1; }));
  EXPECT_EQ(c->filteredRows()[0].stockCode, "BBRI");
  EXPECT_EQ(totalText(), "Total : 1");
  c->changeStockCode("bbri");
  EXPECT_EQ(shownRows(), 0);
  c->changeStockCode("");
  c->changeBoard(Board::code(BoardEnum::TN));
  EXPECT_EQ(shownRows(), 0);
  c->changeBoard(Board::code(BoardEnum::RG));
  EXPECT_EQ(shownRows(), 4);
  EXPECT_EQ(count(kList), int(std::size(cases)) + 1);
}

// The side and the status set elsewhere than in their lists (a restored
// layout, the screenshot tool) show in the drop-downs over the rows they
// narrow to; a pick in the list still works after.
TEST_F(HistoricalGtcWindow, DropDownsShowTheSideAndStatusSetElsewhere) {
  openWindow();
  auto* c = controller();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));
  auto* command = view()->commandFilter();
  auto* status = view()->findChild<DropdownSelector*>("statusFilter");
  ASSERT_NE(status, nullptr);
  c->changeCommand(CtrlHistoricalGtc::SellRows);
  EXPECT_EQ(command->selectedIndex(), CtrlHistoricalGtc::SellRows);
  EXPECT_EQ(command->selectedText(), "Sell");
  EXPECT_EQ(shownIds(), expected(kAccount, AdvancedListFilter::All, false));
  c->changeStatus(AdvancedListFilter::Open);
  EXPECT_EQ(status->selectedText(), "Open");
  ASSERT_TRUE(waitUntil([&] { return !c->isAwaitingReply(); }));
  EXPECT_EQ(shownIds(), expected(kAccount, AdvancedListFilter::Open, false));
  // Back to "Buy" by the list, then by the controller.
  command->choose(CtrlHistoricalGtc::BuyRows);
  EXPECT_EQ(c->commandIndex(), CtrlHistoricalGtc::BuyRows);
  EXPECT_EQ(command->selectedText(), "Buy");
  c->changeCommand(CtrlHistoricalGtc::SellRows);
  c->changeCommand(CtrlHistoricalGtc::BuyRows);
  EXPECT_EQ(command->selectedText(), "Buy");
  EXPECT_EQ(shownIds(), expected(kAccount, AdvancedListFilter::Open, true));
}

// Ctrl+B opens the board chip's list; Down and Enter, or a click, choose a
// board; Escape closes it. While the list is open the other keys leave the
// command list shut, and with the confirmation open Ctrl+B opens nothing.
TEST_F(HistoricalGtcWindow, CtrlBOpensTheBoardListToChooseFrom) {
  const auto before = heldKeys();
  openWindow();
  auto* c = controller();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));  // all seeded on RG
  auto* chip = view()->findChild<BoardPopupMenuButton2*>("boardFilter");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->toolTip(), "Ctrl + B for board");
  ASSERT_TRUE(c->isFocus());
  auto* command = view()->commandFilter();

  // Keyboard: ALL, RG, TN.
  pressKey(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(chip->isListOpen());
  EXPECT_TRUE(c->dropdownOpen);
  pressKey(Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(command->isListOpen());
  spin(20);
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Down);
  EXPECT_EQ(chip->focusedIndex(), 2);
  spin(20);  // the focus mark reaches its entry, which takes Enter
  pressKey(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !chip->isListOpen(); }));
  EXPECT_FALSE(c->dropdownOpen);
  EXPECT_EQ(c->boardFilter(), Board::code(BoardEnum::TN));
  EXPECT_EQ(chip->selectedText(), "TN");
  EXPECT_EQ(shownRows(), 0);
  EXPECT_EQ(totalText(), "Total : 0");

  // Mouse: RG.
  pressKey(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(chip->isListOpen());
  ASSERT_NE(chip->entry(1), nullptr);
  click(chip->entry(1));
  ASSERT_TRUE(waitUntil([&] { return !chip->isListOpen(); }));
  EXPECT_EQ(c->boardFilter(), Board::code(BoardEnum::RG));
  EXPECT_EQ(shownRows(), 4);

  // Escape closes the list with the board kept; the other lists open again.
  pressKey(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(chip->isListOpen());
  pressKey(Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !chip->isListOpen(); }));
  EXPECT_FALSE(c->dropdownOpen);
  EXPECT_EQ(c->boardFilter(), Board::code(BoardEnum::RG));
  pressKey(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(command->isListOpen());
  pressKey(Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !command->isListOpen(); }));

  // A confirmation open: Ctrl+B opens nothing.
  int open = -1;
  for (int i = 0; i < shownRows() && open < 0; ++i)
    if (c->filteredRows()[size_t(i)].status == AdvancedOrderStatus::Open) open = i;
  ASSERT_GE(open, 0);
  clickAction(open);
  ASSERT_TRUE(c->isWidgetDialogOpen());
  pressKey(Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(chip->isListOpen());
  pressKey(Qt::Key_Escape);
  EXPECT_FALSE(c->isWidgetDialogOpen());
  EXPECT_EQ(count(kCancel), 0);

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// Two accounts, and two statuses, share the service's one list: a reply for
// the account left, or one asked by another window for another status, is
// never shown.
TEST_F(HistoricalGtcWindow, RepliesForAnotherAccountOrStatusAreNotShown) {
  openWindow();
  auto* c = controller();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));
  const QStringList cash = expected(kAccount, AdvancedListFilter::All, true);
  const QStringList margin = expected(kMargin, AdvancedListFilter::All, true);
  ASSERT_EQ(margin.size(), 2);  // UNVR (Open), INDF (Withdrawn)

  // Every list the window shows from here on.
  std::vector<QStringList> shown;
  Subscription watch = c->filteredRows.listen([&](const auto&) { shown.push_back(shownIds()); });

  // Refresh the cash account, then switch to the margin account before the
  // reply comes: the late cash reply does not show.
  spin(AnimatedRefreshIcon::kRestMs);
  const int asked = count(kList);
  click(view()->findChild<AnimatedRefreshIcon*>("refreshList"));
  chooseAccount(view(), kMargin);
  ASSERT_TRUE(waitUntil([&] { return count(kList) == asked + 2 && !c->isAwaitingReply(); }));
  EXPECT_EQ(seen.all().at(size_t(asked)).account, kAccount);
  EXPECT_EQ(last(kList)->account, kMargin);
  ASSERT_TRUE(waitUntil([&] { return shownIds() == margin; }));
  for (const QStringList& ids : shown)
    for (const QString& id : ids) EXPECT_FALSE(cash.contains(id)) << id.toStdString();

  // Another window asks for the cash account's whole list: still the margin rows.
  OrderMessageHandler::reqGTCOrderListMessage(kAccount, AdvancedListFilter::All);
  ASSERT_TRUE(waitUntil([&] { return count(kList) == asked + 3; }));
  ASSERT_TRUE(waitUntil([&] { return orders().dataGTCOrderList().accountId == kAccount; }));
  spin(100);
  EXPECT_EQ(shownIds(), margin);

  // Another window's whole list of this account, asked just before this
  // window asks for the Open ones: only the Open rows show.
  shown.clear();
  OrderMessageHandler::reqGTCOrderListMessage(kMargin, AdvancedListFilter::All);
  view()->findChild<DropdownSelector*>("statusFilter")->choose(AdvancedListFilter::Open);
  ASSERT_TRUE(waitUntil([&] { return count(kList) == asked + 5 && !c->isAwaitingReply(); }));
  EXPECT_EQ(last(kList)->status, AdvancedListFilter::Open);
  EXPECT_EQ(shownIds(), expected(kMargin, AdvancedListFilter::Open, true));
  ASSERT_EQ(shownRows(), 1);
  for (const QStringList& ids : shown)
    for (const QString& id : ids) EXPECT_TRUE(expected(kMargin, AdvancedListFilter::Open, true).contains(id));
}

// The list the "GTC Order" window asks for after its send is this window's
// account and status too: the new order shows here without a refresh.
TEST_F(HistoricalGtcWindow, AnOrderPlacedInTheGtcWindowShowsWithoutARefresh) {
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));
  const QString gtcTag = openPage(GtcOrderController::kPage, {}, Layout::Desk, QRectF(764, 0, 764, 499));
  ASSERT_FALSE(gtcTag.isEmpty());
  auto* gtcView = qobject_cast<GtcOrderScreen*>(terminal->pageView(gtcTag));
  ASSERT_NE(gtcView, nullptr);
  if (gtcView->gate()->state() == PinGateState::PinEntry) typePin(gtcView->gate()->pinField(), pin());
  ASSERT_TRUE(waitUntil([&] { return gtcView->gate()->state() == PinGateState::Open; }));
  auto* g = dynamic_cast<GtcOrderController*>(findWindowController(gtcTag));
  ASSERT_NE(g, nullptr);
  if (g->selectedStockCode() != "BBCA") g->onSwitchQuote("BBCA");
  ASSERT_TRUE(waitUntil([&] { return g->currentQuote().stockCode == "BBCA"; }));
  spin(300);
  const int asked = count(kList);
  const qsizetype before = expected(kAccount, AdvancedListFilter::All, true).size();

  // A buy a few steps under the bid, from tomorrow on.
  qint64 price = marketQuote().bidPrice;
  for (int i = 0; i < 3; ++i) price -= step(price - 1);
  g->setEffectiveDate(g->today().addDays(1));
  g->priceInputCtrl.setText(StringFormatters::formatCurrency(price));
  g->lotInputCtrl.setText("1");
  auto* form = qobject_cast<GtcOrderFormWidget*>(gtcView->currentPage());
  ASSERT_NE(form, nullptr);
  click(form->orderButton());
  auto* confirmation = gtcView->dialogOverlay()->findChild<GtcOrderConfirmationDialog*>("gtcOrderConfirmation");
  ASSERT_NE(confirmation, nullptr);
  ASSERT_TRUE(waitUntil([&] { return confirmation->confirmButton()->enable(); }));
  click(confirmation->confirmButton());
  ASSERT_TRUE(waitUntil([&] { return expected(kAccount, AdvancedListFilter::All, true).size() == before + 1; }));
  const QString placed = terminal->exchange().advancedOrders().gtcList(kAccount, AdvancedListFilter::All).front().gtcId;

  ASSERT_TRUE(waitUntil([&] { return shownIds().contains(placed); }));
  EXPECT_EQ(shownIds(), expected(kAccount, AdvancedListFilter::All, true));
  EXPECT_EQ(totalText(), QStringLiteral("Total : %1").arg(before + 1));
  EXPECT_EQ(count(kList), asked + 1);  // the GTC window's ask alone
  closePage(gtcTag);
}

// An Open row's cancel button opens "Cancel Order Confirmation"; Close and
// Escape send nothing; Confirm (the button, or Enter) sends the cancel for
// the account shown and asks for the list at once, which shows the row
// withdrawn. A row without an id is refused and nothing is sent.
TEST_F(HistoricalGtcWindow, CancelsAnOpenRowAfterItsConfirmation) {
  const auto before = heldKeys();
  openWindow();
  auto* c = controller();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));
  auto openRow = [&](int from = 0) {
    const auto rows = c->filteredRows();
    for (int i = from; i < int(rows.size()); ++i)
      if (rows[size_t(i)].status == AdvancedOrderStatus::Open) return i;
    return -1;
  };
  // A letter row (not Open) opens nothing.
  const auto rows = c->filteredRows();
  const int done = int(std::find_if(rows.begin(), rows.end(), [](const auto& r) {
                         return r.status != AdvancedOrderStatus::Open;
                       }) - rows.begin());
  ASSERT_LT(done, int(rows.size()));
  clickAction(done);
  EXPECT_FALSE(c->isWidgetDialogOpen());

  const int row = openRow();
  ASSERT_GE(row, 0);
  const ArrayGTCOrderListModel target = rows[size_t(row)];
  clickAction(row);
  ASSERT_TRUE(c->isWidgetDialogOpen());
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->row().gtcId, target.gtcId);
  // Escape closes it, and so does Close: nothing is sent.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(c->keyboardHandler(escape));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  clickAction(row);
  ASSERT_NE(card(), nullptr);
  ASSERT_NE(card()->closeButton(), nullptr);
  click(card()->closeButton());
  EXPECT_FALSE(c->isWidgetDialogOpen());
  spin(100);
  EXPECT_EQ(count(kCancel), 0);

  // Confirm: the cancel, then the list at once.
  clickAction(row);
  ASSERT_NE(card(), nullptr);
  const int asked = count(kList);
  click(card()->confirmButton());
  EXPECT_FALSE(c->isWidgetDialogOpen());
  ASSERT_TRUE(waitUntil([&] { return count(kCancel) == 1 && count(kList) == asked + 1; }));
  const std::vector<GtcRequest>& all = seen.all();
  const auto cancelAt = std::find_if(all.begin(), all.end(), [](const GtcRequest& s) { return s.id == kCancel; });
  ASSERT_NE(cancelAt + 1, all.end());
  EXPECT_EQ((cancelAt + 1)->id, kList);  // asked right after the cancel, before any reply
  EXPECT_EQ(cancelAt->account, kAccount);
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& r : c->filteredRows())
      if (r.gtcId == target.gtcId) return r.status == AdvancedOrderStatus::Withdrawn;
    return false;
  }));

  // Enter confirms the next Open row.
  const int second = openRow();
  ASSERT_GE(second, 0);
  const QString secondId = c->filteredRows()[size_t(second)].gtcId;
  clickAction(second);
  ASSERT_TRUE(c->isWidgetDialogOpen());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(c->keyboardHandler(enter));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  ASSERT_TRUE(waitUntil([&] { return count(kCancel) == 2; }));
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& r : terminal->exchange().advancedOrders().gtcList(kAccount, AdvancedListFilter::Withdrawn))
      if (r.gtcId == secondId) return true;
    return false;
  }));

  // A row that came without an id: refused with the refresh hint, nothing sent.
  ArrayGTCOrderListModel noId = target;
  noId.gtcId.clear();
  noId.status = AdvancedOrderStatus::Open;
  const int refused = snackbars("Transaction Id Empty");
  c->showDialogCancel(noId);
  ASSERT_NE(card(), nullptr);
  const int listed = count(kList);
  click(card()->confirmButton());
  spin(200);
  EXPECT_EQ(snackbars("Transaction Id Empty"), refused + 1);
  EXPECT_EQ(count(kCancel), 2);
  EXPECT_EQ(count(kList), listed);

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// Closed, the window hears no list reply and asks nothing on a new PIN; the
// real-time keys come back to where they were, across a layout switch too.
TEST_F(HistoricalGtcWindow, StopsListeningWhenClosed) {
  const auto before = heldKeys();
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return shownRows() == 4; }));
  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  ASSERT_NE(controller(), nullptr);
  EXPECT_EQ(shownRows(), 4);
  // Shown again, the window asks again: that reply comes before the close.
  spin(100);
  ASSERT_TRUE(waitUntil([&] { return !controller()->isAwaitingReply(); }));

  QPointer<CtrlHistoricalGtc> gone = controller();
  closePage(tag);
  EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
  EXPECT_TRUE(holdsReturnTo(before));

  // A reply after the close reaches nothing of the window (the sanitizer
  // build would catch a listener left behind).
  int replies = 0;
  Subscription s = orders().dataGTCOrderList.listen([&](const auto&) { ++replies; });
  const int asked = count(kList);
  OrderMessageHandler::reqGTCOrderListMessage(kMargin, AdvancedListFilter::All);
  OrderMessageHandler::reqGTCOrderListMessage(kAccount, AdvancedListFilter::Open);
  // Both come (in one read, at times).
  ASSERT_TRUE(waitUntil([&] { return replies >= 2; })) << replies;
  EXPECT_EQ(count(kList), asked + 2);
  // A new PIN asks nothing for it.
  terminal->auth().validatedPin.set(QString());
  terminal->auth().validatedPin.set(pin());
  spin(200);
  EXPECT_EQ(count(kList), asked + 2);

  // Opened on the single-page layout it works the same, and gives back.
  tag = openPage(CtrlHistoricalGtc::kPage, {}, Layout::SinglePage);
  ASSERT_FALSE(tag.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return controller() && count(kList) == asked + 3 && !controller()->isAwaitingReply(); }));
  EXPECT_EQ(last(kList)->account, kAccount);
  closePage(tag);
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
