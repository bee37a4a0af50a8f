// The "Order" window against the exchange, with its real widgets: a buy
// that rests and is matched when the market trades through it, its amendment
// and withdrawal, market orders through the button and through Enter, the
// window's arguments, the one wait of a send, and the merge of live notices.
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "exchange/order_desk.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/stock_notation_dialog.h"
#include "screens/market/quote/book_table_view.h"
#include "screens/market/quote/quote_main.h"
#include "screens/orders/order/amend_withdraw_form.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_window_fixture.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "support/colour_contrast.h"
#include "support/stock_search_pick.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class OrderWindow : public OrderWindowTest {
 protected:
  // The window on BBCA, unlocked.
  void openUnlocked(WindowArguments args = {{"stockCode", "BBCA"}}) {
    ASSERT_FALSE(openOrder(std::move(args)).isEmpty());
    ASSERT_TRUE(unlock());
    ASSERT_TRUE(waitUntil([&] { return orders().dataOrderList.contains(kAccount); }));
  }
  OrderFormWidget* form(const char* name) const { return view()->findChild<OrderFormWidget*>(name); }
  AmendWithdrawFormWidget* amendForm(const char* name) const {
    return view()->findChild<AmendWithdrawFormWidget*>(name);
  }
  // The open dialog's content of that object name.
  template <class W = QWidget>
  W* dialog(const char* name) const {
    return view()->dialogOverlay()->findChild<W*>(name);
  }
  AppGenerateButton* dialogButton(const char* dialogName, const char* button) const {
    QWidget* d = dialog(dialogName);
    return d ? d->findChild<AppGenerateButton*>(button) : nullptr;
  }
  bool confirmationOpen() const { return controller()->isWidgetDialogIdOpen(controller()->confirmDialogId); }
  bool loadingOpen() const { return controller()->isWidgetDialogIdOpen(controller()->loadingDialogId); }
  void setPrice(qint64 price) { controller()->priceTextCtrl.setText(StringFormatters::formatCurrency(price)); }
  void setLots(qint64 lots) { controller()->quantityController.setText(QString::number(lots)); }
  // Confirms the open confirmation with its button and waits for the reply.
  bool confirmAndWait() {
    AppGenerateButton* confirm = dialogButton(confirmationName(), "confirmButton");
    if (!confirm) return false;
    click(confirm);
    return waitUntil([&] { return !loadingOpen() && !controller()->requestState().isLoading; });
  }
  // Presses the upper ("W") or lower ("A") half of a row's action cell.
  static void pressAction(HorizontalTableWidget* table, int row, bool lower) {
    ASSERT_NE(table, nullptr);
    QTableView* v = table->leftView();
    const QRect r = v->visualRect(v->model()->index(row, 0));
    click(v->viewport(), QPoint(r.center().x(), lower ? r.bottom() - r.height() / 4 : r.top() + r.height() / 4));
  }
  // Buys lots above the offer with the form's button; the order trades at once.
  void buyThroughTheOffer(qint64 lots) {
    const qint64 offer = marketQuote().offerPrice;
    setPrice(offer + 2 * step(offer));
    setLots(lots);
    click(form("buyForm")->orderButton());
    ASSERT_TRUE(confirmAndWait());
    ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].status == OrderStatus::Matched; }));
  }
  const char* confirmationName() const {
    return controller()->tabIndex() <= OrderController::SellTab ? "orderConfirmation" : "amendWithdrawConfirmation";
  }
};

TEST_F(OrderWindow, ABuyRestsInTheListAndIsMatchedWhenTheMarketTradesThroughIt) {
  openUnlocked();
  OrderController* c = controller();
  // The PIN taken, the price field has the keyboard.
  EXPECT_TRUE(waitUntil([&] { return c->priceFocusNode.hasFocus(); }));
  const qint64 bid = marketQuote().bidPrice;
  setPrice(bid);
  setLots(3);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmationOpen());
  // The confirmation says what goes out.
  EXPECT_EQ(c->pendingOrder.stockCode, "BBCA");
  EXPECT_EQ(c->pendingOrder.board, "RG");
  EXPECT_EQ(c->pendingOrder.account.accountId, kAccount);
  EXPECT_EQ(c->pendingOrder.price, bid);
  EXPECT_EQ(c->pendingOrder.lots, 3);
  ASSERT_TRUE(confirmAndWait());
  EXPECT_FALSE(c->requestState().isError);
  EXPECT_EQ(snackbars("SUCCESS ORDER"), 1);
  ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].isOpen(); }));
  EXPECT_EQ(rows()[0].price, bid);
  EXPECT_EQ(rows()[0].remainingVolume, 300);
  // The form stays as it was for the next order.
  EXPECT_EQ(c->price(), bid);
  EXPECT_EQ(c->quantity(), 3);

  terminal->exchange().market().setLastPrice("BBCA", bid - 4 * step(bid));
  ASSERT_TRUE(waitUntil([&] { return rows()[0].status == OrderStatus::Matched; }));
  EXPECT_EQ(rows()[0].tradedVolume, 300);
}

