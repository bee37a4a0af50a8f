// The "Index" window against the exchange: the requests of an opening in
// their order, the keys it holds for the index and its members, an index
// switched by an argument update (a Home card) moving those keys, and the
// holds back where they were after close. Its chart's browser view is made
// only when the chart page is on screen.
#include "core/model/index_model.h"
#include "core/store/local_storage.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/index/index_composite_main.h"
#include "shell/pages/cus_nav_route.h"
#include "screens/market/index/index_requests.h"
#include "support/screen_fixture.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tiller::test {
namespace {

using Keys = std::map<QString, int>;

class IndexScreen : public ScreenFixture {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override { return recordingIndexRequests(seen_, {8, 9, 42}); }
  std::vector<std::pair<int, QString>> received() const { return *seen_; }
  static QStringList members(const QString& index) {
    return LocalStorage::memberOfIndexDB->getMember(index).memberIndexCode.value_or(QStringList());
  }
  static Keys keysOf(const QString& index) {
    Keys k{{"ID." + index, 1}};
    for (const QString& m : members(index)) k["QT." + m + ".RG"] += 1;
    return k;
  }
  static Keys without(Keys all, const Keys& before) {
    for (const auto& [key, n] : before) {
      if ((all[key] -= n) <= 0) all.erase(key);
    }
    return all;
  }

  ScopedPageFactory page{IndexCompositeController::kPage,
                         PageFactory::of<IndexCompositeController, IndexCompositeMain>()};
  std::shared_ptr<std::vector<std::pair<int, QString>>> seen_ = std::make_shared<std::vector<std::pair<int, QString>>>();
};

TEST_F(IndexScreen, OpensOnIdx30AndAHomeCardMovesItsHolds) {
  const Keys before = heldKeys();
  const QString tag = openPage(IndexCompositeController::kPage);
  ASSERT_FALSE(tag.isEmpty());
  auto* v = qobject_cast<IndexCompositeMain*>(terminal->pageView(tag));
  auto* c = v->controller();
  ASSERT_TRUE(LocalStorage::memberOfIndexDB);
  const QStringList idx30 = members("IDX30");
  ASSERT_FALSE(idx30.isEmpty());
  // Package 8, then 9 for every member, then 42 for the index.
  ASSERT_TRUE(waitUntil([&] { return int(received().size()) == idx30.size() + 2; }));
  const auto got = received();
  EXPECT_EQ(got.front().first, 8);
  for (int i = 1; i <= idx30.size(); ++i) EXPECT_EQ(got[size_t(i)].first, 9) << i;
  EXPECT_EQ(got.back(), (std::pair<int, QString>{42, "IDX30"}));
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == keysOf("IDX30"); }));
  EXPECT_EQ(c->heldKeys().size(), size_t(keysOf("IDX30").size()));

  // The quote panel and the history fill; the history is newest first.
  ASSERT_TRUE(waitUntil([&] { return c->indexQuote().lastPrice != 0 && !c->dailyRows().empty(); }));
  const auto rows = c->dailyRows();
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i - 1].date, rows[i].date);

  // A Home card opens the open window again with another index.
  seen_->clear();
  ASSERT_EQ(openPage(IndexCompositeController::kPage, {{"indexCode", "LQ45"}}), tag);
  EXPECT_EQ(c->selectedIndexCode(), "LQ45");
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == keysOf("LQ45"); }));
  ASSERT_TRUE(waitUntil([&] { return !received().empty() && received().back().first == 42; }));
  EXPECT_EQ(received().back().second, "LQ45");
  EXPECT_TRUE(waitUntil([&] { return v->picker()->shownCode() == "LQ45"; }));

  // COMPOSITE has no members: only its index key.
  c->changeIndex("COMPOSITE");
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == Keys{{"ID.COMPOSITE", 1}}; }));
  EXPECT_TRUE(c->listQuoteData().empty());

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(IndexScreen, TheChartsBrowserViewIsMadeOnlyWhenTheChartPageIsShown) {
  // Every browser view a chart makes.
  int made = 0;
  const auto makeView = ChartView::factory.function();
  ChartView::factory = [&](QWidget* parent) {
    ++made;
    return makeView(parent);
  };
  struct Restore {
    std::function<ChartView*(QWidget*)> f;
    ~Restore() { ChartView::factory = f; }
  } restore{makeView};

  // Wide, on its first page: the chart is on screen.
  const QString tag = openPage(IndexCompositeController::kPage, {}, Layout::Desk, QRectF(0, 0, 770, 524));
  ASSERT_FALSE(tag.isEmpty());
  auto* v = qobject_cast<IndexCompositeMain*>(terminal->pageView(tag));
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(waitUntil([&] { return v->chart() && v->chart()->webView(); }));
  EXPECT_EQ(made, 1);

  // To the daily history, then narrow: the window is laid out anew with its
  // chart behind the history, and no browser view is made for it.
  // The pager's arrow of the layout in force.
  auto arrow = [v](const char* name) -> QWidget* {
    for (QWidget* w : v->findChildren<QWidget*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return arrow("pageNext") != nullptr; }));
  click(arrow("pageNext"));
  ASSERT_TRUE(waitUntil([&] { return v->pageTitle() == "Daily Historical"; }));
  terminal->pageWindow(tag)->resize(382, 499);
  ASSERT_TRUE(waitUntil([&] { return !v->controller()->isWide(); }));
  spin(200);
  ASSERT_NE(v->chart(), nullptr);
  EXPECT_EQ(v->chart()->webView(), nullptr);
  EXPECT_EQ(made, 1);

  // Back to the chart: made now, on the index shown.
  ASSERT_TRUE(waitUntil([&] { return arrow("pagePrevious") != nullptr; }));
  click(arrow("pagePrevious"));
  ASSERT_TRUE(waitUntil([&] { return v->chart()->webView() != nullptr; }));
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(v->chart()->query().contains("code=IDX30")) << v->chart()->query().toStdString();
  closePage(tag);
}

}  // namespace
}  // namespace tiller::test
