// The "Trade List" window with its real widgets against the exchange: the
// trades of the account shown, never a reply asked for another account
// under it, and the account chosen in its selector.
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/orders/order/order_window_fixture.h"
#include "screens/orders/trade_list/trade_list_widget.h"
#include "ui/controls/small_controls.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class TradeListWindow : public OrderWindowTest {
 protected:
  void openList() {
    listTag = openUnlockedPage(CtrlTradeListWidget::kPage);
    ASSERT_FALSE(listTag.isEmpty());
    ASSERT_NE(listView(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return orders().dataTradeList().list.has_value(); }));
  }
  CtrlTradeListWidget* list() const { return dynamic_cast<CtrlTradeListWidget*>(findWindowController(listTag)); }
  TradeListWidget* listView() const { return qobject_cast<TradeListWidget*>(terminal->pageView(listTag)); }
  HorizontalTableWidget* table() const { return listView()->table(); }

  // Bought at the best offer: traded at once.
  void trade(const QString& account, qint64 lots) {
    auto& desk = terminal->exchange().orders();
    const size_t before = desk.tradeList(account).size();
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder,
                                         marketQuote().offerPrice, QStringLiteral("BBCA"), lots);
    ASSERT_TRUE(waitUntil([&] { return desk.tradeList(account).size() > before; }));
  }
  size_t trades(const QString& account) const { return terminal->exchange().orders().tradeList(account).size(); }
  // The column of a title among the laid-out cells (the first of a pair), or -1.
  int column(const QString& title) const {
    for (int i = 0; i < table()->cellCount(); ++i) {
      const HorizontalLayoutCell& cell = table()->layoutCell(i);
      if (table()->options().dataCells[size_t(cell.first)].title == title) return i;
    }
    return -1;
  }

  QString listTag;
};

TEST_F(TradeListWindow, ShowsTheTradesOfTheAccountShownAndNotAReplyForAnother) {
  ASSERT_NO_FATAL_FAILURE(openList());
  EXPECT_EQ(table()->itemCount(), 0);  // the header, no rows
  ASSERT_NO_FATAL_FAILURE(trade(kAccount, 1));
  ASSERT_NO_FATAL_FAILURE(trade(kMargin, 3));
  ASSERT_NO_FATAL_FAILURE(trade(kMargin, 2));

  // The refresh icon asks again.
  click(listView()->findChild<AnimatedRefreshIcon*>("refreshList"));
  ASSERT_TRUE(waitUntil([&] { return table()->itemCount() == int(trades(kAccount)); }));
  ASSERT_GE(column("Stock"), 0);
  EXPECT_EQ(table()->cellAt(0, column("Stock")).text, "BBCA");
  EXPECT_EQ(list()->rows()[0].orderId, terminal->exchange().orders().tradeList(kAccount).front().orderId);

  // The order window's trade dialog asks for the other account: not shown under this one.
  OrderMessageHandler::reqTradeListMessage(kMargin);
  ASSERT_TRUE(waitUntil([&] { return orders().dataTradeList().accountId == kMargin; }));
  EXPECT_EQ(table()->itemCount(), 0);
  EXPECT_EQ(list()->accountId(), kAccount);

  // Choosing the other account in the selector shows its trades.
  ASSERT_NO_FATAL_FAILURE(chooseAccount(listView(), kMargin));
  EXPECT_EQ(list()->accountId(), kMargin);
  EXPECT_EQ(table()->itemCount(), int(trades(kMargin)));
  ASSERT_TRUE(waitUntil([&] { return orders().dataTradeList().accountId == kMargin; }));
  EXPECT_EQ(table()->itemCount(), int(trades(kMargin)));
  EXPECT_GE(table()->itemCount(), 2);
}

}  // namespace
}  // namespace tiller::test