TEST_F(OrderWindow, AnOpenOrderIsAmendedAndWithdrawnFromTheTable) {
  openUnlocked();
  OrderController* c = controller();
  const qint64 bid = marketQuote().bidPrice;
  const qint64 low = bid - 2 * step(bid);
  setPrice(low);
  setLots(10);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmAndWait());
  ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].isOpen(); }));
  const ArrayOrderListModel placed = rows()[0];

  // The order-list dialog: the Open row's lower button amends it.
  click(form("buyForm")->findChild<AppGenerateButton*>("orderListButton"));
  auto* listed = dialog<HorizontalTableWidget>("orderTable");
  ASSERT_NE(listed, nullptr);
  ASSERT_TRUE(waitUntil([&] { return listed->itemCount() == 1; }));
  EXPECT_EQ(listed->cellAt(0, 0).text, "W A");
  pressAction(listed, 0, true);
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->orderListDialogId));
  EXPECT_EQ(c->tabIndex(), OrderController::AmendTab);
  EXPECT_EQ(c->amendOrder(), placed);
  EXPECT_EQ(view()->currentPage(), amendForm("amendForm"));
  EXPECT_EQ(c->priceTextCtrl.text(), StringFormatters::formatCurrency(low));
  EXPECT_EQ(c->quantityController.text(), "10");
  // Same price, same lots: nothing to amend.
  click(amendForm("amendForm")->confirmButton());
  EXPECT_FALSE(confirmationOpen());
  EXPECT_EQ(snackbars("Amend Invalid"), 1);
  setLots(9);
  click(amendForm("amendForm")->confirmButton());
  ASSERT_TRUE(confirmationOpen());
  ASSERT_TRUE(confirmAndWait());
  EXPECT_EQ(snackbars("SUCCESS AMEND"), 1);
  EXPECT_TRUE(c->amendOrder().orderId.isEmpty());  // sent: the page is empty again
  ASSERT_TRUE(waitUntil([&] {
    return rows().size() == 2 && rows()[0].isOpen() && rows()[1].status == OrderStatus::Amended;
  }));
  EXPECT_EQ(rows()[0].remainingVolume, 900);

  // The list panel of the wide window: the amended row's letter is inert,
  // the new Open row's upper button withdraws it.
  auto* panel = view()->listPanel()->findChild<HorizontalTableWidget*>("orderTable");
  ASSERT_NE(panel, nullptr);
  c->isListExpanded = true;
  ASSERT_TRUE(waitUntil([&] { return panel->itemCount() == 2 && panel->isVisible(); }));
  EXPECT_EQ(panel->cellAt(1, 0).text, "A");
  pressAction(panel, 1, false);
  EXPECT_EQ(c->tabIndex(), OrderController::AmendTab);  // nothing happened
  pressAction(panel, 0, false);
  EXPECT_EQ(c->tabIndex(), OrderController::WithdrawTab);
  EXPECT_EQ(amendForm("withdrawForm")->shown("Order ID"), placed.orderId);
  click(amendForm("withdrawForm")->confirmButton());
  ASSERT_TRUE(confirmationOpen());
  ASSERT_TRUE(confirmAndWait());
  EXPECT_EQ(snackbars("SUCCESS WITHDRAW"), 1);
  ASSERT_TRUE(waitUntil([&] { return rows()[0].status == OrderStatus::Withdrawn; }));
  EXPECT_EQ(amendForm("withdrawForm")->shown("Order ID"), "-");
  EXPECT_FALSE(amendForm("withdrawForm")->confirmButton()->enable());
}

