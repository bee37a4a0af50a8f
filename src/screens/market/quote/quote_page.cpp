/*
 * Registers the quote page's factory, pairing its controller with its view, under the controller's
 * page name.
 */
#include "screens/market/quote/quote_page.h"

#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideQuotePage() { CusNavRoute::provide(CtrlQuote::kPage, PageFactory::of<CtrlQuote, QuoteMain>()); }

}  // namespace tiller
