// "Home" against the exchange: the start page of the single-page layout with
// its index cards, the "Default" group's stock cards (bound and shown alike)
// and its own ranking in tiles; BUY on a card leaving Home, which takes its
// ranking out of the registry and gives its keys back; and an index card
// moving an open "Index" window to its index (the keys counted at the
// exchange). The cards' figures shrink to fit before they are cut.
#include "core/base/global_variables.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "screens/market/home/home_screen.h"
#include "screens/market/index/index_composite_main.h"
#include "screens/market/index/index_tables.h"
#include "screens/market/stock_ranking/stock_ranking_main.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_screen.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <limits>

namespace tiller::test {
namespace {

using Keys = std::map<QString, int>;

class HomeScreenTest : public ScreenFixture {
 protected:
  static Keys without(Keys all, const Keys& before) {
    for (const auto& [key, n] : before)
      if ((all[key] -= n) <= 0) all.erase(key);
    return all;
  }
  static QStringList defaultGroup() {
    if (const QStringList* codes = WatchlistService::find()->stockGroups.find(WatchlistService::kDefaultGroup))
      return *codes;
    return GlobalVariables::defaultStockWatchlist;
  }
  HomeScreen* homeView() const {
    return qobject_cast<HomeScreen*>(terminal->pageView(CusPage::generateTag(HomeController::kPage, CusPage::kPrimary)));
  }

  ScopedPageFactory home{HomeController::kPage, PageFactory::of<HomeController, HomeScreen>()};
  ScopedPageFactory index{IndexCompositeController::kPage,
                          PageFactory::of<IndexCompositeController, IndexCompositeMain>()};
};

TEST_F(HomeScreenTest, OpensAsTheSinglePageStartPageAndGivesEverythingBackWhenLeft) {
  const Keys before = heldKeys();
  ScopedPageFactory order{OrderController::kPage, PageFactory::of<OrderController, OrderScreen>()};
  terminal->setLayout(Layout::SinglePage);
  CusNavController& nav = *terminal->navigation().cusNav;
  ASSERT_EQ(nav.currentPage(), HomeController::kPage);
  ASSERT_TRUE(waitUntil([&] { return homeView() != nullptr; }));
  HomeScreen* view = homeView();
  HomeController* c = view->controller();
  ASSERT_NE(c, nullptr);
  const QString rankingTag = c->stockRankingTag();
  EXPECT_NE(findWindowController(rankingTag), nullptr);
  EXPECT_TRUE(c->stockRankingController->isTileMode());

  // The default indices and the "Default" group: bound, and the same group shown.
  const QStringList group = defaultGroup();
  Keys expected;
  for (const QString& i : GlobalVariables::defaultIndexList) expected["ID." + i] += 1;
  for (const QString& s : group) expected["QT." + s + ".RG"] += 1;
  ASSERT_TRUE(waitUntil([&] { return !c->stockRankingController->rankingRows.empty(); }));
  for (const auto& row : c->stockRankingController->rankingRows) expected["QT." + row.stockCode + ".RG"] += 1;
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == expected; }));
  ASSERT_TRUE(waitUntil([&] { return view->watchlistCards().size() == size_t(group.size()); }));
  for (int i = 0; i < group.size(); ++i) EXPECT_EQ(view->watchlistCards()[size_t(i)]->quote().stockCode, group[i]);
  ASSERT_TRUE(waitUntil([&] { return view->watchlistCards()[0]->quote().lastPrice != 0; }));
  // One card per index quote in the store, in its order.
  ASSERT_TRUE(waitUntil([&] { return view->indexCards().size() >= size_t(GlobalVariables::defaultIndexList.size()); }));
  const auto stored = c->streamData->listIndexQuote.value();
  ASSERT_EQ(view->indexCards().size(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(view->indexCards()[i]->quote().indexCode, stored[i].indexCode);
  // The ranking in tiles.
  EXPECT_TRUE(view->rankingBody()->showsTiles());
  EXPECT_TRUE(waitUntil([&] { return !view->rankingBody()->tiles().empty(); }));

  // BUY on the first card opens the order page for it; Home leaves the stack.
  const QString first = group[0];
  click(view->watchlistCards()[0]->buyButton());
  ASSERT_TRUE(waitUntil([&] { return nav.currentPage() == OrderController::kPage; }));
  const SharedArguments args = nav.args();
  ASSERT_TRUE(args);
  EXPECT_EQ(args->find(QStringLiteral("stockCode"))->toString(), first);
  EXPECT_EQ(args->find(QStringLiteral("board"))->toString(), "RG");
  EXPECT_EQ(args->find(QStringLiteral("typeOrder"))->toInt(), 0);
  EXPECT_EQ(findWindowController(rankingTag), nullptr);
  // Home's index keys and the keys of its stocks are gone (the order page holds its own stock's).
  EXPECT_TRUE(waitUntil([&] {
    const Keys now = without(heldKeys(), before);
    for (const auto& [key, n] : now)
      if (key.startsWith("ID.") || (key.startsWith("QT.") && !key.startsWith("QT." + first + "."))) return false;
    return true;
  }));

  // Back to Home: a fresh ranking, the same keys again.
  nav.back();
  ASSERT_EQ(nav.currentPage(), HomeController::kPage);
  ASSERT_TRUE(waitUntil([&] { return homeView() != nullptr && homeView()->controller() != nullptr; }));
  EXPECT_NE(findWindowController(rankingTag), nullptr);
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before).count("ID.COMPOSITE") == 1; }));
  nav.onClose();
  EXPECT_EQ(findWindowController(rankingTag), nullptr);
  EXPECT_TRUE(holdsReturnTo(before));
}