TEST_F(OrderWindow, TheTablesAskTheRejectionReasonAndTakeAStockBalanceRow) {
  openUnlocked();
  OrderController* c = controller();
  const qint64 bid = marketQuote().bidPrice;
  setPrice(bid + 1);  // off the price step: the exchange rejects it
  setLots(1);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmAndWait());
  ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].status == OrderStatus::Rejected; }));

  click(form("buyForm")->findChild<AppGenerateButton*>("orderListButton"));
  auto* table = dialog<HorizontalTableWidget>("orderTable");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(waitUntil([&] { return table->itemCount() == 1; }));
  EXPECT_EQ(table->cellAt(0, 0).text, "R");
  NotificationPopup::clearRecorded();
  pressAction(table, 0, false);
  ASSERT_TRUE(waitUntil([&] { return snackbars("Reject Message BBCA") == 1; }));
  EXPECT_TRUE(c->isWidgetDialogIdOpen(c->orderListDialogId));  // the letter leaves the dialog open
  EXPECT_TRUE(key(Qt::Key_Escape));

  // Sell page: the balance dialog; a listed stock's row fills the form.
  c->onTypeSwitcher(OrderController::SellTab);
  click(form("sellForm")->findChild<AppGenerateButton*>("stockBalanceButton"));
  auto* balances = dialog<HorizontalTableWidget>("stockBalanceTable");
  ASSERT_NE(balances, nullptr);
  ASSERT_TRUE(waitUntil([&] { return balances->itemCount() > 0; }));
  const auto held = orders().getListStockBalance(kAccount)->rows;
  int tlkm = -1;
  for (size_t i = 0; i < held.size(); ++i)
    if (held[i].stockCode == "TLKM") tlkm = int(i);
  ASSERT_GE(tlkm, 0);
  QTableView* v = balances->leftView();
  click(v->viewport(), v->visualRect(v->model()->index(tlkm, 0)).center());
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->tableDialogId));
  EXPECT_EQ(c->stockCode(), "TLKM");
  EXPECT_EQ(c->priceTextCtrl.text(), StringFormatters::formatCurrency(held[size_t(tlkm)].lastPrice));
  EXPECT_EQ(c->quantity(), held[size_t(tlkm)].vShare / 100);
}

TEST_F(OrderWindow, AMarketOrderGoesThroughTheButtonAndThroughEnter) {
  openUnlocked();
  OrderController* c = controller();
  c->chooseOrderType(OrderController::MarketOrder);
  EXPECT_EQ(c->priceTextCtrl.text(), "0");
  EXPECT_FALSE(form("buyForm")->priceField()->lineEdit()->isEnabled());
  setLots(2);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmationOpen()) << "the price check spares a market order";
  EXPECT_EQ(c->pendingOrder.price, 0);
  ASSERT_TRUE(confirmAndWait());
  ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].status == OrderStatus::Matched; }));
  EXPECT_EQ(rows()[0].tradedVolume, 200);

  // Enter in the lots field passes the same checks, then Enter confirms.
  c->quantityFocusNode.requestFocus();
  ASSERT_TRUE(c->quantityFocusNode.hasFocus());
  setLots(0);
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_FALSE(confirmationOpen());
  EXPECT_EQ(snackbars("Quantity not valid"), 1);
  setLots(1);
  EXPECT_TRUE(key(Qt::Key_Return));
  ASSERT_TRUE(confirmationOpen());
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_FALSE(confirmationOpen());
  EXPECT_TRUE(loadingOpen());
  ASSERT_TRUE(waitUntil([&] { return !loadingOpen(); }));
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 2 && rows()[0].status == OrderStatus::Matched; }));
  EXPECT_EQ(rows()[0].orderVolume, 100);

  // A limit order still needs its price.
  c->chooseOrderType(OrderController::LimitOrder);
  setPrice(0);
  click(form("buyForm")->orderButton());
  EXPECT_FALSE(confirmationOpen());
  EXPECT_EQ(snackbars("Price not valid"), 1);
}

