// The order list's own rules over a list held in OrderService, with the
// order frames captured: which rows carry ticks and when they clear, the
// warnings of "Select All", "Amend" and "Withdraw", what one withdraw per
// ticked row sends, and the keys of the confirmation dialog.
#include "order/order_fixture.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"
#include "ui/window/app_widget_controller.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tiller::test {
namespace {

const QString kA = QStringLiteral("A01");
const QString kB = QStringLiteral("B02");

// Builds a row with fixed stock, price and volume, so two rows made from the same arguments
// compare equal. The idxId follows from the id: order "4" gets "IDX4", which the withdraw case
// relies on when it builds the expected messages.
ArrayOrderListModel order(const QString& id, int status, const QString& board = QStringLiteral("RG"),
                          int command = OrderCommand::Buy) {
  ArrayOrderListModel r;
  r.orderId = id;
  r.idxId = QStringLiteral("IDX") + id;
  r.status = status;
  r.board = board;
  r.command = command;
  r.stockCode = QStringLiteral("BBRI");
  r.price = 4500;
  r.orderVolume = 500;
  r.remainingVolume = 500;
  return r;
}

// Drives the controller by direct calls, with no table or buttons around it. Rows go straight into
// the service, and results are read back from the controller's ticks and selection, from the
// captured frames and from the recorded popups.
class OrderListRules : public SignedInOrderTest {
 protected:
  // The account is selected before the list is built, because the cases store rows under kA and
  // expect them to be the rows shown from the start.
  void SetUp() override {
    SignedInOrderTest::SetUp();
    LinkAccount a;
    a.accountId = kA;
    auth->selectedAccount.set(a);
    list = std::make_shared<CtrlOrderListWidget>(QStringLiteral("Order List.Primary"));
    registerWindowController(list);
    QCoreApplication::processEvents();  // the PIN action asks for the list: not part of any case
    // Cleared only after the events have run. A request left over from start-up would upset the
    // cases that expect no frame at all, or exactly one.
    sent.clear();
    NotificationPopup::clearRecorded();
  }
  void TearDown() override {
    unregisterWindowController(list->tag);
    list.reset();
    SignedInOrderTest::TearDown();
  }
  // Replaces the account's whole list without going through a server reply. The cases check the
  // ticks right after this call, so they depend on the controller reacting within the put.
  void store(const QString& account, std::vector<ArrayOrderListModel> rows) {
    service->dataOrderList.put(account, OrderListModel{account, std::move(rows)});
  }
  // The keys are the row positions that can be ticked, whether ticked or not; the value under each
  // key says whether the tick is set.
  std::vector<int> tickKeys() const { return list->checkedOrders.keys(); }
  // Keeps the order of the selection, which is the order of ticking and later the order of the
  // withdraw requests.
  std::vector<QString> selectedIds() const {
    std::vector<QString> out;
    for (const auto& r : list->selectedOrders) out.push_back(r.orderId);
    return out;
  }
  // Rows 0 Matched, 1 Withdrawn, 2 Open, 3 Rejected, 4 Amended, 5 Open.
  void storeMixed() {
    store(kA, {order("1", OrderStatus::Matched), order("2", OrderStatus::Withdrawn), order("3", OrderStatus::Open),
               order("4", OrderStatus::Rejected), order("5", OrderStatus::Amended), order("6", OrderStatus::Open)});
  }
  // Returns whether the controller consumed the key, not whether it did anything with it.
  bool press(int key, QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, key, Qt::NoModifier);
    return list->keyboardHandler(e);
  }

  // Shared ownership keeps the controller readable here after a case has unregistered it.
  std::shared_ptr<CtrlOrderListWidget> list;
};

