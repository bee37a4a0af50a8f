#include "screens/market/market_pages.h"

#include "screens/market/chart/stock_candel_main.h"
#include "screens/market/quote/quote_page.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideMarketPages() {
  provideQuotePage();
  CusNavRoute::provide(StockCandelController::kPageName, PageFactory::of<StockCandelController, StockCandelMain>());
}

}  // namespace tiller
