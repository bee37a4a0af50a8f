// "Amend" on the order list opens the "Order" page through the main window's
// menu, on the amend tab with the ticked row and the account shown. A probe
// page stands in for the order window and keeps what it was opened with.
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk_probe.h"
#include "support/screen_fixture.h"

namespace tiller::test {
namespace {

class OrderListAmend : public ScreenFixture {};

TEST_F(OrderListAmend, OpensTheOrderPageOnTheAmendTabWithTheTickedRow) {
  ScopedPageFactory order{"Order", probeFactory()};
  const QString account = QStringLiteral("00A1001");
  AuthService& auth = terminal->auth();
  auth.validatePin(std::nullopt, terminal->exchange().accounts().find("ANDI")->pin);
  ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return auth.isPinValid(); }));
  // Resting ten steps under the best bid.
  qint64 price = terminal->exchange().market().quote(QStringLiteral("BBCA"))->bidPrice;
  for (int i = 0; i < 10; ++i) price -= exchange::MarketUniverse::priceFraction(price - 1);
  OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder, price,
                                       QStringLiteral("BBCA"), 3);
  ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return terminal->exchange().orders().orderList(account).size() == 1; }));

  auto list = std::make_shared<CtrlOrderListWidget>(QStringLiteral("Order List.Primary"));
  registerWindowController(list);
  ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return list->rows().size() == 1; }));
  const ArrayOrderListModel row = list->rows()[0];
  list->handleChange(row);
  list->onAmend();

  const auto& windows = terminal->desk().windowsByTag();
  auto orderWindow = [&]() -> const MdiControllerWrapper::WindowData* {
    for (const auto& [tag, data] : windows)
      if (data->page.name() == "Order") return data.get();
    return nullptr;
  };
  ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return orderWindow() != nullptr; }));
  const WindowArguments& a = *orderWindow()->argument;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.find("typeOrder")->toInt(), CtrlOrderListWidget::kAmendTab);
  EXPECT_EQ(a.find("accountId")->toString(), account);
  EXPECT_EQ(a.find("dataAmendWithdraw")->value<ArrayOrderListModel>(), row);
  unregisterWindowController(list->tag);
  terminal->desk().deleteAllWindows();
}

}  // namespace
}  // namespace tiller::test