TEST_F(OrderListRules, TicksAreKeyedByThePositionsOfOpenRowsAndSelectAllFollowsThem) {
  storeMixed();
  // Ids start at 1 and positions at 0, so the Open orders "3" and "6" sit at positions 2 and 5.
  EXPECT_EQ(tickKeys(), (std::vector<int>{2, 5}));
  EXPECT_FALSE(list->isSelectAll());

  list->selectedAllOrder(true);
  EXPECT_TRUE(list->isChecked(2));
  EXPECT_TRUE(list->isChecked(5));
  EXPECT_TRUE(list->isSelectAll());
  // "Select All" collects in row order, unlike single ticks below, where "6" comes first because
  // it was ticked first.
  EXPECT_EQ(selectedIds(), (std::vector<QString>{"3", "6"}));

  list->selectedAllOrder(false);
  // Unselecting sets the values to false but leaves the keys, so the rows can still be ticked
  // afterwards.
  EXPECT_EQ(tickKeys(), (std::vector<int>{2, 5}));
  EXPECT_FALSE(list->isChecked(2));
  EXPECT_FALSE(list->isChecked(5));
  EXPECT_FALSE(list->isSelectAll());
  EXPECT_TRUE(list->selectedOrders.empty());

  // Ticking every Open row one by one ticks the box too; unticking one clears it.
  list->handleChange(order("6", OrderStatus::Open));
  list->handleChange(order("3", OrderStatus::Open));
  EXPECT_TRUE(list->isSelectAll());
  EXPECT_EQ(selectedIds(), (std::vector<QString>{"6", "3"}));
  list->handleChange(order("6", OrderStatus::Open));
  EXPECT_FALSE(list->isSelectAll());
  EXPECT_EQ(selectedIds(), (std::vector<QString>{"3"}));
}

TEST_F(OrderListRules, OnlyOpenRowsOfTheListCanBeTicked) {
  storeMixed();
  list->handleChange(order("1", OrderStatus::Matched));  // not Open
  list->handleChange(order("9", OrderStatus::Open));     // not listed
  // The argument says Open while the stored row is Amended. A check of the argument alone would
  // let this tick through.
  list->handleChange(order("5", OrderStatus::Open));     // listed, but as Amended
  EXPECT_TRUE(list->selectedOrders.empty());
  for (const auto& [position, tick] : list->checkedOrders) EXPECT_FALSE(tick) << position;
}

