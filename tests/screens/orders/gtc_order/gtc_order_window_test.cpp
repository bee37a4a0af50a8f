// The "GTC Order" window against the exchange, with its real widgets: a buy
// placed, listed and cancelled, the date rules, the right-issue board, the
// checks before a send, the one wait of a send, the list filter across the
// layouts, the stock-balance dialog, the notation mark and the holds it
// gives back.
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "core/wire/encoder_message.h"
#include "core/wire/message_cipher.h"
#include "core/wire/package_envelope.h"
#include "exchange/exchange.h"
#include "exchange/trading/advanced_orders.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "screens/common/stock_notation_dialog.h"
#include "screens/common/tables/gtc_order_table.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/gtc_order/gtc_order_form.h"
#include "screens/orders/gtc_order/gtc_order_screen.h"
#include "screens/orders/order/order_window_fixture.h"
#include "shell/pickers/appbar_pickers.h"
#include "support/request_recorder.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class GtcWindow : public OrderWindowTest {
 protected:
  // The GTC list requests the exchange receives.
  struct ListRequest {
    int id;
  };
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o = OrderWindowTest::terminalOptions();
    o.onExchangeStarted = [this](exchange::Exchange& ex) {
      seen.watch(ex, exchange::Channel::Order, {kListPackage}, [](int id, const exchange::Request&) { return ListRequest{id}; });
    };
    return o;
  }
  static constexpr int kListPackage = 138;
  RequestRecorder<ListRequest> seen;

  void TearDown() override {
    OrderMessageHandler::publisher = nullptr;
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    OrderWindowTest::TearDown();
  }
  // The window on BBCA at the wide default size, unlocked, its quote and list in.
  void openUnlocked(QRectF geometry = QRectF(0, 0, 764, 499)) {
    gtcTag = openPage(GtcOrderController::kPage, {}, Layout::Desk, geometry);
    ASSERT_FALSE(gtcTag.isEmpty());
    if (gtc()->gate()->state() == PinGateState::PinEntry) typePin(gtc()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return gtc()->gate()->state() == PinGateState::Open; }));
    ASSERT_TRUE(waitUntil([&] { return orders().dataGTCOrderList().list.has_value(); }));
    if (c()->selectedStockCode() != "BBCA") c()->onSwitchQuote("BBCA");
    ASSERT_TRUE(waitUntil([&] { return c()->currentQuote().stockCode == "BBCA"; }));
  }
  GtcOrderController* c() const { return dynamic_cast<GtcOrderController*>(findWindowController(gtcTag)); }
  GtcOrderScreen* gtc() const { return qobject_cast<GtcOrderScreen*>(terminal->pageView(gtcTag)); }
  // The form shown now (a layout switch makes it anew), when it is the one named.
  GtcOrderFormWidget* form(const char* name) const {
    auto* f = qobject_cast<GtcOrderFormWidget*>(gtc()->currentPage());
    return f && f->objectName() == QLatin1String(name) ? f : nullptr;
  }
  template <class W = QWidget>
  W* dialog(const char* name) const {
    return gtc()->dialogOverlay()->findChild<W*>(name);
  }
  bool open(const QString& id) const { return c()->isWidgetDialogIdOpen(id); }
  std::vector<ArrayGTCOrderListModel> exchangeRows(int filter = AdvancedListFilter::All) const {
    return terminal->exchange().advancedOrders().gtcList(kAccount, filter);
  }
  void setPrice(qint64 price) { c()->priceInputCtrl.setText(StringFormatters::formatCurrency(price)); }
  void setLots(qint64 lots) { c()->lotInputCtrl.setText(QString::number(lots)); }
  // The panel's table, expanded.
  HorizontalTableWidget* panelTable() {
    c()->isListExpanded = true;
    return gtc()->listPanel()->findChild<HorizontalTableWidget*>("gtcTable");
  }
  int rowOf(HorizontalTableWidget* t, const QString& gtcId) const {
    for (int i = 0; i < t->itemCount(); ++i)
      if (t->cellAt(i, 1, true).text == gtcId) return i;
    return -1;
  }
  static void pressAction(HorizontalTableWidget* t, int row) {
    ASSERT_GE(row, 0);
    QTableView* v = t->leftView();
    click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
  }
  // Sends a buy at a price steps under the bid through the form, confirmed.
  void placeBuy(int stepsBelow, qint64 lots) {
    qint64 p = marketQuote().bidPrice;
    for (int i = 0; i < stepsBelow; ++i) p -= step(p - 1);
    setPrice(p);
    setLots(lots);
    click(form("buyForm")->orderButton());
    ASSERT_TRUE(open(c()->confirmDialogId));
    auto* confirmation = dialog<GtcOrderConfirmationDialog>("gtcOrderConfirmation");
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(waitUntil([&] { return confirmation->confirmButton()->enable(); }));
    click(confirmation->confirmButton());
  }

  QString gtcTag;
};

