// The "Break Order" and "Trailing Order" windows against the exchange, with
// their real widgets: a break buy that waits for its condition and becomes an
// order and a trade, a trailing sell that follows the price up and fires on
// the fall, the cancel of each kind, the confirmation that shows and sends
// the same stock, board and account, a quantity or price not above zero
// refused before it, the list windows that follow what the order windows
// place and cancel, a list lost with the connection asked again once it is
// back, a reconnection with three windows open, the saved layout that opens
// them, the holds they give back, and the information mark of the expiry row.
#include "core/service/template_controller.h"
#include "core/text/string_formatters.h"
#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/order_desk.h"
#include "exchange/session_handlers.h"
#include "exchange/template_store.h"
#include "exchange/trading/advanced_orders.h"
#include "market/template_packages.h"
#include "screens/advanced/advanced_window_fixture.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/break_order/break_order_screen.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/advanced/trailing_order/trailing_order_screen.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/main/main_controller.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/notify/snackbar.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"
#include "ui/window/pointer.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::Request;

class AdvancedWindows : public AdvancedWindowTest<AccountRequest> {
 protected:
  AdvancedWindows() : AdvancedWindowTest({4, 5, 27, 138, 140, 141, 142, 143, 144, 145}, readAccountRequest) {}
  QString lastAccount(int id) const { return seen.last(id) ? seen.last(id)->account : QString(); }

  // A window opened on the desk at the wide default size, unlocked, on BBCA with its quote in.
  template <class C>
  C* openUnlocked(const QString& page, QRectF geometry = QRectF(0, 0, 764, 499)) {
    const QString opened = openUnlockedPage(page, geometry);
    EXPECT_FALSE(opened.isEmpty());
    auto* c = dynamic_cast<C*>(findWindowController(opened));
    if (!c) return nullptr;
    if (c->selectedStockCode() != "BBCA") c->onSwitchQuote("BBCA");
    EXPECT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "BBCA"; }));
    tags[page] = opened;
    return c;
  }
  AdvancedOrderScreen* view(const QString& page) const {
    return qobject_cast<AdvancedOrderScreen*>(terminal->pageView(tags.at(page)));
  }
  AdvancedOrderForm* form(const QString& page) const { return qobject_cast<AdvancedOrderForm*>(view(page)->currentPage()); }
  // BUY or SELL, scrolled to first: at the windows' default size the form's foot is below the fold.
  void pressOrder(const QString& page) {
    QWidget* button = form(page)->orderButton();
    scrollTo(button);
    click(button);
  }
  template <class W = QWidget>
  W* dialog(const QString& page, const char* name) const {
    return view(page)->dialogOverlay()->findChild<W*>(name);
  }
  // The label and value rows of the open confirmation.
  std::map<QString, QString> confirmationRows(const QString& page) const {
    std::map<QString, QString> out;
    auto* card = dialog(page, "orderConfirmation");
    if (!card) return out;
    for (auto* row : card->findChildren<FormLabelRow*>()) {
      auto* label = row->findChild<QLabel*>("formLabelText");
      if (label) out[label->text()] = row->shownValue();
    }
    return out;
  }
  QString confirmationTitle(const QString& page) const {
    auto* card = dialog<DialogContainer>(page, "orderConfirmation");
    if (!card) {
      auto* host = dialog(page, "orderConfirmation");
      card = host ? host->findChild<DialogContainer*>() : nullptr;
    }
    return card ? card->title() : QString();
  }
  void confirm(const QString& page) {
    auto* card = dialog<AdvancedOrderConfirmation>(page, "orderConfirmation");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return card->confirmButton()->enable(); }));
    click(card->confirmButton());
  }
  HorizontalTableWidget* panelTable(const QString& page, AdvancedOrderController* c, const char* name) {
    c->isListExpanded = true;
    QWidget* panel = view(page)->listPanel();  // none until the wide layout is laid out
    return panel ? panel->findChild<HorizontalTableWidget*>(name) : nullptr;
  }
  static int rowOf(HorizontalTableWidget* t, const QString& status) {
    for (int i = 0; i < t->itemCount(); ++i)
      if (t->cellAt(i, 1).text == status) return i;
    return -1;
  }
  static void pressAction(HorizontalTableWidget* t, int row) {
    ASSERT_GE(row, 0);
    QTableView* v = t->leftView();
    click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
  }
  // Cancels through the row's cancel button and the confirmation card.
  void cancelRow(const QString& page, HorizontalTableWidget* table, int row) {
    pressAction(table, row);
    auto* card = dialog(page, "cancelAdvancedOrder");
    ASSERT_NE(card, nullptr);
    click(card->findChild<AppGenerateButton*>("dialogConfirm"));
  }
  static qint64 stepsDown(qint64 p, int n) {
    for (int i = 0; i < n; ++i) p -= step(p - 1);
    return p;
  }
  static qint64 stepsUp(qint64 p, int n) {
    for (int i = 0; i < n; ++i) p += step(p);
    return p;
  }
  exchange::AdvancedOrders& desk() const { return terminal->exchange().advancedOrders(); }
  // A list window opened on the desk at `geometry`, unlocked, its first reply taken.
  template <class C>
  C* openList(const QString& page, QRectF geometry) {
    const QString opened = openUnlockedPage(page, geometry);
    EXPECT_FALSE(opened.isEmpty());
    auto* c = dynamic_cast<C*>(findWindowController(opened));
    EXPECT_TRUE(c && waitUntil([&] { return !c->isAwaitingReply(); }));
    tags[page] = opened;
    return c;
  }
  // Places a break and a trailing buy that wait far under the market, through their forms.
  void placeWaitingOrders(CtrlBreakOrder* b, TrailingOrderCtrl* t) {
    const qint64 last = marketQuote().lastPrice;
    b->conditionPriceCtrl.setText(StringFormatters::formatCurrency(stepsDown(last, 20)));
    pressOrder(CtrlBreakOrder::kPage);
    confirm(CtrlBreakOrder::kPage);
    t->dropPriceCtrl.setText(StringFormatters::formatCurrency(stepsDown(last, 20)));
    pressOrder(TrailingOrderCtrl::kPage);
    confirm(TrailingOrderCtrl::kPage);
  }
  template <class Row>
  static std::vector<int> statuses(const std::vector<Row>& rows) {
    std::vector<int> out;
    for (const Row& r : rows) out.push_back(r.status);
    return out;
  }

  std::map<QString, QString> tags;
};