TEST_F(OrderWindow, TheArgumentsSetTabStockPriceAndLotsWhenItOpensAndLater) {
  // Opening arguments count: a price given with another stock survives the switch.
  ASSERT_FALSE(openOrder({{"stockCode", "TLKM"}, {"price", 3450}, {"quantity", 12}, {"typeOrder", 1}}).isEmpty());
  OrderController* c = controller();
  EXPECT_EQ(c->stockCode(), "TLKM");
  EXPECT_EQ(c->tabIndex(), OrderController::SellTab);
  EXPECT_EQ(c->transaction(), TypeTransaction::SELL);
  EXPECT_EQ(c->priceTextCtrl.text(), "3,450");
  EXPECT_EQ(c->quantityController.text(), "12");
  ASSERT_TRUE(unlock());

  struct Case {
    WindowArguments args;
    int tab;
    QString stock;
    QString price;
    QString lots;
  };
  ArrayOrderListModel row;
  row.status = OrderStatus::Open;
  row.orderId = "77";
  row.idxId = "901";
  row.board = "RG";
  row.command = OrderCommand::Sell;
  row.stockCode = "ASII";
  row.price = 5000;
  row.orderVolume = 1000;
  row.remainingVolume = 700;
  row.tradedVolume = 300;
  const std::vector<Case> cases = {
      {{{"typeOrder", 0}}, OrderController::BuyTab, "TLKM", "3,450", "12"},  // F2: only the tab
      {{{"stockCode", "BBRI"}, {"price", 4100}, {"typeOrder", 0}}, OrderController::BuyTab, "BBRI", "4,100", "12"},
      {{{"stockCode", "BBRI"}, {"quantity", 1500}, {"typeOrder", 1}}, OrderController::SellTab, "BBRI", "4,100",
       "1,500"},
      {{{"typeOrder", 2}, {"accountId", kAccount}, {"dataAmendWithdraw", QVariant::fromValue(row)}},
       OrderController::AmendTab, "ASII", "5,000", "10"},
      {{{"typeOrder", 9}}, OrderController::BuyTab, "ASII", "5,000", "10"},  // out of range: Buy
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(argumentsText(k.args).toStdString());
    ASSERT_FALSE(openOrder(k.args).isEmpty());  // the open window takes them
    EXPECT_EQ(c->tabIndex(), k.tab);
    EXPECT_EQ(c->stockCode(), k.stock);
    EXPECT_EQ(c->priceTextCtrl.text(), k.price);
    EXPECT_EQ(c->quantityController.text(), k.lots);
  }
  EXPECT_EQ(c->amendOrder().orderId, "77");  // only the type switcher empties the loaded row
}

TEST_F(OrderWindow, ASecondSendIsNotTimedOutByTheFirstsWait) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(1500);
  openUnlocked();
  OrderController* c = controller();
  const qint64 bid = marketQuote().bidPrice;
  setPrice(bid - 5 * step(bid));
  setLots(1);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmAndWait());
  // The second send waits a minute for its reply, which takes 2,000 ms: past
  // the end of the first send's wait, which alone could end it meanwhile.
  GlobalVariables::requestTimeOut = std::chrono::minutes(1);
  terminal->exchange().faults().replyDelayMs = 2000;
  setLots(2);
  click(form("buyForm")->orderButton());
  click(dialogButton("orderConfirmation", "confirmButton"));
  ASSERT_TRUE(loadingOpen());
  ASSERT_TRUE(waitUntil([&] { return !c->requestState().isLoading; }, 20000));
  EXPECT_FALSE(c->requestState().isError);
  EXPECT_EQ(snackbars("Request Failed"), 0);

  // No reply at all: one "Request Failed", the loading dialog goes.
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(1500);
  terminal->exchange().faults().replyDelayMs = -1;
  setLots(3);
  click(form("buyForm")->orderButton());
  click(dialogButton("orderConfirmation", "confirmButton"));
  ASSERT_TRUE(loadingOpen());
  ASSERT_TRUE(waitUntil([&] { return !loadingOpen(); }));
  EXPECT_EQ(c->requestState().message, "Cant get response from server");
  spin(1800);
  EXPECT_EQ(snackbars("Request Failed"), 1);
}

TEST_F(OrderWindow, TheMaxButtonsFillTheLots) {
  openUnlocked();
  OrderController* c = controller();
  ASSERT_TRUE(waitUntil([&] {
    return orders().getTradingLimit(kAccount, "BBCA") && orders().getSingleStockBalance(kAccount, "BBCA");
  }));
  const qint64 price = marketQuote().lastPrice;
  setPrice(price);
  click(form("buyForm")->findChild<AppGenerateButton*>("maxCash"));
  const qint64 cash = orders().getTradingLimit(kAccount, "BBCA")->cashT2;
  EXPECT_EQ(c->quantity(), orders().calculateMaxBuy(c->selectedAccount(), price, "BBCA", MaxTypeEnum::MAXCASH));
  EXPECT_GT(c->quantity(), 0);
  EXPECT_LE(c->quantity() * price * 100, cash);

  // Sell: the shares held, in lots (ANDI holds 50,000 BBCA).
  c->onTypeSwitcher(OrderController::SellTab);
  click(form("sellForm")->findChild<AppGenerateButton*>("maxStockBalance"));
  EXPECT_EQ(c->quantityController.text(), "500");
}

