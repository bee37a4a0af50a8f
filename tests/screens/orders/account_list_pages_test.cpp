// The windows of the day's lists open by name on the desk and as the single
// page, behind the PIN gate, and give back every real-time key they took.
#include "screens/orders/order/order_window_fixture.h"
#include "screens/orders/order_list/order_list_widgets.h"
#include "screens/orders/trade_list/trade_list_widget.h"
#include "ui/tables/horizontal_table_widget.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class AccountListPages : public OrderWindowTest {};

TEST_F(AccountListPages, OpenGatedAndLeaveTheHeldKeysAsTheyWere) {
  struct Case {
    QString page;
    Layout layout;
  };
  const std::vector<Case> cases = {
      {CtrlOrderListWidget::kPage, Layout::Desk},
      {CtrlTradeListWidget::kPage, Layout::Desk},
      {CtrlOrderListWidget::kPage, Layout::SinglePage},
      {CtrlTradeListWidget::kPage, Layout::SinglePage},
  };
  const auto before = heldKeys();
  for (const Case& k : cases) {
    SCOPED_TRACE((k.page + " " + harness::layoutName(k.layout)).toStdString());
    const QString t = openPage(k.page, {}, k.layout);
    ASSERT_FALSE(t.isEmpty());
    auto* view = terminal->pageView(t);
    ASSERT_NE(view, nullptr);
    auto* gate = view->findChild<PinGate*>();
    ASSERT_NE(gate, nullptr);
    if (gate->state() == PinGateState::PinEntry) typePin(gate->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; }));
    auto* table = view->findChild<HorizontalTableWidget*>();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(waitUntil([&] { return table->isVisible(); }));
    closePage(t);
    EXPECT_TRUE(holdsReturnTo(before));
  }
}

}  // namespace
}  // namespace tiller::test