// The list panel's refresh icon asks for the list again and leaves the panel
// as it was; under the mouse the header's title stays readable in both themes.
TEST_F(AdvancedWindows, TheListPanelsRefreshAsksAgainAndItsTitleStaysReadable) {
  const std::pair<QString, int> kinds[] = {{CtrlBreakOrder::kPage, 144}, {TrailingOrderCtrl::kPage, 145}};
  for (const auto& [page, listPackage] : kinds) {
    SCOPED_TRACE(page.toStdString());
    AdvancedOrderController* c = page == CtrlBreakOrder::kPage
                                     ? static_cast<AdvancedOrderController*>(openUnlocked<CtrlBreakOrder>(page))
                                     : openUnlocked<TrailingOrderCtrl>(page);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view(page)->listPanel() != nullptr; }));  // the wide layout
    QWidget* panel = view(page)->listPanel();
    c->isListExpanded = false;
    auto* refresh = panel->findChild<AnimatedRefreshIcon*>("refreshList");
    ASSERT_NE(refresh, nullptr);
    run().exchangeCaughtUp();  // the list the window asked for as it opened is in
    const int asked = count(listPackage);
    click(refresh);
    EXPECT_TRUE(waitUntil([&] { return count(listPackage) == asked + 1; }));
    EXPECT_FALSE(c->isListExpanded());
    for (bool dark : {true, false}) {
      AppTheme::setDark(dark);
      EXPECT_GE(hoveredTitleContrast(panel), 3.0) << (dark ? "dark" : "light");
    }
    AppTheme::setDark(true);
    closePage(tags[page]);
  }
}

