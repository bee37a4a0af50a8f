// The order windows of the whole terminal across a reconnection: a BUY
// confirmation open when the server comes back with a new client tag closes,
// as a dialog of its own window would, and nothing of it is sent.
#include "core/base/global_variables.h"
#include "core/service/template_controller.h"
#include "core/model/parameter_window.h"
#include "core/stomp/stomp_connection.h"
#include "core/text/string_formatters.h"
#include "exchange/accounts.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/order_desk.h"
#include "exchange/trading/advanced_orders.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/common/order_frame/kept_order_controller.h"
#include "screens/common/pin_gate.h"
#include "screens/market/market_pages.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order_screens.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_page.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/pin_input.h"
#include "ui/ui_events.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

const QString kAccount = QStringLiteral("00A1001");

// One window with a BUY confirmation: how its form is filled so that BUY
// passes its checks, what its confirmation is called, and how many orders of
// its kind the exchange holds for the account.
struct BuyConfirmation {
  QString page;
  const char* confirmation;
  std::function<void(AppWidgetController*, qint64 bid)> fill;
  std::function<size_t(exchange::Exchange&)> held;
};

const std::vector<BuyConfirmation>& buyConfirmations() {
  static const std::vector<BuyConfirmation> rows = {
      {QStringLiteral("Order"), "orderConfirmation",
       [](AppWidgetController* c, qint64 bid) {
         auto* order = dynamic_cast<OrderController*>(c);
         order->priceTextCtrl.setText(StringFormatters::formatCurrency(bid));
         order->quantityController.setText(QStringLiteral("2"));
       },
       [](exchange::Exchange& e) { return e.orders().orderList(kAccount).size(); }},
      {CtrlBreakOrder::kPage, "orderConfirmation",
       [](AppWidgetController* c, qint64 bid) {
         auto* brk = dynamic_cast<CtrlBreakOrder*>(c);
         brk->priceInputCtrl.setText(StringFormatters::formatCurrency(bid));
         brk->conditionPriceCtrl.setText(StringFormatters::formatCurrency(bid));
         brk->lotInputCtrl.setText(QStringLiteral("2"));
       },
       [](exchange::Exchange& e) { return e.advancedOrders().breakList(kAccount, AdvancedListFilter::All).size(); }},
      {TrailingOrderCtrl::kPage, "orderConfirmation",
       [](AppWidgetController* c, qint64 bid) {
         auto* trailing = dynamic_cast<TrailingOrderCtrl*>(c);
         trailing->dropPriceCtrl.setText(StringFormatters::formatCurrency(bid));
         trailing->lotInputCtrl.setText(QStringLiteral("2"));
       },
       [](exchange::Exchange& e) { return e.advancedOrders().trailingList(kAccount, AdvancedListFilter::All).size(); }},
      {GtcOrderController::kPage, "gtcOrderConfirmation",
       [](AppWidgetController* c, qint64 bid) {
         auto* gtc = dynamic_cast<GtcOrderController*>(c);
         gtc->priceInputCtrl.setText(StringFormatters::formatCurrency(bid));
         gtc->lotInputCtrl.setText(QStringLiteral("2"));
       },
       [](exchange::Exchange& e) { return e.advancedOrders().gtcList(kAccount, AdvancedListFilter::All).size(); }},
  };
  return rows;
}

