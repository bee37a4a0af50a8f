// The Order window of the whole terminal across a reconnection: a
// confirmation open when the server comes back with a new client tag closes,
// as a dialog of its own window would, and nothing of it is sent.
#include "core/base/global_variables.h"
#include "core/stomp/stomp_connection.h"
#include "core/text/string_formatters.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/order_desk.h"
#include "screens/common/pin_gate.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_screen.h"
#include "screens/orders/order_screens.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/navigation_helper.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/pin_input.h"
#include "ui/ui_events.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class OrderAcrossReconnection : public ScreenFixture {
 protected:
  static inline const QString kAccount = QStringLiteral("00A1001");

  Start start() const override { return Start::MainWindow; }
  void SetUp() override {
    provideMarketPages();
    provideOrderScreens();
    ScreenFixture::SetUp();
  }

  static OrderController* controller() {
    auto* navigation = ShellNavigation::find();
    return navigation ? navigation->pageControllerAs<OrderController>(QStringLiteral("Order")) : nullptr;
  }
  OrderScreen* view() const { return app->window()->findChild<OrderScreen*>(); }
  QString pin() { return run().exchange().accounts().find(run().loginId())->pin; }
  // The Order window from the menu, its PIN typed into its gate.
  ::testing::AssertionResult openUnlocked() {
    app->window()->resize(1600, 1000);
    MainController* main = MainController::find();
    if (!main || !main->menuGroupData) return ::testing::AssertionFailure() << "no main window";
    if (!waitUntil([&] { return main->isDesktopMode(); })) return ::testing::AssertionFailure() << "no desk";
    main->menuGroupData->clickMenu(QStringLiteral("Order"));
    if (!waitUntil([&] { return controller() && view() && view()->gate(); }))
      return ::testing::AssertionFailure() << "the Order window did not open";
    PinGate* gate = view()->gate();
    if (gate->state() == PinGateState::PinEntry) {
      click(gate->pinField());
      typeKeys(pin());
    }
    if (!waitUntil([&] { return gate->state() == PinGateState::Open; }))
      return ::testing::AssertionFailure() << "the PIN did not open the window";
    return ::testing::AssertionSuccess();
  }
  bool confirmationOpen() const {
    OrderController* c = controller();
    return c && c->isWidgetDialogIdOpen(c->confirmDialogId);
  }
  size_t ordersAtTheExchange() { return run().exchange().orders().orderList(kAccount).size(); }
};

TEST_F(OrderAcrossReconnection, ANewClientTagClosesTheConfirmationAndNothingIsSent) {
  ASSERT_TRUE(openUnlocked());
  OrderController* c = controller();
  const qint64 bid = run().exchange().market().quote(QStringLiteral("BBCA"))->bidPrice;
  c->priceTextCtrl.setText(StringFormatters::formatCurrency(bid));
  c->quantityController.setText(QStringLiteral("2"));
  auto* buy = view()->findChild<OrderFormWidget*>(QStringLiteral("buyForm"));
  ASSERT_NE(buy, nullptr);
  click(buy->orderButton());
  ASSERT_TRUE(waitUntil([&] { return confirmationOpen(); }));
  QPointer<QWidget> shown = view()->findChild<QWidget*>(QStringLiteral("orderConfirmation"));
  ASSERT_TRUE(shown && shown->isVisible());
  QPointer<AppGenerateButton> confirm = shown->findChild<AppGenerateButton*>(QStringLiteral("confirmButton"));
  const size_t before = ordersAtTheExchange();

  // The server goes away and comes back: a new session, a new client tag.
  const QString tag = GlobalVariables::clientTag();
  dropServer();
  ASSERT_TRUE(waitUntil([&] { return app->connection().state() != StompState::CONNECTED; }));
  serverBack();
  ASSERT_TRUE(waitUntil([&] { return app->connection().state() == StompState::CONNECTED &&
                                     !GlobalVariables::clientTag().isEmpty() && GlobalVariables::clientTag() != tag; },
                        15000));
  EXPECT_TRUE(waitUntil([&] { return !confirmationOpen(); }, 2000));
  EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }, 2000));
  EXPECT_TRUE(!confirm || !confirm->isVisible());

  // What it held goes nowhere.
  run().exchangeCaughtUp();
  spin(300);
  EXPECT_EQ(ordersAtTheExchange(), before);
  EXPECT_FALSE(c->requestState().isLoading);
}

}  // namespace
}  // namespace tiller::test