TEST_F(AdvancedWindows, ABreakBuyWaitsForItsConditionThenBecomesAnOrderAndATrade) {
  const auto before = heldKeys();
  auto* c = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage);
  ASSERT_NE(c, nullptr);
  const QString page = CtrlBreakOrder::kPage;
  const qint64 last = marketQuote().lastPrice;
  // The first quote filled the price.
  EXPECT_EQ(c->priceInputCtrl.text(), StringFormatters::formatCurrency(last));
  c->lotInputCtrl.setText("2");
  // A price over the best offer, so that the order trades once it is placed.
  const qint64 price = stepsUp(marketQuote().offerPrice, 2);
  c->priceInputCtrl.setText(StringFormatters::formatCurrency(price));
  c->priceType = ConditionPrice::Last;
  c->priceComparator = BreakCondition::PriceBelow;
  c->conditionPriceCtrl.setText(StringFormatters::formatCurrency(stepsDown(last, 2)));
  pressOrder(page);
  ASSERT_TRUE(c->isWidgetDialogIdOpen(c->confirmDialogId));
  EXPECT_EQ(confirmationTitle(page), "BUY BREAK ORDER Confirmation");
  const auto rows = confirmationRows(page);
  EXPECT_EQ(rows.at("Stock"), "BBCA");
  EXPECT_EQ(rows.at("Board"), "RG");
  EXPECT_EQ(rows.at("Quantity"), "2");
  EXPECT_EQ(rows.at("Conditional Price Type"), "Last Price");
  EXPECT_EQ(rows.at("Conditional Price"),
            CtrlBreakOrder::kLeftArrow + StringFormatters::formatCurrency(stepsDown(last, 2)));
  EXPECT_EQ(rows.at("Conditional Volume Type"), "None");
  EXPECT_EQ(rows.count("Price"), 0u);
  confirm(page);
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->confirmDialogId));
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  auto open = desk().breakList(kAccount, AdvancedListFilter::Open);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].stockCode, "BBCA");
  EXPECT_EQ(open[0].board, "RG");
  EXPECT_EQ(open[0].volume, 200);
  EXPECT_EQ(open[0].price, price);

  // The list asked for after the send shows it in the panel, Open.
  HorizontalTableWidget* table = panelTable(page, c, "breakTable");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Open") >= 0; }));
  EXPECT_EQ(table->cellAt(rowOf(table, "Open"), 0).text, "Cancel");

  // The market falls through the condition: an order at its price, which trades.
  const size_t tradesBefore = terminal->exchange().orders().tradeList(kAccount).size();
  terminal->exchange().market().setLastPrice("BBCA", stepsDown(last, 3));
  ASSERT_EQ(desk().breakList(kAccount, AdvancedListFilter::Executed).size(), 1u);
  ASSERT_TRUE(waitUntil([&] { return terminal->exchange().orders().tradeList(kAccount).size() > tradesBefore; }));
  const auto trade = terminal->exchange().orders().tradeList(kAccount).back();
  EXPECT_EQ(trade.stockCode, "BBCA");
  c->requestOrderList();
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Done") >= 0 && rowOf(table, "Open") < 0; }));

  closePage(tags[page]);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(AdvancedWindows, ATrailingSellFollowsThePriceUpAndFiresOnTheFall) {
  const auto before = heldKeys();
  auto* c = openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage);
  ASSERT_NE(c, nullptr);
  const QString page = TrailingOrderCtrl::kPage;
  c->onSwitchTab(AdvancedOrderController::SellTab);
  ASSERT_EQ(form(page)->side(), TypeTransaction::SELL);
  // The Sell form has no drop price, a price type and the stock balance.
  EXPECT_EQ(form(page)->findChild<QWidget*>("dropPriceField"), nullptr);
  EXPECT_NE(form(page)->findChild<QWidget*>("priceType"), nullptr);
  EXPECT_NE(form(page)->findChild<QWidget*>("stockBalanceButton"), nullptr);
  // Max Stock Balance: the 50,000 BBCA shares held, in lots.
  scrollTo(form(page)->findChild<AppGenerateButton*>("maxStockBalance"));
  click(form(page)->findChild<AppGenerateButton*>("maxStockBalance"));
  EXPECT_EQ(c->lotInputCtrl.text(), "500");
  c->lotInputCtrl.setText("3");
  c->trailingStepCtrl.setText("2");
  c->priceType = ConditionPrice::Last;
  pressOrder(page);
  EXPECT_EQ(confirmationTitle(page), "SELL Confirmation");
  const auto rows = confirmationRows(page);
  EXPECT_EQ(rows.at("Sell at"), "Best Bid Price");
  EXPECT_EQ(rows.at("Trailing Step"), "2");
  EXPECT_EQ(rows.at("Qty"), "3");
  EXPECT_EQ(rows.at("Price Type"), "Last Price");
  EXPECT_EQ(rows.count("Drop Price"), 0u);
  confirm(page);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  auto open = desk().trailingList(kAccount, AdvancedListFilter::Open);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].stockCode, "BBCA");
  EXPECT_EQ(open[0].volume, 300);
  EXPECT_EQ(open[0].trailingStep, 2);

  // Up three steps: it follows the high; then down two steps from there: it fires.
  const qint64 p0 = marketQuote().lastPrice;
  const qint64 high = stepsUp(p0, 3);
  terminal->exchange().market().setLastPrice("BBCA", high);
  EXPECT_EQ(desk().trailingList(kAccount, AdvancedListFilter::Open).size(), 1u);
  terminal->exchange().market().setLastPrice("BBCA", stepsDown(high, 1));
  EXPECT_EQ(desk().trailingList(kAccount, AdvancedListFilter::Open).size(), 1u);
  terminal->exchange().market().setLastPrice("BBCA", stepsDown(high, 2));
  ASSERT_EQ(desk().trailingList(kAccount, AdvancedListFilter::Executed).size(), 1u);
  HorizontalTableWidget* table = panelTable(page, c, "trailingTable");
  ASSERT_NE(table, nullptr);
  c->requestOrderList();
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Done") >= 0; }));

  closePage(tags[page]);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(AdvancedWindows, EachKindIsCancelledFromItsPanel) {
  auto* b = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage);
  ASSERT_NE(b, nullptr);
  auto* t = openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage, QRectF(764, 0, 764, 499));
  ASSERT_NE(t, nullptr);
  // A break buy that waits far under the market, a trailing buy waiting for its drop price.
  placeWaitingOrders(b, t);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 2; }));

  struct Case {
    QString page;
    AdvancedOrderController* c;
    const char* table;
    int cancelPackage;
    std::function<size_t()> withdrawn;
  };
  const Case cases[] = {
      {CtrlBreakOrder::kPage, b, "breakTable", 142,
       [&] { return desk().breakList(kAccount, AdvancedListFilter::Withdrawn).size(); }},
      {TrailingOrderCtrl::kPage, t, "trailingTable", 143,
       [&] { return desk().trailingList(kAccount, AdvancedListFilter::Withdrawn).size(); }},
  };
  for (const Case& k : cases) {
    HorizontalTableWidget* table = panelTable(k.page, k.c, k.table);
    ASSERT_NE(table, nullptr) << k.table;
    ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Open") >= 0 && table->isVisible(); })) << k.table;
    cancelRow(k.page, table, rowOf(table, "Open"));
    EXPECT_FALSE(k.c->isWidgetDialogIdOpen(k.c->cancelDialogId));
    ASSERT_TRUE(waitUntil([&] { return k.withdrawn() == 1; })) << k.table;
    EXPECT_EQ(count(k.cancelPackage), 1);
    EXPECT_EQ(lastAccount(k.cancelPackage), kAccount);
    // The list asked for after the cancel shows the row withdrawn.
    ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Withdrawn") >= 0 && rowOf(table, "Open") < 0; })) << k.table;
  }
  // A row without an id is refused and nothing is sent.
  NotificationPopup::clearRecorded();
  b->cancelListedOrder(QString());
  t->cancelListedOrder(QString());
  spin(200);
  EXPECT_EQ(count(142), 1);
  EXPECT_EQ(count(143), 1);
  EXPECT_EQ(snackbars("Transaction Id Empty"), 2);
}