class OrderAcrossReconnection : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  void SetUp() override {
    provideMarketPages();
    provideOrderScreens();
    provideAdvancedScreens();
    ScreenFixture::SetUp();
  }

  static OrderFrameController* controller(const QString& page) {
    auto* navigation = ShellNavigation::find();
    return navigation ? navigation->pageControllerAs<OrderFrameController>(page) : nullptr;
  }
  // The view of a window's controller.
  QWidget* view(AppWidgetController* c) const {
    for (auto* v : app->window()->findChildren<AppWidgetView*>())
      if (v->baseController() == c) return v;
    return nullptr;
  }
  template <class W = QWidget>
  static W* visibleChild(QWidget* in, const char* name) {
    if (in)
      for (auto* w : in->findChildren<W*>(QLatin1String(name)))
        if (w->isVisible()) return w;
    return nullptr;
  }
  QString pin() { return run().exchange().accounts().find(run().loginId())->pin; }
  // A window from the menu (or as a saved layout opens it), on BBCA, its PIN typed into its gate when it asks.
  ::testing::AssertionResult openUnlocked(const QString& page) {
    MainController* main = MainController::find();
    if (!main || !main->menuGroupData) return ::testing::AssertionFailure() << "no main window";
    if (!waitUntil([&] { return main->isDesktopMode(); })) return ::testing::AssertionFailure() << "no desk";
    if (main->menuGroupData->getMenu(page)) {
      main->menuGroupData->clickMenu(page);
    } else {
      // Not in the menu: a saved layout opens it.
      ShellNavigation::find()->openWidget(
          ParameterWindow(CusPage::kPrimary, page, nullptr, 382, 250, 764, 499));
    }
    PinGate* gate = nullptr;
    if (!waitUntil([&] {
          QWidget* v = view(controller(page));
          return v && (gate = v->findChild<PinGate*>());
        }))
      return ::testing::AssertionFailure() << page.toStdString() << " did not open";
    if (gate->state() == PinGateState::PinEntry) {
      click(gate->pinField());
      typeKeys(pin());
    }
    if (!waitUntil([&] { return gate->state() == PinGateState::Open; }))
      return ::testing::AssertionFailure() << "the PIN did not open " << page.toStdString();
    OrderFrameController* c = controller(page);
    if (c->stockCode() != QLatin1String("BBCA")) {
      if (auto* kept = dynamic_cast<KeptOrderController*>(c)) kept->onSwitchQuote(QStringLiteral("BBCA"));
      if (auto* order = dynamic_cast<OrderController*>(c)) order->onSwitchQuote(QStringLiteral("BBCA"), QStringLiteral("RG"));
    }
    if (!waitUntil([&] { return c->currentQuote().stockCode == QLatin1String("BBCA"); }))
      return ::testing::AssertionFailure() << page.toStdString() << " has no quote of BBCA";
    return ::testing::AssertionSuccess();
  }
};

// In each order window in turn, the BUY confirmation is open when the
// exchange drops the connection and takes it back with a new client tag.
TEST_F(OrderAcrossReconnection, ANewClientTagClosesTheConfirmationAndNothingIsSent) {
  app->window()->resize(1600, 1000);
  // The sign-in's layout comes from the exchange and sets the desk anew:
  // windows are opened after it, or it closes them.
  MainController* main = MainController::find();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([&] { return main->templateController && !main->templateController->templates.empty(); }, 15000));
  for (const BuyConfirmation& row : buyConfirmations()) {
    SCOPED_TRACE(row.page.toStdString());
    ASSERT_TRUE(openUnlocked(row.page));
    OrderFrameController* c = controller(row.page);
    row.fill(c, run().exchange().market().quote(QStringLiteral("BBCA"))->bidPrice);
    QWidget* buy = visibleChild(view(c), "buyForm");
    ASSERT_NE(buy, nullptr);
    auto* order = visibleChild<AppGenerateButton>(buy, "orderButton");
    ASSERT_NE(order, nullptr);
    scrollTo(order);
    click(order);
    ASSERT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->confirmDialogId); }));
    QPointer<QWidget> shown = visibleChild(view(c), row.confirmation);
    ASSERT_TRUE(shown);
    run().exchangeCaughtUp();
    const size_t before = row.held(run().exchange());

    // The server goes away and comes back: a new session, a new client tag.
    const QString tag = GlobalVariables::clientTag();
    dropServer();
    ASSERT_TRUE(waitUntil([&] { return app->connection().state() != StompState::CONNECTED; }));
    serverBack();
    ASSERT_TRUE(waitUntil(
        [&] {
          return app->connection().state() == StompState::CONNECTED && !GlobalVariables::clientTag().isEmpty() &&
                 GlobalVariables::clientTag() != tag;
        },
        15000));
    EXPECT_TRUE(waitUntil([&] { return !c->isWidgetDialogIdOpen(c->confirmDialogId); }));
    EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));

    // What it held goes nowhere.
    run().exchangeCaughtUp();
    spin(300);
    EXPECT_EQ(row.held(run().exchange()), before);
    if (auto* order = dynamic_cast<OrderController*>(c)) {
      EXPECT_FALSE(order->requestState().isLoading);
    }
  }
}

}  // namespace
}  // namespace tiller::test
