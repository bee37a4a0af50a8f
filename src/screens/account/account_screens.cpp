#include "screens/account/account_screens.h"

#include "screens/account/portfolio/ctrl_portfolio.h"
#include "screens/account/portfolio/portfolio_main.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideAccountScreens() {
  CusNavRoute::provide(Ctrlportfolio::kPage, PageFactory::of<Ctrlportfolio, PortfolioMain>());
}

}  // namespace tiller