TEST_F(AdvancedWindows, TheConfirmationShowsAndSendsTheSameStockBoardAndAccount) {
  auto* c = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage, QRectF(0, 0, 1146, 499));
  ASSERT_NE(c, nullptr);
  const QString page = CtrlBreakOrder::kPage;
  // Another account and another stock.
  chooseAccount(view(page)->titleAccount(), kMargin);
  ASSERT_EQ(c->accountId(), kMargin);
  c->onSwitchQuote("BBRI");
  ASSERT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "BBRI"; }));
  c->conditionPriceCtrl.setText("90");
  pressOrder(page);
  auto rows = confirmationRows(page);
  EXPECT_EQ(rows.at("Stock"), "BBRI");
  EXPECT_EQ(rows.at("Board"), "RG");
  EXPECT_TRUE(rows.at("Account").startsWith(kMargin)) << rows.at("Account").toStdString();
  // The form moves to another stock while the confirmation is open: Confirm
  // waits until the stock shown is back, and sends what was shown.
  auto* card = dialog<AdvancedOrderConfirmation>(page, "orderConfirmation");
  ASSERT_NE(card, nullptr);
  c->onSwitchQuote("BBCA");
  ASSERT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "BBCA"; }));
  EXPECT_FALSE(card->confirmButton()->enable());
  click(card->confirmButton());
  spin(200);
  EXPECT_EQ(count(140), 0);
  c->onSwitchQuote("BBRI");
  confirm(page);
  ASSERT_TRUE(waitUntil([&] { return count(140) == 1; }));
  EXPECT_EQ(lastAccount(140), kMargin);
  ASSERT_TRUE(waitUntil([&] { return !desk().breakList(kMargin, AdvancedListFilter::All).empty(); }));
  const auto placed = desk().breakList(kMargin, AdvancedListFilter::All).front();
  EXPECT_EQ(placed.stockCode, "BBRI");
  EXPECT_EQ(placed.board, "RG");
  EXPECT_TRUE(desk().breakList(kAccount, AdvancedListFilter::All).empty());

  // A right issue goes to TN, shown so; its quote never comes here, and Confirm waits.
  c->onSwitchQuote("TLKM-R");
  EXPECT_EQ(c->board(), "TN");
  c->priceInputCtrl.setText("100");  // no quote fills it; a price of 0 is refused
  pressOrder(page);
  rows = confirmationRows(page);
  EXPECT_EQ(rows.at("Stock"), "TLKM-R");
  EXPECT_EQ(rows.at("Board"), "TN");
  EXPECT_EQ(c->pendingRequest.board, BoardEnum::TN);
}

