// The "Order List" window with its real widgets against the exchange: rows
// ticked in the table and withdrawn after the confirmation, the keys and
// buttons that close the confirmation without sending, "Amend" into the
// order window, and the notices of an account that the order window does
// not show.
#include "core/text/string_formatters.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/orders/order/amend_withdraw_form.h"
#include "screens/orders/order/order_window_fixture.h"
#include "screens/orders/order_list/order_list_widgets.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_page.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class OrderListWindow : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    changes = terminal->exchange().orders().orderChanged.listen([this](const QString& id) { changed.push_back(id); });
  }
  void TearDown() override {
    changes.cancel();
    OrderWindowTest::TearDown();
  }

  // The window on the desk, unlocked through its gate, its list asked for.
  void openList() {
    listTag = openUnlockedPage(CtrlOrderListWidget::kPage);
    ASSERT_FALSE(listTag.isEmpty());
    ASSERT_NE(listView(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return orders().dataOrderList.contains(kAccount); }));
  }
  CtrlOrderListWidget* list() const { return dynamic_cast<CtrlOrderListWidget*>(findWindowController(listTag)); }
  OrderListWidgets* listView() const { return qobject_cast<OrderListWidgets*>(terminal->pageView(listTag)); }
  HorizontalTableWidget* table() const { return listView()->table(); }

  // n buy orders of one lot resting well under the bid; their ids, oldest first.
  std::vector<QString> rest(int n, const QString& account = kAccount) {
    auto& desk = terminal->exchange().orders();
    qint64 price = marketQuote().bidPrice;
    std::vector<QString> ids;
    for (int i = 0; i < n; ++i) {
      for (int s = 0; s < 10; ++s) price -= step(price - 1);
      const size_t before = desk.orderList(account).size();
      OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder, price,
                                           QStringLiteral("BBCA"), 1);
      EXPECT_TRUE(waitUntil([&] { return desk.orderList(account).size() == before + 1; }));
      ids.push_back(desk.orderList(account).front().orderId);
    }
    return ids;
  }
  // The table row of an order (its newest row), or -1.
  int rowOf(const QString& orderId) const {
    const auto& all = list()->rows();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].orderId == orderId) return int(i);
    return -1;
  }
  // What the action cell of the order's row shows: "[x]", "[ ]" or a status letter.
  QString action(const QString& orderId) const {
    const int row = rowOf(orderId);
    return row < 0 || row >= table()->itemCount() ? QString() : table()->cellAt(row, 0).text;
  }
  void tick(const QString& orderId) {
    const int row = rowOf(orderId);
    ASSERT_GE(row, 0);
    QTableView* v = table()->leftView();
    click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
  }
  // The confirmation on show (a closed one is hidden until it is deleted), or nullptr.
  DialogContainer* confirmation() const {
    QWidget* overlay = listView()->dialogOverlay();
    for (auto* d : overlay->findChildren<DialogContainer*>("withdrawConfirmation"))
      if (d->isVisibleTo(overlay)) return d;
    return nullptr;
  }
  AppGenerateButton* confirmationButton(const char* name) const {
    return confirmation() ? confirmation()->findChild<AppGenerateButton*>(name) : nullptr;
  }
  // The texts of the confirmation's order lines, top to bottom.
  QStringList confirmationLines() const {
    QStringList out;
    for (auto* label : confirmation()->body()->findChildren<ElidedLabel*>()) out << label->text();
    return out;
  }
  // One round trip on the order channel: what was sent before has been handled.
  void roundTrip() {
    orders().dataOrderList.remove(kAccount);
    list()->requestOrderList();
    ASSERT_TRUE(waitUntil([&] { return orders().dataOrderList.contains(kAccount); }));
  }
  QString windowTag(const QString& page) const {
    for (const auto& [t, data] : terminal->desk().windowsByTag())
      if (data->page.name() == page) return t;
    return {};
  }

  QString listTag;
  Subscription changes;
  std::vector<QString> changed;  // order ids the exchange changed, in turn
};

