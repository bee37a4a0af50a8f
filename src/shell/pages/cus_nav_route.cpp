#include "shell/pages/cus_nav_route.h"

#include <algorithm>

namespace tiller {

namespace {

struct Listed {
  const char* name;
  bool primary;  // declared id "Primary"; otherwise none (several windows)
};

// The pages in registry order. The controller and view of each (in the
// screen libraries, built page by page) are noted beside it.
constexpr Listed kPages[] = {
    {"Status Bar", true},                 // StatusBarController, StatusBarScreen
    {"Home", true},                       // HomeController, HomeScreen
    {"Holiday", true},                    // HolidayController, HolidayScreen
    {"Order", true},                      // OrderController, OrderScreen
    {"Test", false},                      // TestController, TestScreenMain
    {"Quote", false},                     // CtrlQuote, QuoteMain
    {"Stock Favorite", true},             // StockFavoriteController, StockFavoriteScreen
    {"Stock Ranking", true},              // CtrlStockRanking, StockRankingMain
    {"Stock Chart", false},               // StockCandelController, StockCandelMain
    {"Stock Sector", true},               // StockSectorController, StockSectorMain
    {"Broker Ranking All", true},         // BrokerRankingController, BrokerRankingMain
    {"Broker Ranking By Stock", true},    // BrokerRankingByStockController, BrokerRankingByStockMain
    {"Running Trade", true},              // CtrlRunningTrade, RunningTradeMainScreen
    {"GTC Order", true},                  // GtcOrderController, GtcOrderScreen
    {"Historical GTC Order List", true},  // CtrlHistoricalGtc, HistoricalGtcMain
    {"Speed Order", false},               // SpeedOrderController, SpeedOrderScreen
    {"Account Info", true},               // CtrlAccountInfo, AccountInfoMain
    {"Portfolio", true},                  // Ctrlportfolio, PortfolioMain
    {"Cash Withdraw", true},              // CtrlCashWithdrawal, CashWithdrawalMain
    {"Exercise Right/Warrant", true},     // CtrlExerciseRightWarrant, ExerciseRightWarrantMain
    {"Password/PIN Change", true},        // CtrlPasswordNPinChange, PasswordAndPinChangeMain
    {"Settings", true},                   // CtrlSetting, SettingScreen
    {"AskMe", true},                      // AskMeController, AskMeMain
    {"Historical Trade List", true},      // CtrlHistoricalTradeList, HistoricalTradeListMain
    {"Historical Order List", true},      // CtrlHistoricalOrderList, HistoricalOrderListMain
    {"Index", true},                      // IndexCompositeController, IndexCompositeMain
    {"Index Detail", true},               // CtrlIndexDetail, IndexDetailMain
    {"Order List", true},                 // CtrlOrderListWidget, OrderListWidgets
    {"Trade List", true},                 // CtrlTradeListWidget, TradeListWidget
    {"Break Order", true},                // CtrlBreakOrder, BreakOrderMain
    {"Break Order List", true},           // CtrlBreakOrderList, BreakOrderListMain
    {"Trailing Order", true},             // TrailingOrderCtrl, TrailingOrderMain
    {"Trailing Order List", true},        // CtrlTrailingOrderList, TrailingOrderListMain
};
static_assert(std::size(kPages) == CusNavRoute::kPageCount);

Signal<>& changed() {
  static Signal<> signal;
  return signal;
}

CusPage* findExact(const QString& name) {
  for (CusPage& p : CusNavRoute::routes())
    if (p.name() == name) return &p;
  return nullptr;
}

}  // namespace

std::vector<CusPage>& CusNavRoute::routes() {
  static std::vector<CusPage> pages = [] {
    std::vector<CusPage> v;
    for (const Listed& l : kPages)
      v.emplace_back(QString::fromLatin1(l.name), l.primary ? std::optional<QString>(CusPage::kPrimary) : std::nullopt);
    return v;
  }();
  return pages;
}

const CusPage* CusNavRoute::getCusPage(const QString& name) {
  const QString wanted = name.toLower();
  for (const CusPage& p : routes())
    if (p.name().toLower() == wanted) return &p;
  return nullptr;
}

bool CusNavRoute::isAvailable(const QString& name) {
  const CusPage* p = getCusPage(name);
  return p && p->isAvailable();
}

QStringList CusNavRoute::availablePages() {
  QStringList out;
  const auto& r = routes();
  for (int i = 0; i < kPageCount; ++i)
    if (r[size_t(i)].isAvailable()) out << r[size_t(i)].name();
  return out;
}

bool CusNavRoute::provide(const QString& name, PageFactory factory) {
  CusPage* p = findExact(name);
  if (!p) return false;
  p->setFactory(std::move(factory));
  changed().emit();
  return true;
}

void CusNavRoute::addExtraPage(CusPage page) {
  removeExtraPage(page.name());
  routes().push_back(std::move(page));
  changed().emit();
}

void CusNavRoute::removeExtraPage(const QString& name) {
  auto& r = routes();
  // The terminal's own pages stay.
  const auto from = std::remove_if(r.begin() + kPageCount, r.end(), [&](const CusPage& p) { return p.name() == name; });
  if (from == r.end()) return;
  r.erase(from, r.end());
  changed().emit();
}

Subscription CusNavRoute::onChanged(std::function<void()> fn) {
  return changed().listen([fn = std::move(fn)] { fn(); });
}

ScopedPageFactory::ScopedPageFactory(QString name, PageFactory factory) : name_(std::move(name)) {
  if (const CusPage* p = findExact(name_)) previous_ = p->factory();
  CusNavRoute::provide(name_, std::move(factory));
}

ScopedPageFactory::~ScopedPageFactory() { CusNavRoute::provide(name_, std::move(previous_)); }

ScopedExtraPage::ScopedExtraPage(CusPage page) : name_(page.name()) { CusNavRoute::addExtraPage(std::move(page)); }

ScopedExtraPage::~ScopedExtraPage() { CusNavRoute::removeExtraPage(name_); }

}  // namespace tiller