// A quantity or a price of zero or below never reaches the confirmation: the
// order window's messages say why, and nothing is sent.
TEST_F(AdvancedWindows, AQuantityOrPriceNotAboveZeroIsRefusedBeforeTheConfirmation) {
  auto* b = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage);
  ASSERT_NE(b, nullptr);
  auto* t = openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage, QRectF(764, 0, 764, 499));
  ASSERT_NE(t, nullptr);
  struct Case {
    QString page;
    AdvancedOrderController* c;
    int tab;
    const char* field;  // typed into, as the user does; empty: the lots go in as the controller's text
    QString text;
    const char* title;
  };
  const Case cases[] = {
      {CtrlBreakOrder::kPage, b, AdvancedOrderController::BuyTab, "quantityField", "0", "Quantity not valid"},
      {CtrlBreakOrder::kPage, b, AdvancedOrderController::SellTab, "", "-1", "Quantity not valid"},
      {CtrlBreakOrder::kPage, b, AdvancedOrderController::BuyTab, "priceField", "0", "Price not valid"},
      {TrailingOrderCtrl::kPage, t, AdvancedOrderController::BuyTab, "quantityField", "0", "Quantity not valid"},
      {TrailingOrderCtrl::kPage, t, AdvancedOrderController::SellTab, "", "-3", "Quantity not valid"},
      {TrailingOrderCtrl::kPage, t, AdvancedOrderController::BuyTab, "dropPriceField", "0", "Price not valid"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.page.toStdString() + " " + k.text.toStdString());
    NotificationPopup::clearRecorded();
    k.c->onSwitchTab(k.tab);
    ASSERT_TRUE(waitUntil([&] { return form(k.page) && form(k.page)->side() == k.c->orderSide(); }));
    // A valid order but for the value of the case.
    k.c->lotInputCtrl.setText("1");
    k.c->priceText().setText(StringFormatters::formatCurrency(marketQuote().lastPrice));
    if (QString(k.field).isEmpty()) {
      k.c->lotInputCtrl.setText(k.text);
    } else {
      auto* field = form(k.page)->findChild<QWidget*>(k.field);
      ASSERT_NE(field, nullptr);
      typeInto(field->findChild<QLineEdit*>(), k.text);
    }
    click(form(k.page)->orderButton());
    EXPECT_EQ(snackbars(k.title), 1);
    EXPECT_FALSE(k.c->isWidgetDialogOpen());
  }
  spin(200);
  EXPECT_EQ(count(140), 0);
  EXPECT_EQ(count(141), 0);
  // A sell's drop price is not its own: it is not checked.
  t->onSwitchTab(AdvancedOrderController::SellTab);
  t->lotInputCtrl.setText("1");
  t->dropPriceCtrl.setText("0");
  NotificationPopup::clearRecorded();
  pressOrder(TrailingOrderCtrl::kPage);
  EXPECT_TRUE(t->isWidgetDialogIdOpen(t->confirmDialogId));
  EXPECT_TRUE(NotificationPopup::recorded().empty());
}