TEST_F(GtcWindow, ABuyIsPlacedListedAndCancelled) {
  openUnlocked();
  GtcOrderController* ctl = c();
  const size_t before = exchangeRows().size();
  ctl->setEffectiveDate(ctl->today().addDays(2));
  ctl->setDueDate(ctl->today().addDays(12));
  placeBuy(3, 4);
  EXPECT_TRUE(open(ctl->loadingDialogId));
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  EXPECT_FALSE(open(ctl->loadingDialogId));
  EXPECT_FALSE(ctl->isRequestWaiting());
  ASSERT_EQ(exchangeRows().size(), before + 1);
  const ArrayGTCOrderListModel placed = exchangeRows().front();
  EXPECT_EQ(placed.stockCode, "BBCA");
  EXPECT_EQ(placed.board, "RG");
  EXPECT_EQ(placed.orderVolume, 400);
  EXPECT_EQ(placed.effectiveDate, StringFormatters::formatDateyyyymmddtoInt(QDateTime(ctl->today().addDays(2), QTime())));
  EXPECT_EQ(placed.dueDate, StringFormatters::formatDateyyyymmddtoInt(QDateTime(ctl->today().addDays(12), QTime())));

  // The reply asked for the list again: the panel shows the new Open row with its cancel button.
  HorizontalTableWidget* table = panelTable();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, placed.gtcId) >= 0 && table->isVisible(); }));
  const int row = rowOf(table, placed.gtcId);
  EXPECT_EQ(table->cellAt(row, 0).text, "Cancel");
  EXPECT_EQ(table->cellAt(row, 1).text, "Open");

  pressAction(table, row);
  ASSERT_TRUE(open(ctl->cancelDialogId));
  auto* cancel = dialog<CancelGtcOrderConfirmationDialog>("cancelGtcConfirmation");
  ASSERT_NE(cancel, nullptr);
  click(cancel->confirmButton());
  EXPECT_FALSE(open(ctl->cancelDialogId));
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS CANCEL") == 1; }));
  EXPECT_FALSE(open(ctl->loadingDialogId));
  ASSERT_TRUE(waitUntil([&] {
    const int r = rowOf(table, placed.gtcId);
    return r >= 0 && table->cellAt(r, 0).text == "W";
  }));
  EXPECT_EQ(exchangeRows(AdvancedListFilter::Withdrawn).front().gtcId, placed.gtcId);
}