TEST_F(OrderListRules, EveryChangeOfTheOrderDataClearsTicksAndSelection) {
  storeMixed();
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Case> cases = {
      {"another account's reply", [&] { store(kB, {order("7", OrderStatus::Open)}); }},
      {"a notice for the account shown",
       [&] { list->realtimeOrderListT(kA, order("8", OrderStatus::Withdrawn)); }},
      {"the same list stored again", [&] { service->dataOrderList.refresh(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // handleChange toggles. Had the previous change left order "3" selected, this call would
    // untick it and the assert below would stop the case.
    list->handleChange(order("3", OrderStatus::Open));
    ASSERT_EQ(selectedIds(), (std::vector<QString>{"3"}));
    c.apply();
    EXPECT_TRUE(list->selectedOrders.empty());
    EXPECT_FALSE(list->isChecked(2));
    EXPECT_FALSE(list->isSelectAll());
  }
}

TEST_F(OrderListRules, AccountWithoutAListKeepsItsTicks) {
  storeMixed();
  list->handleChange(order("3", OrderStatus::Open));
  // Another account shown, which has no list yet: the rows go, the ticks wait
  // for a list of that account.
  LinkAccount b;
  b.accountId = kB;
  list->onSwitchAccount(b);
  // The selection goes at the switch itself, while the tick values stay. The two are separate
  // state and can disagree until the next list of the shown account arrives.
  EXPECT_TRUE(list->selectedOrders.empty());
  // This put changes the service's data while the account shown, B02, still has no entry in it.
  // The ticks must survive that instead of being rebuilt from nothing.
  service->dataOrderList.put(QStringLiteral("C03"), OrderListModel{QStringLiteral("C03"), {}});
  EXPECT_EQ(tickKeys(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(list->isChecked(2));
}

TEST_F(OrderListRules, ButtonsWarnInTheirOrder) {
  // The table follows the order of the checks: no rows at all, then no Open row, then the number
  // of ticked rows. Amend needs exactly one tick, withdraw at least one.
  struct Case {
    const char* name;
    std::vector<ArrayOrderListModel> rows;
    std::vector<QString> tick;  // order ids, ticked in this order
    std::function<void(CtrlOrderListWidget&)> action;
    QString snackbar;  // "" when none
  };
  using W = CtrlOrderListWidget;
  auto selectAll = [](W& w) { w.selectedAllOrder(true); };
  auto amend = [](W& w) { w.onAmend(); };
  auto withdraw = [](W& w) { w.onWithdraw(); };
  const auto open2 = std::vector{order("1", OrderStatus::Open), order("2", OrderStatus::Open)};
  const auto closed = std::vector{order("1", OrderStatus::Matched), order("2", OrderStatus::Withdrawn)};
  const std::vector<Case> cases = {
      {"select all, no rows", {}, {}, selectAll, "List Order: You don't have any orders"},
      {"select all, none open", closed, {}, selectAll, "List Order: You don't have any open orders"},
      {"amend, no rows", {}, {}, amend, "Amend: You don't have any orders"},
      {"amend, none open", closed, {}, amend, "Amend: You don't have any open orders"},
      {"amend, none ticked", open2, {}, amend, "Amend: At least select one order to be amended"},
      {"amend, two ticked", open2, {"1", "2"}, amend, "Amend: Only one order can be amended"},
      {"amend, one ticked", open2, {"2"}, amend, ""},
      {"withdraw, no rows", {}, {}, withdraw, "Withdraw: You don't have any orders"},
      {"withdraw, none open", closed, {}, withdraw, "Withdraw: You don't have any open orders"},
      {"withdraw, none ticked", open2, {}, withdraw, "Withdraw: At least select one order or more to be withdrawn"},
      {"withdraw, two ticked", open2, {"1", "2"}, withdraw, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Storing a list clears the ticks of the previous case, so each case starts with only the ids
    // it ticks itself.
    store(kA, c.rows);
    for (const QString& id : c.tick) list->handleChange(order(id, OrderStatus::Open));
    list->isSelectAll.set(true);  // as the box sets it before the call
    NotificationPopup::clearRecorded();
    c.action(*list);
    const auto shown = snackbars();
    if (c.snackbar.isEmpty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_EQ(shown, std::vector<QString>{c.snackbar});
    }
    // A refused "Select All" clears its own box.
    if (QString::fromLatin1(c.name).startsWith("select all")) {
      EXPECT_FALSE(list->isSelectAll());
    }
    // Only a withdraw that passes its checks asks for confirmation; nothing is sent before it.
    if (QString::fromLatin1(c.name).startsWith("withdraw")) {
      EXPECT_EQ(list->isWidgetDialogOpen(), c.snackbar.isEmpty());
    }
    EXPECT_TRUE(sent.empty());
    // The withdraw that passes leaves its dialog open. Closing it here keeps the next case's
    // dialog check independent of this one.
    list->closeWithdrawDialog();
  }
}

TEST_F(OrderListRules, WithdrawSendsOneRequestPerTickedRowInTickOrder) {
  // Board and side as each row has them: a board text naming no board goes
  // to the regular board; the selling commands sell.
  store(kA, {order("1", OrderStatus::Open, "TN", OrderCommand::Sell), order("2", OrderStatus::Open, "XX"),
             order("3", OrderStatus::Matched), order("4", OrderStatus::Open, "NG", OrderCommand::ShortSell),
             order("5", OrderStatus::Open, "RG", OrderCommand::MarginBuy)});
  // The rows passed in carry the default board RG and side Buy, yet the requests below expect each
  // stored row's own values. Only the id picks the row; the selection holds the stored one.
  for (const char* id : {"4", "1", "5", "2"}) list->handleChange(order(id, OrderStatus::Open));
  list->selectedAllOrder(false);
  // The same four ticks again after clearing. If the clearing had left the orders selected, this
  // round would toggle them off and the assert below would fail.
  for (const char* id : {"4", "1", "5", "2"}) list->handleChange(order(id, OrderStatus::Open));
  ASSERT_TRUE(list->isSelectAll());

  list->onWithdraw();
  ASSERT_TRUE(list->isWidgetDialogIdOpen(list->dialogId));
  EXPECT_TRUE(sent.empty());
  list->confirmWithdraw();

  struct Want {
    const char* id;
    BoardEnum board;
    TypeTransaction side;
  };
  // In tick order, not row order. Order "4" is "NG" with ShortSell, so NG and SELL; order "2" has
  // the unknown board "XX" and the default Buy, so RG and BUY.
  const std::vector<Want> want = {{"4", BoardEnum::NG, TypeTransaction::SELL},
                                  {"1", BoardEnum::TN, TypeTransaction::SELL},
                                  {"5", BoardEnum::RG, TypeTransaction::BUY},
                                  {"2", BoardEnum::RG, TypeTransaction::BUY}};
  // An assert, because the loop below indexes the sent frames by the position of the wanted ones.
  ASSERT_EQ(sent.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    const QString id = QString::fromLatin1(want[i].id);
    EXPECT_EQ(idOf(sent[i]), 130);
    // The expected body is built by the message function itself, so this checks which values the
    // controller hands over, not the layout of the frame.
    EXPECT_EQ(bodyOf(sent[i]),
              bodyOf(createwithdraworderMessage(OrderMessageHandler::sender(kA), want[i].board, want[i].side,
                                                "IDX" + id, id, 4500, "BBRI")));
  }
  EXPECT_FALSE(list->isWidgetDialogOpen());
  EXPECT_TRUE(list->selectedOrders.empty());
  EXPECT_FALSE(list->isSelectAll());
  // The ticks stay until the list changes.
  EXPECT_TRUE(list->isChecked(0));
}

TEST_F(OrderListRules, WithoutPinEveryWithdrawIsRefusedAndTheDialogStillCloses) {
  store(kA, {order("1", OrderStatus::Open), order("2", OrderStatus::Open)});
  list->selectedAllOrder(true);
  list->onWithdraw();
  // The PIN goes only after the dialog is open, so the refusal has to come at the confirmation.
  // Each of the two rows is refused on its own, hence two popups.
  auth->validatedPin.set(QString());
  list->confirmWithdraw();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Failed: Missing PIN", "Failed: Missing PIN"}));
  EXPECT_FALSE(list->isWidgetDialogOpen());
  EXPECT_TRUE(list->selectedOrders.empty());
  EXPECT_FALSE(list->isSelectAll());
}

TEST_F(OrderListRules, EnterAndEscapeCloseTheConfirmationWithoutSending) {
  store(kA, {order("1", OrderStatus::Open)});
  struct Case {
    int key;
    QEvent::Type type;
    bool consumed;
  };
  // Return and Enter dismiss the dialog just as Escape does; they never confirm. Releasing Return
  // and pressing Space are not consumed and leave it open.
  const std::vector<Case> cases = {{Qt::Key_Escape, QEvent::KeyPress, true},
                                   {Qt::Key_Return, QEvent::KeyPress, true},
                                   {Qt::Key_Enter, QEvent::KeyPress, true},
                                   {Qt::Key_Return, QEvent::KeyRelease, false},
                                   {Qt::Key_Space, QEvent::KeyPress, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // onWithdraw opens the dialog only when a row is ticked, so every round selects again,
    // whatever the last one left behind.
    list->selectedAllOrder(true);
    list->onWithdraw();
    ASSERT_TRUE(list->isWidgetDialogOpen());
    EXPECT_EQ(press(c.key, c.type), c.consumed);
    EXPECT_EQ(list->isWidgetDialogOpen(), !c.consumed);
    // Needed for the keys that were not consumed, whose dialog is still open at this point.
    list->closeWithdrawDialog();
  }
  EXPECT_TRUE(sent.empty());
  // Without a dialog the keys are left to others.
  EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(OrderListRules, AmendOpensTheOrderWindowOnTheAmendTabWithTheRow) {
  store(kA, {order("1", OrderStatus::Open), order("2", OrderStatus::Open, "TN")});
  std::vector<std::pair<QString, WindowArguments>> opened;
  list->clickMenu = [&](const QString& name, const WindowArguments& a) { opened.emplace_back(name, a); };
  // Passed with the default board RG while the stored row has TN. The arguments checked below must
  // carry TN, so the amend window gets the stored row.
  list->handleChange(order("2", OrderStatus::Open));
  list->onAmend();
  EXPECT_TRUE(opened.empty());  // the quote has a moment to arrive first
  ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "Order");
  const WindowArguments& a = opened[0].second;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.find("typeOrder")->toInt(), 2);
  EXPECT_EQ(a.find("accountId")->toString(), kA);
  EXPECT_EQ(a.find("dataAmendWithdraw")->value<ArrayOrderListModel>(), order("2", OrderStatus::Open, "TN"));
  // The selection stays for the user.
  EXPECT_EQ(selectedIds(), std::vector<QString>{"2"});
}

TEST_F(OrderListRules, NoticesMergeOnlyForTheAccountShown) {
  store(kA, {order("1", OrderStatus::Open)});
  // Another account: nothing, even without a list of its own.
  list->realtimeOrderListT(kB, order("9", OrderStatus::Open));
  EXPECT_FALSE(service->dataOrderList.contains(kB));
  // An accepted amendment: the old row turns Amended under the new Open one;
  // a later Amended notice for that id meets the Open row and is dropped.
  auto amended = order("1", OrderStatus::Open);
  amended.price = 4510;
  // The same id, still Open, at price 4510 instead of 4500. The list grows from one row to two,
  // with the new row at position 0 and the old one below it.
  list->realtimeOrderListT(kA, amended);
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->rows()[0], amended);
  EXPECT_EQ(list->rows()[1].status, OrderStatus::Amended);
  list->realtimeOrderListT(kA, order("1", OrderStatus::Amended));
  EXPECT_EQ(list->rows()[0], amended);
  // Position 1 is now Amended, so only the new row at position 0 can be ticked.
  EXPECT_EQ(tickKeys(), std::vector<int>{0});
}

TEST_F(OrderListRules, ANoticeStartsTheListOfAnAccountWithoutOne) {
  list->realtimeOrderListT(kA, order("1", OrderStatus::Open));
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(tickKeys(), std::vector<int>{0});
}

TEST_F(OrderListRules, SwitchingAccountAsksForItsListAndKeepsTheRowsUntilTheReply) {
  store(kA, {order("1", OrderStatus::Open)});
  list->selectedAllOrder(true);
  LinkAccount a;
  a.accountId = kA;
  // Choosing the account already shown must not send a request or lose the ticks made before it.
  list->onSwitchAccount(a);  // the account shown: nothing
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(list->isSelectAll());

  LinkAccount b;
  b.accountId = kB;
  list->onSwitchAccount(b);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idOf(sent[0]), 131);
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::common("ANDI", "123456", kB, "TAG1")));
  EXPECT_FALSE(list->isSelectAll());
  // The one row is still that of A01. B02 gets two rows below, so the count alone tells the new
  // list from the old one.
  EXPECT_EQ(list->rows().size(), 1u);
  store(kB, {order("5", OrderStatus::Matched), order("6", OrderStatus::Matched)});
  EXPECT_EQ(list->rows().size(), 2u);
}

TEST_F(OrderListRules, GoingInactiveOrClosingClearsTicksAndStopsFollowing) {
  store(kA, {order("1", OrderStatus::Open)});
  list->selectedAllOrder(true);
  list->onInActive();
  // Going inactive removes the keys as well, where unselecting all only sets them to false.
  EXPECT_TRUE(list->checkedOrders.empty());
  EXPECT_TRUE(list->selectedOrders.empty());
  EXPECT_TRUE(sent.empty());  // and nothing is asked for again

  // Compared as a difference, so the case does not depend on how many other listeners the service
  // has.
  const size_t listeners = service->dataOrderList.listenerCount();
  unregisterWindowController(list->tag);
  EXPECT_EQ(service->dataOrderList.listenerCount(), listeners - 1);
  // A new PIN makes a registered list ask for its orders. After unregistering, the change must
  // send nothing.
  auth->validatedPin.set(QStringLiteral("654321"));
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace tiller::test
