#include "screens/advanced/advanced_screens.h"

#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/break_order/break_order_screen.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/advanced/trailing_order/trailing_order_screen.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideAdvancedScreens() {
  CusNavRoute::provide(BreakOrderController::kPage, PageFactory::of<BreakOrderController, BreakOrderScreen>());
  CusNavRoute::provide(TrailingOrderController::kPage,
                       PageFactory::of<TrailingOrderController, TrailingOrderScreen>());
}

}  // namespace tiller