// The list panel's own controls take their clicks, and leave the panel as it
// was: the selector shows the sell rows, the refresh icon asks again. Under
// the mouse the header's title stays readable in both themes.
TEST_F(GtcWindow, TheListPanelsControlsTakeTheirOwnClicksAndItsTitleStaysReadable) {
  openUnlocked();
  GtcOrderController* ctl = c();
  ASSERT_FALSE(ctl->isListExpanded());
  DropdownSelector* filter = gtc()->listFilterSelector();
  ASSERT_NE(filter, nullptr);
  click(filter->field());
  ASSERT_TRUE(waitUntil([&] { return filter->isListOpen(); }));
  EXPECT_FALSE(ctl->isListExpanded());
  click(filter->entry(GtcOrderController::SellRows));
  EXPECT_EQ(ctl->listFilter(), GtcOrderController::SellRows);
  EXPECT_FALSE(ctl->isListExpanded());

  // Opened by its header, the panel shows the standing sell order, and only sell rows.
  click(gtc()->listPanel()->findChild<QWidget*>("listTitle"));
  ASSERT_TRUE(ctl->isListExpanded());
  HorizontalTableWidget* table = gtc()->listPanel()->findChild<HorizontalTableWidget*>("gtcTable");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(waitUntil([&] { return table->itemCount() > 0; }));
  for (int i = 0; i < table->itemCount(); ++i) EXPECT_EQ(table->cellAt(i, 2).text, "Sell Order") << i;

  run().exchangeCaughtUp();
  const int asked = seen.count(kListPackage);
  auto* refresh = gtc()->listPanel()->findChild<AnimatedRefreshIcon*>("refreshList");
  ASSERT_NE(refresh, nullptr);
  click(refresh);
  EXPECT_TRUE(waitUntil([&] { return seen.count(kListPackage) == asked + 1; }));
  EXPECT_TRUE(ctl->isListExpanded());

  for (bool dark : {true, false}) {
    AppTheme::setDark(dark);
    EXPECT_GE(hoveredTitleContrast(gtc()->listPanel()), 3.0) << (dark ? "dark" : "light");
    ctl->isListExpanded = false;
    EXPECT_GE(hoveredTitleContrast(gtc()->listPanel()), 3.0) << (dark ? "dark, closed" : "light, closed");
    ctl->isListExpanded = true;
  }
  AppTheme::setDark(true);
}

TEST_F(GtcWindow, TheEffectiveDateKeepsTheDueDateInRange) {
  openUnlocked();
  GtcOrderController* ctl = c();
  const QDate today = ctl->today();
  struct Case {
    int effective;     // days from today, as picked
    int due;           // the due date before, days from today
    int wantEffective;
    int wantDue;
  };
  const Case cases[] = {
      {0, 1, 0, 1},     {5, 10, 5, 10},   {10, 10, 10, 11}, {12, 3, 12, 13},
      {29, 5, 29, 30},  {30, 5, 29, 30},  {45, 40, 29, 30}, {-3, 4, 0, 4},
  };
  for (const Case& k : cases) {
    ctl->setEffectiveDate(today);
    ctl->setDueDate(today.addDays(k.due));
    ctl->setEffectiveDate(today.addDays(k.effective));
    EXPECT_EQ(ctl->effectiveDate(), today.addDays(k.wantEffective)) << k.effective;
    EXPECT_EQ(ctl->dueDate(), today.addDays(k.wantDue)) << k.effective;
    EXPECT_LE(ctl->firstDueDate(), ctl->lastDueDate()) << k.effective;
  }

  // Through the pickers: the effective date's last day is +29, the due date's +30.
  ctl->setEffectiveDate(today);
  ctl->setDueDate(today.addDays(1));
  click(form("buyForm")->findChild<AppGenerateButton*>("effectiveDateBox"));
  auto* picker = dialog<AppDatePicker>("effectiveDatePicker");
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->chooseDay(today.addDays(30)));
  EXPECT_TRUE(picker->chooseDay(today.addDays(29)));
  click(picker->okButton());
  EXPECT_FALSE(open(ctl->datePickerDialogId));
  EXPECT_EQ(ctl->effectiveDate(), today.addDays(29));
  EXPECT_EQ(ctl->dueDate(), today.addDays(30));
  click(form("buyForm")->findChild<AppGenerateButton*>("dueDateBox"));
  auto* due = dialog<AppDatePicker>("dueDatePicker");
  ASSERT_NE(due, nullptr);
  EXPECT_FALSE(due->chooseDay(today.addDays(29)));
  EXPECT_FALSE(due->chooseDay(today.addDays(31)));
  EXPECT_TRUE(due->chooseDay(today.addDays(30)));
  click(due->cancelButton());
  EXPECT_FALSE(open(ctl->datePickerDialogId));
}

