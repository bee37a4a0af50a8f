/*
 * Ties the key of each market page listed here to a factory for its controller and view, so that
 * the page can be opened by that key. The keys are constants of the controllers, which keeps each
 * spelling in one place.
 */
#include "screens/market/market_pages.h"

#include "screens/market/broker_ranking/broker_ranking_main.h"
#include "screens/market/broker_ranking_by_stock/broker_ranking_by_stock_main.h"
#include "screens/market/chart/stock_candel_main.h"
#include "screens/market/home/home_screen.h"
#include "screens/market/index/index_composite_main.h"
#include "screens/market/index_detail/index_detail_main.h"
#include "screens/market/quote/quote_page.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/market/running_trade/running_trade_main_screen.h"
#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "screens/market/stock_favorite/stock_favorite_screen.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "screens/market/stock_sector/stock_sector_main.h"
#include "screens/market/stock_ranking/stock_ranking_main.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

// The quote page is registered through a function of its own, the others directly below. A new
// page needs its headers included above and one more line here.
void provideMarketPages() {
  provideQuotePage();
  CusNavRoute::provide(StockCandelController::kPageName, PageFactory::of<StockCandelController, StockCandelMain>());
  CusNavRoute::provide(CtrlRunningTrade::kPage, PageFactory::of<CtrlRunningTrade, RunningTradeMainScreen>());
  CusNavRoute::provide(StockFavoriteController::kPage, PageFactory::of<StockFavoriteController, StockFavoriteScreen>());
  CusNavRoute::provide(CtrlStockRanking::kPage, PageFactory::of<CtrlStockRanking, StockRankingMain>());
  CusNavRoute::provide(StockSectorController::kPage, PageFactory::of<StockSectorController, StockSectorMain>());
  CusNavRoute::provide(IndexCompositeController::kPage,
                       PageFactory::of<IndexCompositeController, IndexCompositeMain>());
  CusNavRoute::provide(HomeController::kPage, PageFactory::of<HomeController, HomeScreen>());
  // The controller type comes first, the view type second, and the two must belong together:
  // IndexDetailMain, for example, derives from AppWidgetViewOf<CtrlIndexDetail> and reads that
  // controller.
  CusNavRoute::provide(CtrlIndexDetail::kPage, PageFactory::of<CtrlIndexDetail, IndexDetailMain>());
  CusNavRoute::provide(BrokerRankingController::kPage, PageFactory::of<BrokerRankingController, BrokerRankingMain>());
  CusNavRoute::provide(BrokerRankingByStockController::kPage,
                       PageFactory::of<BrokerRankingByStockController, BrokerRankingByStockMain>());
}

}  // namespace tiller