TEST_F(OrderWindow, NoticesMergeByTheTableAndOtherAccountsStillGetTheirs) {
  openUnlocked();
  OrderController* c = controller();
  auto row = [](const char* id, int status, const char* code = "BBCA") {
    ArrayOrderListModel r;
    r.orderId = QString::fromLatin1(id);
    r.status = status;
    r.stockCode = QString::fromLatin1(code);
    return r;
  };
  orders().dataOrderList.put(kAccount, OrderListModel{kAccount, std::vector<ArrayOrderListModel>{row("1", 1)}});
  auto shape = [&](const QString& account) {
    QStringList out;
    for (const auto& r : rows(account)) out << r.orderId + ":" + QString::number(r.status);
    return out.join(' ');
  };
  struct Step {
    ArrayOrderListModel notice;
    QString account;
    QString expected;  // the shown account's list afterwards
  };
  const std::vector<Step> steps = {
      {row("2", 1), kAccount, "2:1 1:1"},            // a new order goes on top
      {row("1", 1), kAccount, "2:1 1:1 1:6"},        // Open again: amended below the new row
      {row("1", 6), kAccount, "2:1 1:1 1:6"},        // Amended while Open: dropped
      {row("2", 2), kAccount, "2:2 1:1 1:6"},        // Matched replaces
      {row("2", 9), kAccount, "2:9 1:1 1:6"},        // an unknown status replaces too
      {row("5", 1), kMargin, "2:9 1:1 1:6"},         // another account: not this list
  };
  for (const Step& s : steps) {
    c->realtimeOrderReply(s.notice, s.account);
    EXPECT_EQ(shape(kAccount), s.expected);
  }
  // The other account's list took its notice, for the Order List window.
  EXPECT_EQ(shape(kMargin), "5:1");
  // A rejection: told for the shown account, not for the other one nor for a first row.
  c->realtimeOrderReply(row("6", 0), kMargin);
  c->realtimeOrderReply(row("7", 0), kAccount);
  EXPECT_EQ(snackbars("REJECTED"), 1);
  orders().dataOrderList.remove(kAccount);
  c->realtimeOrderReply(row("8", 0), kAccount);
  EXPECT_EQ(snackbars("REJECTED"), 1);
}

TEST_F(OrderWindow, TheEmbeddedQuoteFollowsTheFormsStockAndGoesWithTheWindow) {
  using Keys = std::map<QString, int>;
  const Keys before = heldKeys();
  auto plus = [&](std::initializer_list<const char*> keys) {
    Keys k = before;
    for (const char* key : keys) ++k[QString::fromLatin1(key)];
    return k;
  };
  openUnlocked();
  OrderController* c = controller();
  CtrlQuote* quote = c->quoteController();
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(c->quoteTag(), "EmbeddedQuote." + tag);
  EXPECT_EQ(findWindowController(c->quoteTag()), quote);
  EXPECT_TRUE(holdsReturnTo(plus({"QT.BBCA.RG", "OB.BBCA.RG"})));

  // The wide window shows the quote's body: its figures and its book, live.
  QuoteBody* body = view()->findChild<QuoteBody*>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isVisible());
  BookTableView* book = body->table(CtrlQuote::OrderBookTab);
  ASSERT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "BBCA" && book->table()->itemCount() > 0; }));
  EXPECT_EQ(c->lastQuote.stockCode, "BBCA");

  // A stock chosen for the form moves the quote and its holds with it.
  c->onSwitchQuote("TLKM", "");
  EXPECT_EQ(quote->stockCode(), "TLKM");
  EXPECT_TRUE(holdsReturnTo(plus({"QT.TLKM.RG", "OB.TLKM.RG"})));
  ASSERT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "TLKM"; }));
  // A price the form had not set comes from the new stock's quote.
  EXPECT_EQ(c->lastQuote.stockCode, "TLKM");
  EXPECT_EQ(c->priceTextCtrl.text(), StringFormatters::formatCurrency(c->lastQuote.lastPrice));

  // A double-click on the book's best bid reaches this window: Buy at that price.
  c->onTypeSwitcher(OrderController::SellTab);
  ASSERT_TRUE(waitUntil([&] { return !book->panel().columns[2].cell(0).text.isEmpty(); }));
  const qint64 bestBid = StringFormatters::cleanStringToInt(book->panel().columns[2].cell(0).text);
  book->doubleTap(0, 2);
  ASSERT_TRUE(waitUntil([&] { return c->tabIndex() == OrderController::BuyTab; }));
  EXPECT_EQ(c->stockCode(), "TLKM");
  EXPECT_EQ(c->price(), bestBid);

  const QString quoteTag = c->quoteTag();
  closePage(tag);
  EXPECT_EQ(findWindowController(quoteTag), nullptr);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(OrderWindow, TheNarrowWindowShowsTheQuotesFiguresAboveTheForm) {
  ASSERT_FALSE(openOrder({{"stockCode", "BBCA"}}, QRectF(0, 0, 382, 499)).isEmpty());
  ASSERT_TRUE(unlock());
  OrderController* c = controller();
  EXPECT_FALSE(view()->isWide());
  EXPECT_EQ(view()->findChild<QuoteBody*>(), nullptr);
  QWidget* info = view()->activeBody()->findChild<QWidget*>("quoteInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  ASSERT_TRUE(waitUntil([&] { return c->currentQuote().stockCode == "BBCA"; }));
  // The title bar's chip follows the quote's change.
  auto* chip = view()->findChild<ChangePriceWidget*>("changeChip");
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(waitUntil([&] { return chip->values().change == c->currentQuote().change; }));
  EXPECT_FALSE(chip->values().showArrow);
}

TEST_F(OrderWindow, TheChosenSideStandsOutOfTheSwitcherInBothThemes) {
  openUnlocked();
  OrderController* c = controller();
  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    for (int side : {OrderController::BuyTab, OrderController::SellTab}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (side ? "Sell" : "Buy"));
      c->onTypeSwitcher(side);
      auto* bar = view()->findChild<SwitchButtonBar*>("typeSwitcher");
      ASSERT_NE(bar, nullptr);
      ASSERT_EQ(bar->selectedIndex(), side);
      const QColor card = GlobalStyle::themeColors().card;
      const QColor chosen = over(bar->tabFill(side), card);
      const QColor other = over(bar->tabFill(1 - side), card);
      EXPECT_GE(contrast(chosen, other), 1.95);
      EXPECT_GE(contrast(chosen, bar->labelColor(side)), 4.5);
    }
  }
  // Two switches in one turn each time: the page replaced at once leaves no window behind.
  spin(50);
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible();
  EXPECT_EQ(windows, 1);
  // Still light, on Sell: the order button has the theme's sell colour too.
  EXPECT_EQ(form("sellForm")->orderButton()->currentFill(), GlobalStyle::themeColors().sell);
  AppTheme::setDark(true);
}