TEST_F(GtcWindow, ARightIssueCodeGoesToItsBoard) {
  openUnlocked();
  GtcOrderController* ctl = c();
  ctl->onSwitchQuote("TLKM-R");
  EXPECT_EQ(ctl->board(), "TN");
  EXPECT_EQ(ctl->boardButtonType(), "OnlyTN");
  setPrice(95);
  setLots(2);
  click(form("buyForm")->orderButton());
  ASSERT_TRUE(open(ctl->confirmDialogId));
  EXPECT_EQ(ctl->pendingOrder.stockCode, "TLKM-R");
  EXPECT_EQ(ctl->pendingOrder.board, "TN");
  auto* confirmation = dialog<GtcOrderConfirmationDialog>("gtcOrderConfirmation");
  ASSERT_NE(confirmation, nullptr);
  // The exchange lists no such code: its quote never comes, and Confirm waits.
  spin(300);
  EXPECT_FALSE(confirmation->confirmButton()->enable());
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_TRUE(open(ctl->confirmDialogId));
  EXPECT_FALSE(open(ctl->loadingDialogId));

  // What the confirmed order carries on the wire: board TN (code 1).
  std::vector<QByteArray> sent;
  OrderMessageHandler::publisher = [&](const QByteArray& f) { sent.push_back(f); };
  ctl->onGtcOrderAction();
  ASSERT_EQ(sent.size(), 1u);
  const QByteArray cipher = sent[0].mid(EncoderMessage::kHeaderSize + EncoderMessage::kLengthWordSize);
  QByteArray body(cipher.size(), Qt::Uninitialized);
  MessageCipher::shared().decryptPrefix(cipher, body.data(), body.size());
  const QByteArray prefix = OrderPrefix::common(OrderMessageHandler::loginId(), OrderMessageHandler::pin(), kAccount,
                                                OrderMessageHandler::clientTag());
  ASSERT_TRUE(body.startsWith(prefix));
  EXPECT_EQ(body.mid(prefix.size(), 2), EncoderMessage::encode1byte(1) + EncoderMessage::encode1byte(0));
  EXPECT_EQ(body.mid(prefix.size() + 2, EncoderMessage::encodeStringField("TLKM-R").size()),
            EncoderMessage::encodeStringField("TLKM-R"));
}

TEST_F(GtcWindow, EnterMovesFromPriceToLotsThenConfirmsAndSends) {
  openUnlocked();
  GtcOrderController* ctl = c();
  const size_t before = exchangeRows().size();
  ctl->setEffectiveDate(ctl->today().addDays(3));
  setPrice(marketQuote().bidPrice - 3 * step(marketQuote().bidPrice));
  setLots(2);
  ctl->priceNode.requestFocus();
  ASSERT_TRUE(waitUntil([&] { return ctl->priceNode.hasFocus(); }));
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_TRUE(ctl->lotNode.hasFocus());
  EXPECT_FALSE(ctl->isWidgetDialogOpen());
  EXPECT_TRUE(key(Qt::Key_Return));
  ASSERT_TRUE(open(ctl->confirmDialogId));
  // Escape closes the confirmation; Enter opens it again and then sends.
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(ctl->isWidgetDialogOpen());
  ctl->lotNode.requestFocus();
  EXPECT_TRUE(key(Qt::Key_Return));
  ASSERT_TRUE(open(ctl->confirmDialogId));
  ASSERT_TRUE(waitUntil([&] { return ctl->canConfirm(); }));
  EXPECT_TRUE(key(Qt::Key_Return));
  EXPECT_FALSE(open(ctl->confirmDialogId));
  EXPECT_TRUE(open(ctl->loadingDialogId));
  // While it waits, Enter sends nothing more.
  EXPECT_TRUE(key(Qt::Key_Return));
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  EXPECT_FALSE(open(ctl->loadingDialogId));
  spin(200);
  EXPECT_EQ(exchangeRows().size(), before + 1);
  EXPECT_EQ(exchangeRows().front().orderVolume, 200);
}

TEST_F(GtcWindow, OpeningWithAPinLoadsBalanceLimitAndListThenTheStocksFigures) {
  auth().validatePin(0, pin());
  ASSERT_TRUE(waitUntil([&] { return auth().isPinValid(); }));
  std::vector<int> ids;
  OrderMessageHandler::publisher = [&](const QByteArray& f) { ids.push_back(PackageHeader::read(f)->packageId); };
  gtcTag = openPage(GtcOrderController::kPage, {}, Layout::Desk, QRectF(0, 0, 764, 499));
  ASSERT_FALSE(gtcTag.isEmpty());
  spin(300);
  // Single-stock balance, trading limit and GTC list for the account, then
  // the limit and balance of the stock it opened on.
  EXPECT_EQ(ids, (std::vector<int>{27, 4, 138, 4, 27}));
}

