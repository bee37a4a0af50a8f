/*
 * Registers the advanced order windows and lists with the page navigation. Each call ties a page
 * name to a factory made from a controller type and a view type, so later code can open the page
 * by name alone. Nothing is opened here, and a name must be provided before a page can be opened
 * by it.
 */
#include "screens/advanced/advanced_screens.h"

#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/break_order/break_order_screen.h"
#include "screens/advanced/break_order_list/break_order_list_main.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"
#include "screens/advanced/historical_gtc/historical_gtc_main.h"
#include "screens/advanced/historical_order_list/ctrl_historical_order_list.h"
#include "screens/advanced/historical_order_list/historical_order_list_main.h"
#include "screens/advanced/historical_trade_list/ctrl_historical_trade_list.h"
#include "screens/advanced/historical_trade_list/historical_trade_list_main.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/advanced/trailing_order/trailing_order_screen.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"
#include "screens/advanced/trailing_order_list/trailing_order_list_main.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

// Controller and view have to be paired correctly: a view finds its controller by a cast to its
// own controller type, as BreakOrderMain does, and a wrong pair would leave it with null.
void provideAdvancedScreens() {
  // The name is the controller's own kPage constant, so there is one spelling to keep. A saved
  // layout opens this window by that name, so changing the text would cut off layouts saved
  // before.
  CusNavRoute::provide(CtrlBreakOrder::kPage, PageFactory::of<CtrlBreakOrder, BreakOrderMain>());
  CusNavRoute::provide(TrailingOrderCtrl::kPage,
                       PageFactory::of<TrailingOrderCtrl, TrailingOrderMain>());
  CusNavRoute::provide(CtrlBreakOrderList::kPage, PageFactory::of<CtrlBreakOrderList, BreakOrderListMain>());
  CusNavRoute::provide(CtrlTrailingOrderList::kPage,
                       PageFactory::of<CtrlTrailingOrderList, TrailingOrderListMain>());
  CusNavRoute::provide(CtrlHistoricalGtc::kPage, PageFactory::of<CtrlHistoricalGtc, HistoricalGtcMain>());
  CusNavRoute::provide(CtrlHistoricalOrderList::kPage,
                       PageFactory::of<CtrlHistoricalOrderList, HistoricalOrderListMain>());
  CusNavRoute::provide(CtrlHistoricalTradeList::kPage,
                       PageFactory::of<CtrlHistoricalTradeList, HistoricalTradeListMain>());
}

}  // namespace tiller
