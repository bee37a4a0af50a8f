#include "screens/orders/order_screens.h"

#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_screen.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideOrderScreens() { CusNavRoute::provide(OrderController::kPage, PageFactory::of<OrderController, OrderScreen>()); }

}  // namespace tiller