TEST_F(GtcWindow, ZeroLotsOrAZeroPriceIsRefusedAndNothingSent) {
  openUnlocked();
  GtcOrderController* ctl = c();
  const size_t before = exchangeRows().size();
  struct Case {
    qint64 price;
    qint64 lots;
    const char* title;
  };
  const qint64 bid = marketQuote().bidPrice;
  const Case cases[] = {{bid, 0, "Quantity not valid"}, {0, 3, "Price not valid"}, {bid, -2, "Quantity not valid"}};
  for (const Case& k : cases) {
    NotificationPopup::clearRecorded();
    setPrice(k.price);
    setLots(k.lots);
    click(form("buyForm")->orderButton());
    EXPECT_EQ(snackbars(k.title), 1) << k.title;
    EXPECT_FALSE(ctl->isWidgetDialogOpen());
    // Enter from the quantity field takes the same checks.
    ctl->lotNode.requestFocus();
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(snackbars(k.title), 2) << k.title;
    EXPECT_FALSE(ctl->isWidgetDialogOpen());
  }
  spin(300);
  EXPECT_EQ(exchangeRows().size(), before);
}

TEST_F(GtcWindow, ACancelOfARowWithoutAnIdIsRefused) {
  openUnlocked();
  GtcOrderController* ctl = c();
  std::vector<QByteArray> sent;
  OrderMessageHandler::publisher = [&](const QByteArray& f) { sent.push_back(f); };
  ArrayGTCOrderListModel row;
  row.status = AdvancedOrderStatus::Open;
  row.stockCode = "BBCA";
  ctl->showCancelGTCOrderConfirmationDialog(row);
  auto* cancel = dialog<CancelGtcOrderConfirmationDialog>("cancelGtcConfirmation");
  ASSERT_NE(cancel, nullptr);
  click(cancel->confirmButton());
  EXPECT_EQ(snackbars("Transaction Id Empty"), 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(ctl->isWidgetDialogOpen());
  EXPECT_FALSE(ctl->isRequestWaiting());
}

TEST_F(GtcWindow, TheFilterSurvivesALayoutSwitch) {
  openUnlocked();
  GtcOrderController* ctl = c();
  ASSERT_TRUE(gtc()->isWide());
  HorizontalTableWidget* table = panelTable();
  ASSERT_TRUE(waitUntil([&] { return table->itemCount() > 0; }));
  // Buy-type rows first: the seeded buys of the account.
  for (int i = 0; i < table->itemCount(); ++i) EXPECT_EQ(table->cellAt(i, 2).text, "Buy Order");
  gtc()->listFilterSelector()->choose(GtcOrderController::SellRows);
  EXPECT_EQ(ctl->listFilter(), GtcOrderController::SellRows);
  ASSERT_TRUE(waitUntil([&] { return table->itemCount() > 0 && table->cellAt(0, 2).text == "Sell Order"; }));

  // Narrow: no panel; the form's list dialog shows the same filter.
  dragWindowWidth(gtcTag, 382);
  ASSERT_TRUE(waitUntil([&] { return !gtc()->isWide(); }));
  EXPECT_EQ(gtc()->listPanel(), nullptr);
  auto* listButton = form("buyForm")->findChild<AppGenerateButton*>("orderListButton");
  ASSERT_NE(listButton, nullptr);
  scrollTo(listButton);  // at the foot of the narrow form
  click(listButton);
  auto* listed = dialog<HorizontalTableWidget>("gtcTable");
  ASSERT_NE(listed, nullptr);
  ASSERT_TRUE(waitUntil([&] { return listed->itemCount() > 0; }));
  for (int i = 0; i < listed->itemCount(); ++i) EXPECT_EQ(listed->cellAt(i, 2).text, "Sell Order");
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(ctl->isWidgetDialogOpen());

  // Wide again: the selector shows the filter in use, the panel stays expanded.
  dragWindowWidth(gtcTag, 764);
  ASSERT_TRUE(waitUntil([&] { return gtc()->isWide(); }));
  EXPECT_EQ(gtc()->listFilterSelector()->selectedIndex(), GtcOrderController::SellRows);
  EXPECT_TRUE(ctl->isListExpanded());
  // A filter set from elsewhere shows in the selector too.
  ctl->listFilter = GtcOrderController::BuyRows;
  EXPECT_EQ(gtc()->listFilterSelector()->selectedIndex(), GtcOrderController::BuyRows);
}

TEST_F(GtcWindow, ASendWithoutReplyTimesOutOnceAndALateReplyOnlyRefreshesTheList) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(1200);
  openUnlocked();
  GtcOrderController* ctl = c();
  terminal->exchange().faults().replyDelayMs = -1;
  ctl->setEffectiveDate(ctl->today().addDays(1));
  placeBuy(2, 1);
  ASSERT_TRUE(open(ctl->loadingDialogId));
  EXPECT_TRUE(key(Qt::Key_A));  // nothing reaches the form behind it
  ASSERT_TRUE(waitUntil([&] { return !open(ctl->loadingDialogId); }));
  spin(1500);
  EXPECT_EQ(snackbars("Request Failed"), 1);
  terminal->exchange().faults().replyDelayMs = 0;

  // A reply this window did not wait for (a cancel of another window): the
  // list is asked again, and its dialogs stay.
  click(form("buyForm")->findChild<AppGenerateButton*>("orderListButton"));
  ASSERT_TRUE(open(ctl->listDialogId));
  orders().dataGTCOrderList.set(GTCOrderListModel{});
  ctl->onRequestOrderSuccess();
  EXPECT_TRUE(open(ctl->listDialogId));
  ASSERT_TRUE(waitUntil([&] { return orders().dataGTCOrderList().list.has_value(); }));
  ctl->onRequestOrderFailed();
  EXPECT_TRUE(open(ctl->listDialogId));
}

