// The order list window's controller end to end, through the real
// connection and the in-process exchange: several ticked orders withdrawn at
// once, the keys of the confirmation, and the live notices that reach the
// window while no order window is open.
#include "order/live_order_fixture.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"

#include <QKeyEvent>

namespace tiller::test {
namespace {

class OrderListLive : public LiveOrderTest {
 protected:
  void SetUp() override {
    LiveOrderTest::SetUp();
    if (HasFatalFailure()) return;
    list = std::make_shared<CtrlOrderListWidget>(QStringLiteral("Order List.Primary"));
    registerWindowController(list);
    navigation->pages[OrderListWindow::kPage] = list.get();
    // The PIN is valid: the window asked for its list at once.
    ASSERT_TRUE(waitUntil([&] { return service->dataOrderList.contains(kAccount); }));
    changes = exchange->orders().orderChanged.listen([this](const QString& id) { changed.push_back(id); });
  }
  void TearDown() override {
    changes.cancel();
    navigation->pages.clear();
    if (list) unregisterWindowController(list->tag);
    list.reset();
    LiveOrderTest::TearDown();
  }

  // n buy orders resting well under the bid, each 1 lot; their ids, oldest first.
  std::vector<QString> rest(int n, const QString& account = kAccount) {
    const qint64 bid = marketQuote().bidPrice;
    std::vector<QString> ids;
    for (int i = 0; i < n; ++i) {
      const size_t before = exchange->orders().orderList(account).size();
      OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder,
                                           stepsDown(bid, 10 + i), kBBCA, 1);
      EXPECT_TRUE(waitUntil([&] { return exchange->orders().orderList(account).size() == before + 1; }));
      ids.push_back(exchange->orders().orderList(account).front().orderId);
    }
    return ids;
  }
  const ArrayOrderListModel* shown(const QString& orderId) const {
    for (const auto& r : list->rows())
      if (r.orderId == orderId) return &r;
    return nullptr;
  }
  bool shownWithStatus(const QString& orderId, int status) const {
    const auto* r = shown(orderId);
    return r && r->status == status;
  }
  // One round trip on the order channel: whatever was sent before has been handled.
  void roundTrip() {
    service->dataOrderList.remove(kAccount);
    list->requestOrderList();
    ASSERT_TRUE(waitUntil([&] { return service->dataOrderList.contains(kAccount); }));
  }

  std::shared_ptr<CtrlOrderListWidget> list;
  Subscription changes;
  std::vector<QString> changed;  // order ids the exchange changed, in turn
};

TEST_F(OrderListLive, ThreeTickedRowsAreWithdrawnInTickOrder) {
  const auto ids = rest(4);
  ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 4; }));
  for (const QString& id : ids) ASSERT_TRUE(shownWithStatus(id, OrderStatus::Open));

  for (const QString& id : {ids[2], ids[0], ids[3]}) list->handleChange(*shown(id));
  ASSERT_EQ(list->selectedOrders.size(), 3u);
  list->onWithdraw();
  ASSERT_TRUE(list->isWidgetDialogIdOpen(list->dialogId));
  changed.clear();
  list->confirmWithdraw();
  EXPECT_FALSE(list->isWidgetDialogOpen());
  EXPECT_TRUE(list->selectedOrders.empty());

  ASSERT_TRUE(waitUntil([&] {
    return shownWithStatus(ids[2], OrderStatus::Withdrawn) && shownWithStatus(ids[0], OrderStatus::Withdrawn) &&
           shownWithStatus(ids[3], OrderStatus::Withdrawn);
  }));
  // Each withdraw changes its order twice (withdrawing, withdrawn), one after the other.
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  EXPECT_EQ(changed, (std::vector<QString>{ids[2], ids[0], ids[3]}));
  EXPECT_TRUE(shownWithStatus(ids[1], OrderStatus::Open));
  EXPECT_TRUE(exchange->orders().order(ids[1])->row.isOpen());
  // The notices rebuilt the ticks: only the row still Open has one, unticked.
  const auto& rows = list->rows();
  const int open = int(std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.orderId == ids[1]; }) -
                       rows.begin());
  EXPECT_EQ(list->checkedOrders.keys(), std::vector<int>{open});
  EXPECT_FALSE(list->isChecked(open));
  // What the notices built is what the server holds.
  const auto built = list->rows();
  ASSERT_NO_FATAL_FAILURE(roundTrip());
  EXPECT_EQ(list->rows(), built);
}

TEST_F(OrderListLive, EnterAndEscapeInTheConfirmationSendNothing) {
  const auto ids = rest(2);
  ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 2; }));
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    list->selectedAllOrder(true);
    list->onWithdraw();
    ASSERT_TRUE(list->isWidgetDialogOpen());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    EXPECT_TRUE(list->keyboardHandler(press));
    EXPECT_FALSE(list->isWidgetDialogOpen());
  }
  changed.clear();
  ASSERT_NO_FATAL_FAILURE(roundTrip());
  EXPECT_TRUE(changed.empty());
  for (const QString& id : ids) EXPECT_TRUE(exchange->orders().order(id)->row.isOpen());
}

TEST_F(OrderListLive, NoticesReachTheListWhileNoOrderWindowIsOpen) {
  const QString other = QStringLiteral("00M1001");
  const auto mine = rest(1);
  ASSERT_TRUE(waitUntil([&] { return shownWithStatus(mine[0], OrderStatus::Open); }));
  list->handleChange(*shown(mine[0]));

  // An order of the user's other account: its notices are not for the account shown.
  const auto theirs = rest(1, other);
  ASSERT_NO_FATAL_FAILURE(roundTrip());
  EXPECT_FALSE(service->dataOrderList.contains(other));
  EXPECT_EQ(shown(theirs[0]), nullptr);

  // A withdraw sent from elsewhere turns the row withdrawn here.
  const ArrayOrderListModel row = *shown(mine[0]);
  OrderMessageHandler::reqWithdrawMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, row.idxId, row.orderId,
                                          row.price, kBBCA);
  ASSERT_TRUE(waitUntil([&] { return shownWithStatus(mine[0], OrderStatus::Withdrawn); }));
  EXPECT_TRUE(list->checkedOrders.empty());
  EXPECT_TRUE(list->selectedOrders.empty());
}

}  // namespace
}  // namespace tiller::test