// Figures that do not fit at their size shrink, down to the smallest size;
// only one still too wide there is cut with an ellipsis. Drawn, not counted.
TEST(HomeFigures, ShrinkToFitAndAreCutOnlyBelowTheSmallestSize) {
  ThemeScope theme;
  const QChar ellipsis(0x2026);
  const qint64 huge = std::numeric_limits<qint64>::max();
  struct Case {
    qint64 value;
    QString whole;  // empty: cut
  };
  const Case cases[] = {{1249700, "1,249,700"}, {12497000, "12,497,000"}, {huge, {}}};
  for (const Case& k : cases) {
    QuoteModel q;
    q.stockCode = "BSBK";
    q.lastPrice = 50;
    q.volume = k.value;
    WatchlistWidget card(q, nullptr, nullptr, nullptr);
    (void)card.grab();
    ASSERT_EQ(card.shownTexts().size(), 8u);  // the code, three tiles, four figures
    const QString volume = card.shownTexts()[4];
    if (!k.whole.isEmpty())
      EXPECT_EQ(volume, k.whole);
    else
      EXPECT_TRUE(volume.endsWith(ellipsis)) << volume.toStdString();
  }
  const qint64 wide[] = {12497000000, huge};
  for (qint64 v : wide) {
    IndexQuoteModel q;
    q.indexCode = "LQ45";
    q.lastPrice = 1000000;
    q.volume = v;
    CardIndex card(q, nullptr);
    (void)card.grab();
    ASSERT_EQ(card.shownValues().size(), 4u);
    QuoteIndexContainer panel;
    panel.resize(382, QuoteIndexContainer::kHeight);
    panel.setQuote(q);
    (void)panel.grab();
    ASSERT_EQ(panel.shownValues().size(), 12u);
    const QString inCard = card.shownValues()[3], inPanel = panel.shownValues()[10];
    if (v == huge) {
      EXPECT_TRUE(inCard.endsWith(ellipsis)) << inCard.toStdString();
      EXPECT_TRUE(inPanel.endsWith(ellipsis)) << inPanel.toStdString();
    } else {
      EXPECT_EQ(inCard, "12,497,000,000");
      EXPECT_EQ(inPanel, "12,497,000,000");
    }
  }
}

TEST_F(HomeScreenTest, AnIndexCardMovesTheOpenIndexWindow) {
  const Keys before = heldKeys();
  const QString indexTag = openPage(IndexCompositeController::kPage);
  auto* idx = qobject_cast<IndexCompositeMain*>(terminal->pageView(indexTag))->controller();
  ASSERT_EQ(idx->selectedIndexCode(), "IDX30");
  const QString homeTag = openPage(HomeController::kPage, {}, Layout::Desk, QRectF(0, 0, 764, 998));
  ASSERT_FALSE(homeTag.isEmpty());
  auto* view = qobject_cast<HomeScreen*>(terminal->pageView(homeTag));
  ASSERT_TRUE(waitUntil([&] { return view->indexCards().size() >= 5; }));
  ASSERT_TRUE(waitUntil([&] {
    return terminal->connection().realtimeCount("ID.IDX30") == 2 && terminal->connection().realtimeCount("ID.LQ45") == 1;
  }));
  const auto idx30 = idx->memberCodes;

  // The LQ45 card: the open Index window asks for LQ45 and moves its keys.
  CardIndex* lq45 = nullptr;
  for (CardIndex* card : view->indexCards())
    if (card->quote().indexCode == "LQ45") lq45 = card;
  ASSERT_NE(lq45, nullptr);
  click(lq45);
  ASSERT_TRUE(waitUntil([&] { return idx->selectedIndexCode() == "LQ45"; }));
  EXPECT_TRUE(waitUntil([&] {
    return terminal->connection().realtimeCount("ID.LQ45") == 2 && terminal->connection().realtimeCount("ID.IDX30") == 1;
  }));
  for (const QString& m : idx->memberCodes)
    EXPECT_GE(terminal->connection().realtimeCount("QT." + m + ".RG"), 1) << m.toStdString();
  for (const QString& m : idx30) {
    if (std::find(idx->memberCodes.begin(), idx->memberCodes.end(), m) == idx->memberCodes.end() &&
        !defaultGroup().contains(m)) {
      EXPECT_LE(terminal->connection().realtimeCount("QT." + m + ".RG"), 1) << m.toStdString();
    }
  }
  EXPECT_TRUE(waitUntil([&] { return !idx->dailyRows().empty(); }));

  // The COMPOSITE card offers no tap.
  for (CardIndex* card : view->indexCards())
    if (card->quote().indexCode == "COMPOSITE") click(card);
  spin(50);
  EXPECT_EQ(idx->selectedIndexCode(), "LQ45");

  closePage(homeTag);
  EXPECT_EQ(terminal->connection().realtimeCount("ID.LQ45"), 1);
  closePage(indexTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