// A send whose reply never comes: the time-out asks for the list, so an
// order the server placed all the same shows. When that list is lost too,
// as with a connection that drops, it is asked again once the connection is
// back.
TEST_F(GtcWindow, AnOrderPlacedDespiteATimeOutShowsOnceTheConnectionAnswers) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(800);
  openUnlocked();
  GtcOrderController* ctl = c();
  ctl->setEffectiveDate(ctl->today().addDays(1));
  HorizontalTableWidget* table = panelTable();
  ASSERT_NE(table, nullptr);
  auto& ex = terminal->exchange();
  // Places a buy whose answers are lost as `lose` says; the id the exchange gave it.
  auto placeUnanswered = [&](const std::function<void()>& lose, int failures) {
    const size_t before = exchangeRows().size();
    lose();
    placeBuy(2, 1);
    EXPECT_TRUE(waitUntil([&] { return exchangeRows().size() == before + 1; }));
    EXPECT_TRUE(waitUntil([&] { return snackbars("Request Failed") == failures; }));
    return exchangeRows().front().gtcId;
  };

  // The order's reply alone is lost: the list asked at the time-out shows it.
  const QString first = placeUnanswered([&] { ex.faults().heldOrderReplies = {136}; }, 1);
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, first) >= 0; }));
  EXPECT_FALSE(ctl->isListOwed());
  // Its late reply comes before the next send (replies name no request).
  ex.faults().heldOrderReplies.clear();
  ex.stomp().releaseHeld();
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));

  // Every reply is lost, that list's too: it is owed until the connection is back.
  const QString second = placeUnanswered([&] { ex.faults().replyDelayMs = -1; }, 2);
  spin(300);
  EXPECT_LT(rowOf(table, second), 0);
  EXPECT_TRUE(ctl->isListOwed());
  ex.faults().replyDelayMs = 0;
  ex.dropSockets();
  ASSERT_TRUE(waitUntil([&] { return rowOf(table, second) >= 0; }, 15000));
  EXPECT_FALSE(ctl->isListOwed());
  EXPECT_EQ(snackbars("Request Failed"), 2);
}

