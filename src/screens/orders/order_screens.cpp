/*
 * Registers the five order windows with the navigation, each under its controller's kPage and with
 * a factory for its controller and view types. Run it before any of these pages is opened by name.
 */
#include "screens/orders/order_screens.h"

#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/gtc_order/gtc_order_screen.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_screen.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"
#include "screens/orders/order_list/order_list_widgets.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "screens/orders/speed_order/speed_order_screen.h"
#include "screens/orders/trade_list/ctrl_trade_list_widget.h"
#include "screens/orders/trade_list/trade_list_widget.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideOrderScreens() {
  CusNavRoute::provide(OrderController::kPage, PageFactory::of<OrderController, OrderScreen>());
  // The two types must belong together: OrderListWidgets derives from a view template made for
  // CtrlOrderListWidget and calls that controller's methods directly.
  CusNavRoute::provide(CtrlOrderListWidget::kPage, PageFactory::of<CtrlOrderListWidget, OrderListWidgets>());
  CusNavRoute::provide(GtcOrderController::kPage, PageFactory::of<GtcOrderController, GtcOrderScreen>());
  CusNavRoute::provide(CtrlTradeListWidget::kPage, PageFactory::of<CtrlTradeListWidget, TradeListWidget>());
  CusNavRoute::provide(SpeedOrderController::kPage, PageFactory::of<SpeedOrderController, SpeedOrderScreen>());
}

}  // namespace tiller