// The list windows show every new list of their account and status, whoever
// asked for it: what the order windows place and cancel shows there without a
// refresh, so a withdrawn row is never offered for a second cancel.
TEST_F(AdvancedWindows, TheListWindowsFollowWhatTheOrderWindowsPlaceAndCancel) {
  auto* b = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage);
  ASSERT_NE(b, nullptr);
  auto* t = openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage, QRectF(764, 0, 764, 499));
  ASSERT_NE(t, nullptr);
  auto* bl = openList<CtrlBreakOrderList>(CtrlBreakOrderList::kPage, QRectF(0, 499, 764, 499));
  ASSERT_NE(bl, nullptr);
  auto* tl = openList<CtrlTrailingOrderList>(CtrlTrailingOrderList::kPage, QRectF(764, 499, 764, 499));
  ASSERT_NE(tl, nullptr);
  EXPECT_TRUE(bl->filteredRows().empty());
  EXPECT_TRUE(tl->filteredRows().empty());
  // The trailing list shows the Open ones only.
  terminal->pageView(tags[CtrlTrailingOrderList::kPage])
      ->findChild<DropdownSelector*>("statusFilter")
      ->choose(AdvancedListFilter::Open);
  ASSERT_TRUE(waitUntil([&] { return !tl->isAwaitingReply(); }));
  const int breakAsked = count(144), trailingAsked = count(145);

  placeWaitingOrders(b, t);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 2; }));
  // Each order window asked for its list once; the list windows show that reply.
  ASSERT_TRUE(waitUntil([&] {
    return statuses(bl->filteredRows()) == std::vector<int>{AdvancedOrderStatus::Open} &&
           statuses(tl->filteredRows()) == std::vector<int>{AdvancedOrderStatus::Open};
  }));
  EXPECT_EQ(count(144), breakAsked + 1);
  EXPECT_EQ(count(145), trailingAsked + 1);

  // Cancelled from the order windows' panels: withdrawn in the break list
  // (status All), gone from the trailing list (status Open).
  struct Panel {
    QString page;
    AdvancedOrderController* c;
    const char* table;
  };
  for (const Panel& p : {Panel{CtrlBreakOrder::kPage, b, "breakTable"}, Panel{TrailingOrderCtrl::kPage, t, "trailingTable"}}) {
    HorizontalTableWidget* table = panelTable(p.page, p.c, p.table);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowOf(table, "Open") >= 0 && table->isVisible(); }));
    cancelRow(p.page, table, rowOf(table, "Open"));
  }
  ASSERT_TRUE(waitUntil([&] {
    return statuses(bl->filteredRows()) == std::vector<int>{AdvancedOrderStatus::Withdrawn} &&
           tl->filteredRows().empty();
  }));
  EXPECT_EQ(count(144), breakAsked + 2);
  EXPECT_EQ(count(145), trailingAsked + 2);
  auto* listTable = terminal->pageView(tags[CtrlBreakOrderList::kPage])->findChild<HorizontalTableWidget*>("listTable");
  ASSERT_NE(listTable, nullptr);
  EXPECT_NE(listTable->cellAt(0, 0).text, "Cancel");
}

// A send whose answers are lost with the connection: once it is back, each
// window asks for its list again and shows the order the server placed.
TEST_F(AdvancedWindows, AListLostWithTheConnectionIsAskedAgainOnceItIsBack) {
  auto* b = openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage);
  ASSERT_NE(b, nullptr);
  auto* t = openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage, QRectF(764, 0, 764, 499));
  ASSERT_NE(t, nullptr);
  // The Open row of each panel (-1: none, or no panel yet).
  auto openRow = [&](AdvancedOrderController* c, const QString& page, const char* name) {
    HorizontalTableWidget* table = panelTable(page, c, name);
    return table ? rowOf(table, "Open") : -1;
  };
  // The lists asked at opening have arrived: seen by the exchange, their
  // replies read before the receipt that follows them. A reply still on its
  // way would settle the list owed below, and a request not yet read would
  // count as the one asked after the send.
  ASSERT_TRUE(waitUntil([&] { return count(144) >= 1 && count(145) >= 1; }));
  ASSERT_TRUE(run().exchangeCaughtUp());
  const int breakAsked = count(144), trailingAsked = count(145);
  terminal->exchange().faults().replyDelayMs = -1;
  placeWaitingOrders(b, t);
  ASSERT_TRUE(waitUntil([&] {
    return desk().breakList(kAccount, AdvancedListFilter::Open).size() == 1 &&
           desk().trailingList(kAccount, AdvancedListFilter::Open).size() == 1 && count(144) == breakAsked + 1 &&
           count(145) == trailingAsked + 1;
  }));
  spin(300);
  EXPECT_LT(openRow(b, CtrlBreakOrder::kPage, "breakTable"), 0);
  EXPECT_LT(openRow(t, TrailingOrderCtrl::kPage, "trailingTable"), 0);
  EXPECT_TRUE(b->isListOwed());
  EXPECT_TRUE(t->isListOwed());

  terminal->exchange().faults().replyDelayMs = 0;
  terminal->exchange().dropSockets();
  ASSERT_TRUE(waitUntil(
      [&] {
        return openRow(b, CtrlBreakOrder::kPage, "breakTable") >= 0 &&
               openRow(t, TrailingOrderCtrl::kPage, "trailingTable") >= 0;
      },
      15000));
  EXPECT_EQ(count(144), breakAsked + 2);
  EXPECT_EQ(count(145), trailingAsked + 2);
  EXPECT_FALSE(b->isListOwed());
  EXPECT_FALSE(t->isListOwed());
}