TEST_F(OrderListWindow, ThreeTickedRowsAreWithdrawnInTickOrderAfterTheConfirmation) {
  ASSERT_NO_FATAL_FAILURE(openList());
  const auto ids = rest(4);
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == 4; }));
  for (const QString& id : ids) EXPECT_EQ(action(id), "[ ]");

  const std::vector<QString> ticked = {ids[2], ids[0], ids[3]};
  for (const QString& id : ticked) ASSERT_NO_FATAL_FAILURE(tick(id));
  for (const QString& id : ticked) EXPECT_EQ(action(id), "[x]");
  EXPECT_EQ(action(ids[1]), "[ ]");
  EXPECT_FALSE(listView()->selectAllBox()->isChecked());

  click(listView()->withdrawButton());
  ASSERT_NE(confirmation(), nullptr);
  EXPECT_EQ(confirmation()->title(), "WITHDRAW\nCONFIMATION");
  EXPECT_EQ(confirmationButton("dialogConfirm")->findChild<QLabel*>()->text(), "WITHDRAW");
  // The stock code above the order id, in tick order.
  EXPECT_EQ(confirmationLines(), QStringList({"BBCA", ticked[0], "BBCA", ticked[1], "BBCA", ticked[2]}));

  changed.clear();
  click(confirmationButton("dialogConfirm"));
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_TRUE(list()->selectedOrders.empty());
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(ticked.begin(), ticked.end(),
                       [&](const QString& id) { return action(id) == OrderStatus::letter(OrderStatus::Withdrawn); });
  }));
  // Each withdraw changes its order twice (withdrawing, withdrawn), one after the other.
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  EXPECT_EQ(changed, ticked);
  // The notices rebuilt the ticks: the one row still Open is unticked.
  EXPECT_EQ(action(ids[1]), "[ ]");
  EXPECT_TRUE(terminal->exchange().orders().order(ids[1])->row.isOpen());
}

TEST_F(OrderListWindow, TheConfirmationClosesWithoutSendingByKeyOrButton) {
  ASSERT_NO_FATAL_FAILURE(openList());
  const auto ids = rest(2);
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == 2; }));
  struct Way {
    const char* name;
    std::function<void()> close;
    bool consumed;  // by the window's key handler
  };
  const std::vector<Way> ways = {
      {"Enter", [] { EXPECT_TRUE(key(Qt::Key_Enter)); }, true},
      {"Return", [] { EXPECT_TRUE(key(Qt::Key_Return)); }, true},
      {"Escape", [] { EXPECT_TRUE(key(Qt::Key_Escape)); }, true},
      {"Cancel", [&] { click(confirmationButton("dialogCancel")); }, false},
      {"close button", [&] { click(confirmationButton("dialogClose")); }, false},
  };
  changed.clear();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (!listView()->selectAllBox()->isChecked()) click(listView()->selectAllBox());
    ASSERT_TRUE(listView()->selectAllBox()->isChecked());
    EXPECT_EQ(action(ids[0]), "[x]");
    EXPECT_EQ(action(ids[1]), "[x]");
    click(listView()->withdrawButton());
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmationLines().size(), 4);
    way.close();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(list()->isWidgetDialogOpen());
  }
  ASSERT_NO_FATAL_FAILURE(roundTrip());
  EXPECT_TRUE(changed.empty());
  for (const QString& id : ids) EXPECT_TRUE(terminal->exchange().orders().order(id)->row.isOpen());
  // Without the dialog the window leaves Enter to others.
  EXPECT_FALSE(key(Qt::Key_Return));
}

