#include "terminal_app.h"

#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order_screens.h"
#include "shell/routes/root_application.h"
#include "shell/routes/terminal_start.h"

namespace tiller {

std::unique_ptr<RootApplication> startTerminalApp(QString* error) {
  if (!startTerminal(error)) return nullptr;
  provideMarketPages();
  provideOrderScreens();
  provideAccountScreens();
  provideAdvancedScreens();
  auto root = std::make_unique<RootApplication>();
  root->start();
  return root;
}

}  // namespace tiller