TEST_F(GtcWindow, TheSellFormTakesAStockBalanceRowAndItsMax) {
  openUnlocked();
  GtcOrderController* ctl = c();
  ctl->onSwitchTab(GtcOrderController::SellTab);
  ASSERT_NE(form("sellForm"), nullptr);
  EXPECT_EQ(ctl->orderSide(), TypeTransaction::SELL);
  ASSERT_TRUE(waitUntil([&] { return orders().getSingleStockBalance(kAccount, "BBCA").has_value(); }));
  click(form("sellForm")->findChild<AppGenerateButton*>("maxStockBalance"));
  EXPECT_EQ(ctl->lotInputCtrl.text(), "500");  // 50,000 BBCA shares

  click(form("sellForm")->findChild<AppGenerateButton*>("stockBalanceButton"));
  ASSERT_TRUE(open(ctl->balanceDialogId));
  EXPECT_NE(dialog("stockBalanceDialog"), nullptr);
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
  EXPECT_FALSE(open(ctl->balanceDialogId));
  EXPECT_EQ(ctl->selectedStockCode(), "TLKM");
  EXPECT_EQ(ctl->priceInputCtrl.text(), StringFormatters::formatCurrency(held[size_t(tlkm)].lastPrice));
  EXPECT_EQ(ctl->lotInputCtrl.text(), StringFormatters::formatCurrencyForLot(held[size_t(tlkm)].vShare));
}

// The notation mark of the title bar opens the stock's notation dialog in the window.
TEST_F(GtcWindow, TheNotationMarkOpensTheNotationDialog) {
  QString marked;
  for (const StockModel& stock : LocalStorage::stockListDB->listStocks())
    if (!stock.specialNotify.isEmpty()) {
      marked = stock.code.value_or("");
      break;
    }
  ASSERT_FALSE(marked.isEmpty());
  openUnlocked();
  c()->onSwitchQuote(marked);
  auto* picker = gtc()->findChild<AppbarSearchStock*>("stockPicker");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(waitUntil([&] { return picker->notationButton() && picker->notationButton()->isVisible(); }));
  click(picker->notationButton());
  auto* shown = dialog<StockNotationInfoDialog>("stockNotationDialog");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(open(c()->notationDialogId));
  EXPECT_EQ(shown->findChild<QLabel*>("dialogTitle")->text(), "Special Notation '" + marked + "'");
  click(shown->findChild<AppGenerateButton*>("closeButton"));
  EXPECT_FALSE(open(c()->notationDialogId));
}

TEST_F(GtcWindow, TheRowsShowTheirStatusesAndKeysReturnAfterClose) {
  const auto before = heldKeys();
  openUnlocked();
  GtcOrderController* ctl = c();
  EXPECT_EQ(ctl->quoteTag(), CtrlQuote::quoteTagFor(gtcTag));
  EXPECT_EQ(findWindowController(ctl->quoteTag()), ctl->quoteController());
  EXPECT_TRUE(waitUntil([&] { return heldKeys() != before; }));
  struct Case {
    int status;
    const char* letter;
    const char* text;
  };
  const Case cases[] = {{0, "U", "Rejected"}, {-1, "All", ""}, {2, "D", "Matched"}, {3, "", "Amending"},
                        {4, "", "Withdrawing"}, {5, "W", "Withdrawn"}, {6, "", "Amended"}, {9, "", "9"}};
  std::vector<ArrayGTCOrderListModel> rows;
  for (const Case& k : cases) {
    ArrayGTCOrderListModel r;
    r.gtcId = QString::number(k.status);
    r.status = k.status;
    r.orderVolume = 150;  // not a whole number of lots
    rows.push_back(r);
  }
  auto cells = GtcOrderTable::dataCell(std::make_shared<const std::vector<ArrayGTCOrderListModel>>(rows), {});
  ASSERT_EQ(cells.size(), 23u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cells[0].cellBuilder(int(i)).text, cases[i].letter) << cases[i].status;
    EXPECT_EQ(cells[1].cellBuilder(int(i)).text, cases[i].text) << cases[i].status;
    EXPECT_EQ(cells[7].cellBuilder(int(i)).text, "0");  // O Vol in lots
  }

  // A layout switch and a close give every hold back.
  dragWindowWidth(gtcTag, 382);
  ASSERT_TRUE(waitUntil([&] { return !gtc()->isWide(); }));
  const QString quoteTag = ctl->quoteTag();
  closePage(gtcTag);
  EXPECT_EQ(findWindowController(quoteTag), nullptr);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