TEST_F(OrderListWindow, TheButtonsWarnBeforeAnythingIsTicked) {
  ASSERT_NO_FATAL_FAILURE(openList());
  NotificationPopup::clearRecorded();
  click(listView()->withdrawButton());
  click(listView()->amendButton());
  click(listView()->selectAllBox());
  EXPECT_FALSE(listView()->selectAllBox()->isChecked());  // it clears itself
  rest(1);
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == 1; }));
  click(listView()->withdrawButton());
  click(listView()->amendButton());
  EXPECT_EQ(confirmation(), nullptr);
  const std::vector<QString> expected = {
      "Withdraw: You don't have any orders",
      "Amend: You don't have any orders",
      "List Order: You don't have any orders",
      "Withdraw: At least select one order or more to be withdrawn",
      "Amend: At least select one order to be amended",
  };
  std::vector<QString> shown;
  for (const auto& r : NotificationPopup::recorded())
    if (r.title == "Withdraw" || r.title == "Amend" || r.title == "List Order") shown.push_back(r.title + ": " + r.message);
  EXPECT_EQ(shown, expected);
}

TEST_F(OrderListWindow, AmendOpensTheOrderWindowOnTheAmendTabWithTheTickedRow) {
  const auto before = heldKeys();
  ASSERT_NO_FATAL_FAILURE(openList());
  const auto ids = rest(2);
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == 2; }));
  ASSERT_NO_FATAL_FAILURE(tick(ids[0]));
  const ArrayOrderListModel row = list()->rows()[size_t(rowOf(ids[0]))];
  click(listView()->amendButton());

  ASSERT_TRUE(waitUntil([&] { return !windowTag(OrderController::kPage).isEmpty(); }));
  tag = windowTag(OrderController::kPage);
  ASSERT_NE(controller(), nullptr);
  EXPECT_EQ(controller()->tabIndex(), OrderController::AmendTab);
  EXPECT_EQ(controller()->amendOrder(), row);
  EXPECT_EQ(controller()->selectedAccount().accountId, kAccount);
  EXPECT_EQ(controller()->stockCode(), "BBCA");
  // The PIN was given in the list: the order window opens unlocked, on the amend page.
  ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
  EXPECT_EQ(view()->currentPage(), view()->findChild<AmendWithdrawFormWidget*>("amendForm"));
  EXPECT_EQ(controller()->priceTextCtrl.text(), StringFormatters::formatCurrency(row.price));
  // The selection here stays.
  EXPECT_EQ(action(ids[0]), "[x]");

  closePage(tag);
  closePage(listTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(OrderListWindow, NoticesOfAnAccountTheOrderWindowDoesNotShowReachTheList) {
  ASSERT_FALSE(openOrder({{"stockCode", "BBCA"}}).isEmpty());
  ASSERT_TRUE(unlock());
  ASSERT_NO_FATAL_FAILURE(openList());
  // The list on the other account, through its selector.
  ASSERT_NO_FATAL_FAILURE(chooseAccount(listView(), kMargin));
  EXPECT_EQ(list()->accountId(), kMargin);
  ASSERT_TRUE(waitUntil([&] { return orders().dataOrderList.contains(kMargin); }));
  EXPECT_EQ(table()->itemCount(), 0);

  // The order window, open on the first account, takes the notices of both.
  EXPECT_EQ(controller()->selectedAccount().accountId, kAccount);
  const auto theirs = rest(1, kMargin);
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == 1; }));
  EXPECT_EQ(list()->rows()[0].orderId, theirs[0]);
  EXPECT_EQ(action(theirs[0]), "[ ]");
  const auto mine = rest(1);
  ASSERT_TRUE(waitUntil([&] { return rows(kAccount).size() == 1; }));
  EXPECT_EQ(table()->itemCount(), 1);  // not the account shown
  // A withdraw of the other account's order turns its row withdrawn here.
  ASSERT_NO_FATAL_FAILURE(tick(theirs[0]));
  click(listView()->withdrawButton());
  click(confirmationButton("dialogConfirm"));
  ASSERT_TRUE(waitUntil([&] { return action(theirs[0]) == OrderStatus::letter(OrderStatus::Withdrawn); }));
  EXPECT_TRUE(terminal->exchange().orders().order(mine[0])->row.isOpen());
}

}  // namespace
}  // namespace tiller::test
