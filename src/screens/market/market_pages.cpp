#include "screens/market/market_pages.h"

#include "screens/market/quote/quote_page.h"

namespace tiller {

void provideMarketPages() {
  provideQuotePage();
}

}  // namespace tiller