// The title-bar search of the order window, as a user works it: the
// backquote opens it with the focus in it, a typed code is picked with the
// mouse, and again with Enter (which the window's own Enter rule must not
// take from the open list).
TEST_F(OrderWindow, TheStockIsChangedInTheTitleBarWithTheMouseAndWithEnter) {
  using Keys = std::map<QString, int>;
  const Keys before = heldKeys();
  openUnlocked();
  OrderController* c = controller();
  auto* picker = view()->findChild<AppbarSearchStock*>("stockPicker");
  ASSERT_NE(picker, nullptr);
  QLineEdit* field = picker->searchField()->lineEdit();
  EXPECT_TRUE(waitUntil([&] { return c->priceFocusNode.hasFocus(); }));

  ASSERT_TRUE(pressKey(Qt::Key_QuoteLeft, Qt::NoModifier, "`"));
  ASSERT_TRUE(waitUntil([&] { return picker->isSearch() && field->hasFocus(); }));
  spin(20);  // a user's keys come after the next turn of the event loop
  EXPECT_EQ(field->selectedText(), "BBCA");
  typeKeys("tlkm");
  StockSearchWidget* search = picker->searchField();
  ASSERT_NO_FATAL_FAILURE(clickSearchResult(search, "TLKM"));
  EXPECT_EQ(c->stockCode(), "TLKM");
  EXPECT_FALSE(c->isSearchOpen());
  EXPECT_EQ(picker->shownCode(), "TLKM");

  ASSERT_TRUE(pressKey(Qt::Key_QuoteLeft, Qt::NoModifier, "`"));
  ASSERT_TRUE(waitUntil([&] { return picker->isSearch() && field->hasFocus(); }));
  spin(20);
  typeKeys("bbri");
  ASSERT_TRUE(search->isListOpen()) << field->text().toStdString();
  pressKey(Qt::Key_Return);
  EXPECT_EQ(c->stockCode(), "BBRI");
  EXPECT_FALSE(c->isSearchOpen());
  EXPECT_EQ(picker->shownCode(), "BBRI");
  EXPECT_EQ(c->quoteController()->stockCode(), "BBRI");
  Keys now = before;
  ++now["QT.BBRI.RG"];
  ++now["OB.BBRI.RG"];
  EXPECT_TRUE(holdsReturnTo(now));
  // Enter with the list closed still moves on to the price, as before.
  ASSERT_TRUE(pressKey(Qt::Key_QuoteLeft, Qt::NoModifier, "`"));
  ASSERT_TRUE(waitUntil([&] { return picker->isSearch() && field->hasFocus(); }));
  pressKey(Qt::Key_Return);
  EXPECT_FALSE(c->isSearchOpen());
  EXPECT_EQ(c->stockCode(), "BBRI");
  EXPECT_TRUE(waitUntil([&] { return c->priceFocusNode.hasFocus(); }));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The notation mark of the title bar opens the stock's notation dialog in the window.
TEST_F(OrderWindow, TheNotationMarkOpensTheNotationDialog) {
  // A stock of the master list with a notation letter.
  QString marked;
  for (const StockModel& stock : LocalStorage::stockListDB->listStocks())
    if (!stock.specialNotify.isEmpty()) {
      marked = stock.code.value_or("");
      break;
    }
  ASSERT_FALSE(marked.isEmpty());
  openUnlocked({{"stockCode", marked}});
  auto* picker = view()->findChild<AppbarSearchStock*>("stockPicker");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->notationButton()->isVisible());
  click(picker->notationButton());
  auto* shown = dialog<StockNotationInfoDialog>("stockNotationDialog");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->findChild<QLabel*>("dialogTitle")->text(), "Special Notation '" + marked + "'");
  click(shown->findChild<AppGenerateButton*>("closeButton"));
  EXPECT_FALSE(controller()->isWidgetDialogOpen());
}