TEST_F(AdvancedWindows, WithThreeWindowsOpenEachSendsItsRequestsOnceAcrossAReconnection) {
  const auto before = heldKeys();
  ASSERT_NE(openUnlocked<CtrlBreakOrder>(CtrlBreakOrder::kPage), nullptr);
  ASSERT_NE(openUnlocked<TrailingOrderCtrl>(TrailingOrderCtrl::kPage, QRectF(764, 0, 764, 499)), nullptr);
  ASSERT_NE(openUnlocked<GtcOrderController>(GtcOrderController::kPage, QRectF(0, 499, 764, 499)), nullptr);
  // Every window's list seen by the exchange, and all sent so far read by it.
  ASSERT_TRUE(waitUntil([&] { return count(138) >= 1 && count(144) >= 1 && count(145) >= 1; }));
  ASSERT_TRUE(run().exchangeCaughtUp());
  const int lists[] = {count(138), count(144), count(145)};
  const int limits = count(4);
  const int balances = count(27);
  const auto held = heldKeys();
  terminal->exchange().dropSockets();
  ASSERT_TRUE(waitUntil([&] { return heldKeys().empty(); }));
  ASSERT_TRUE(waitUntil([&] { return heldKeys() == held; }, 15000));
  spin(1500);
  // Each window asked for its list once, when its PIN action ran; the windows
  // that bound their quotes again after the reconnection made none of the
  // others send anything again.
  EXPECT_EQ(lists[0], 1);
  EXPECT_EQ(lists[1], 1);
  EXPECT_EQ(lists[2], 1);
  EXPECT_EQ(count(138), lists[0]);
  EXPECT_EQ(count(144), lists[1]);
  EXPECT_EQ(count(145), lists[2]);
  EXPECT_EQ(count(4), limits);
  EXPECT_EQ(count(27), balances);
  for (const auto& [page, tag] : tags) closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(AdvancedWindows, TheExpiryRowsInformationMarkShowsItsNote) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  const QString note =
      "Expiry can only choose up to 30 days ahead. The left form represents the effective date, and the right form "
      "represents the due date. If no date is selected in the popup form, it will be set to the current date";
  for (const QString page : {CtrlBreakOrder::kPage, TrailingOrderCtrl::kPage}) {
    ASSERT_NE(openUnlocked<AdvancedOrderController>(page), nullptr);
    spin(300);  // the form as it stands once the quote is in
    AdvancedOrderForm* f = form(page);
    ASSERT_NE(f, nullptr);
    QWidget* dates = f->findChild<QWidget*>("effectiveDateBox");
    ASSERT_NE(dates, nullptr);
    // The mark beside "Expiry", in the row of the two date boxes; no tool tip in its place.
    QWidget* row = dates;
    while (row && !row->findChild<AppGenerateButton*>("infoMark")) row = row->parentWidget();
    ASSERT_NE(row, nullptr) << page.toStdString();
    auto* mark = row->findChild<AppGenerateButton*>("infoMark");
    for (QWidget* w = dates; w != row; w = w->parentWidget()) EXPECT_TRUE(w->toolTip().isEmpty());
    // Scrolled into view, the user presses it.
    for (QWidget* w = mark; w; w = w->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(mark);
    NotificationPopup::clearRecorded();
    QWidget* top = mark->window();
    const QPoint at = mark->mapTo(top, mark->rect().center());
    QWidget* hit = top->childAt(at);
    ASSERT_TRUE(hit == mark || mark->isAncestorOf(hit)) << page.toStdString();
    Pointer().click(top, at);
    ASSERT_EQ(NotificationPopup::recorded().size(), 1u) << page.toStdString();
    EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::INFO);
    EXPECT_EQ(NotificationPopup::recorded()[0].title, "Expiry");
    EXPECT_EQ(NotificationPopup::recorded()[0].message, note);
    // Drawn on the desk, the card holds the whole note: nothing is cut.
    SnackbarHost host;
    host.setHostWindow(top);
    host.install();
    Pointer().click(top, at);
    ASSERT_EQ(host.snackbars().size(), 1) << page.toStdString();
    EXPECT_EQ(host.snackbars()[0]->messageLines().join(' '), note) << page.toStdString();
    host.uninstall();
    closePage(tags.at(page));
  }
}