// A negative lot count is refused on amend as on a new order, and nothing goes out.
TEST_F(OrderWindow, AnAmendBelowOneLotIsRefused) {
  openUnlocked();
  OrderController* c = controller();
  const qint64 bid = marketQuote().bidPrice;
  setPrice(bid - 2 * step(bid));
  setLots(5);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(confirmAndWait());
  ASSERT_TRUE(waitUntil([&] { return !rows().empty() && rows()[0].isOpen(); }));
  c->onTapAmend(rows()[0]);
  ASSERT_EQ(c->tabIndex(), OrderController::AmendTab);
  for (const char* lots : {"-1", "0"}) {
    SCOPED_TRACE(lots);
    auto* lotsField = qobject_cast<QLineEdit*>(c->quantityFocusNode.widget());
    ASSERT_NE(lotsField, nullptr);
    typeInto(lotsField, QString::fromLatin1(lots));
    ASSERT_EQ(c->quantity(), QString::fromLatin1(lots).toLongLong());
    const int refusals = snackbars("Amend Invalid");
    click(amendForm("amendForm")->confirmButton());
    EXPECT_FALSE(confirmationOpen());
    EXPECT_EQ(snackbars("Amend Invalid"), refusals + 1);
  }
  spin(200);
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].remainingVolume, 500);
}

// Small points of the form: the empty Amend and Withdraw pages name no order
// type; "Show More" stays readable under the mouse; the chosen list button of
// a collapsed panel opens the panel.
TEST_F(OrderWindow, EmptyPagesShowMoreAndTheListButtonsBehave) {
  openUnlocked();
  OrderController* c = controller();
  for (int tab : {OrderController::AmendTab, OrderController::WithdrawTab}) {
    c->onTypeSwitcher(tab);
    auto* page = amendForm(tab == OrderController::AmendTab ? "amendForm" : "withdrawForm");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shown("Order ID"), "-");
    EXPECT_EQ(page->shown("Order Type"), "") << tab;
  }
  c->onTypeSwitcher(OrderController::BuyTab);

  auto* more = form("buyForm")->findChild<AppGenerateButton*>("showMore");
  ASSERT_NE(more, nullptr);
  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    // The label is in the primary colour; under the mouse it stands on the tint,
    // and reads about as well as at rest.
    const QColor card = GlobalStyle::themeColors().card;
    const QColor primary = GlobalStyle::theme().primary;
    const QColor hovered = over(more->currentTint(), card);
    EXPECT_GE(contrast(hovered, primary), 0.8 * contrast(card, primary)) << (dark ? "dark" : "light");
  }
  AppTheme::setDark(true);

  ASSERT_NE(view()->listPanel(), nullptr);
  auto* lists = view()->listPanel()->findChild<SwitchButtonBar*>("listSwitcher");
  ASSERT_NE(lists, nullptr);
  c->isListExpanded = false;
  ASSERT_EQ(lists->selectedIndex(), 0);
  click(lists, lists->tabRect(0).center());  // the one already chosen
  EXPECT_TRUE(c->isListExpanded());
  EXPECT_EQ(c->listTabIndex(), 0);
  c->isListExpanded = false;
  click(lists, lists->tabRect(1).center());
  EXPECT_TRUE(c->isListExpanded());
  EXPECT_EQ(c->listTabIndex(), 1);
}

// The open window's limit and cash follow the account's order and trade
// notices, not only the figures it opened with.
TEST_F(OrderWindow, TheLimitAndCashFollowTheAccountsOrdersAndTrades) {
  openUnlocked();
  OrderController* c = controller();
  auto limit = [&] { return orders().getTradingLimit(kAccount, "BBCA"); };
  ASSERT_TRUE(waitUntil([&] { return limit().has_value(); }));
  const TradingLimitModel opened = *limit();
  // A buy that trades at once: new, traded and matched notices.
  ASSERT_NO_FATAL_FAILURE(buyThroughTheOffer(20));
  EXPECT_TRUE(waitUntil([&] { return limit() && *limit() != opened; }))
      << "cash " << opened.cashT2 << " still " << limit()->cashT2;
  EXPECT_LT(limit()->cashT2, opened.cashT2);
  EXPECT_NE(c, nullptr);
}

// The list panel's Trade List shows a match of the window's account as it
// happens, with no Trade List window open to ask for it.
TEST_F(OrderWindow, TheListPanelsTradesFollowAMatch) {
  openUnlocked();
  ASSERT_NE(view()->listPanel(), nullptr);
  auto* lists = view()->listPanel()->findChild<SwitchButtonBar*>("listSwitcher");
  ASSERT_NE(lists, nullptr);
  click(lists, lists->tabRect(1).center());
  ASSERT_EQ(controller()->listTabIndex(), 1);
  auto* trades = view()->listPanel()->findChild<HorizontalTableWidget*>("tradeTable");
  ASSERT_NE(trades, nullptr);
  ASSERT_TRUE(waitUntil([&] { return orders().dataTradeList().accountId == kAccount; }));
  const int before = trades->itemCount();
  ASSERT_NO_FATAL_FAILURE(buyThroughTheOffer(2));
  EXPECT_TRUE(waitUntil([&] { return trades->itemCount() > before; })) << "still " << before << " trades";
  // The rows shown are the account's trades, the match among them.
  const TradeListModel& shown = orders().dataTradeList();
  ASSERT_TRUE(shown.list.has_value());
  EXPECT_EQ(trades->itemCount(), int(shown.list->size()));
  EXPECT_TRUE(std::any_of(shown.list->begin(), shown.list->end(),
                          [&](const ArrayTradeListModel& t) { return t.orderId == rows()[0].orderId; }));
  for (const auto& [t, data] : terminal->desk().windowsByTag()) EXPECT_NE(data->page.name(), "Trade List");
}

// F2 opens the window behind its PIN gate with the first PIN box focused:
// the PIN is typed without the mouse.
TEST_F(OrderWindow, FTwoThenThePinTypedOpensTheWindowWithoutTheMouse) {
  ASSERT_TRUE(pressKey(Qt::Key_F2));
  ASSERT_TRUE(waitUntil([&] {
    tag = terminal->desk().windowsByTag().empty() ? QString() : terminal->desk().windowsByTag().entries().back().first;
    return controller() != nullptr && view() != nullptr;
  }));
  ASSERT_EQ(view()->gate()->state(), PinGateState::PinEntry);
  ASSERT_TRUE(waitUntil([&] { return controller()->pinFocusNode.hasFocus(); }));
  typeKeys(pin());
  ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
  EXPECT_EQ(controller()->tabIndex(), OrderController::BuyTab);
  EXPECT_TRUE(waitUntil([&] { return controller()->priceFocusNode.hasFocus(); }));
}

TEST_F(OrderWindow, EscapeClosesTheWindowsOwnDialogFirst) {
  openUnlocked();
  OrderController* c = controller();
  c->showTradeListDialog();
  ASSERT_TRUE(c->isWidgetDialogOpen());
  EXPECT_TRUE(key(Qt::Key_A));  // swallowed while a dialog is open
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  EXPECT_TRUE(key(Qt::Key_QuoteLeft));
  EXPECT_TRUE(c->isSearchOpen());
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->isSearchOpen());
  // F2 is the main window's shortcut, not the window's.
  const QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  EXPECT_FALSE(c->keyboardHandler(f2));
  // Nothing open: the window leaves Escape to the main window, which closes it.
  const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(c->keyboardHandler(escape));
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_TRUE(waitUntil([&] { return controller() == nullptr; }));
}

}  // namespace
}  // namespace tiller::test