TEST_F(AdvancedWindows, TheDemoUsersSavedLayoutOpensTheAdvancedWindows) {
  const auto layouts = terminal->exchange().templates().layouts("ANDI");
  auto it = std::find_if(layouts.begin(), layouts.end(),
                         [](const auto& l) { return l.name == "Advanced Orders" + kTemplateMarker; });
  ASSERT_NE(it, layouts.end());
  EXPECT_FALSE(it->isDefault);
  EXPECT_EQ(it->windowCount, 4);

  // As the Template menu does: the names, the windows, then the layout loaded.
  TemplateController& templates = *terminal->main().templateController;
  templates.requestTemplateGroupNames();
  ASSERT_TRUE(waitUntil([&] { return templates.templates.contains("Advanced Orders"); }));
  const std::vector<ParameterWindow> windows = *templates.templates.find("Advanced Orders");
  QStringList pages;
  for (const ParameterWindow& w : windows) pages << w.title;
  EXPECT_EQ(pages, (QStringList{"Break Order", "Trailing Order", "Break Order List", "Trailing Order List"}));
  templates.loadTemplateFromName("Advanced Orders");
  QStringList open;
  ASSERT_TRUE(waitUntil([&] {
    open.clear();
    for (const ParameterWindow& w : terminal->desk().getListWindow()) open << w.title;
    return open.contains("Break Order") && open.contains("Trailing Order");
  }));
  // The list windows open once their pages are built; until then the layout skips them.
  for (const QString& list : {QStringLiteral("Break Order List"), QStringLiteral("Trailing Order List")}) {
    const CusPage* p = CusNavRoute::getCusPage(list);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(open.contains(list), p->isAvailable()) << list.toStdString();
  }
  int controllers = 0;
  for (const ParameterWindow& w : terminal->desk().getListWindow())
    controllers += dynamic_cast<AdvancedOrderController*>(findWindowController(w.tag())) != nullptr;
  EXPECT_EQ(controllers, 2);
}

// Prices are whole rupiah. A decimal price pasted into any price field of
// the order windows leaves the field as it was, a fraction of zeros gives the
// whole price: never a hundred times the price.
TEST_F(AdvancedWindows, APastedDecimalPriceIsRefusedOrReadWholeInEveryPriceField) {
  const std::vector<std::pair<QString, QStringList>> fields = {
      {QStringLiteral("Order"), {"priceField"}},
      {QStringLiteral("GTC Order"), {"priceField"}},
      {QStringLiteral("Break Order"), {"priceField", "conditionPriceField"}},
      {QStringLiteral("Trailing Order"), {"dropPriceField"}},
  };
  for (const auto& [page, names] : fields) {
    const QString opened = openUnlockedPage(page);
    ASSERT_FALSE(opened.isEmpty()) << page.toStdString();
    QWidget* v = terminal->pageView(opened);
    for (const QString& name : names) {
      // The field of the form on show (the other side's form waits hidden).
      QuantityTextField* field = nullptr;
      waitUntil([&] {
        for (auto* f : v->findChildren<QuantityTextField*>(name))
          if (f->isVisible()) field = f;
        return field != nullptr;
      });
      ASSERT_NE(field, nullptr) << page.toStdString() << " " << name.toStdString();
      QLineEdit* edit = field->lineEdit();
      // A click selects the field's text; Ctrl+V pastes over it.
      auto paste = [&](const QString& text) {
        click(edit);
        // A real click also gives the field the keyboard (a sent one does not).
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->setText(text);
        harness::pressKey(Qt::Key_V, Qt::ControlModifier);
        return edit->text();
      };
      const std::string where = page.toStdString() + " " + name.toStdString();
      EXPECT_EQ(paste("1250"), "1,250") << where;
      EXPECT_EQ(paste("4650.50"), "1,250") << where;
      EXPECT_EQ(paste("4650.00"), "4,650") << where;
      EXPECT_EQ(field->value(), 4650) << where;
    }
    closePage(opened);
  }
}

}  // namespace
}  // namespace tiller::test
