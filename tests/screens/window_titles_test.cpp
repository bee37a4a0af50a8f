// The titles of the desk windows: every page that names itself shows its
// name in its title bar (the first blank a line break), in a box of its own
// width, also while its PIN gate is locked, so the bar over "Insert Security
// PIN" says which window it unlocks. "Stock Favorite" and "Broker Ranking By
// Stock" name themselves from two cells wide on.
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/common/pin_gate.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order/order_window_fixture.h"
#include "screens/orders/order_screens.h"
#include "shell/pages/shell_pages.h"
#include "ui/inputs/pin_input.h"
#include "ui/window/app_widget_view.h"

#include <QLayout>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

struct TitleRow {
  QString page;
  bool shown;
  int width;
  bool gated;
};

// The pages' title-bar values.
const TitleRow kTitles[] = {
    {"Holiday", true, 100, false},
    {"Order", true, 60, true},
    {"Quote", false, 60, false},
    {"Stock Favorite", true, 120, false},
    {"Stock Ranking", false, 60, false},
    {"Stock Chart", true, 200, false},
    {"Stock Sector", true, 60, false},
    {"Broker Ranking All", true, 120, false},
    {"Broker Ranking By Stock", true, 120, false},
    {"Running Trade", false, 60, false},
    {"GTC Order", true, 60, true},
    {"Historical GTC Order List", true, 105, true},
    {"Speed Order", true, 60, true},
    {"Account Info", true, 100, true},
    {"Portfolio", true, 100, true},
    {"Cash Withdraw", true, 100, true},
    {"Exercise Right/Warrant", true, 100, true},
    {"Password/PIN Change", true, 120, false},
    {"Settings", true, 120, false},
    {"AskMe", true, 100, true},
    {"Historical Trade List", true, 100, true},
    {"Historical Order List", true, 100, true},
    {"Index", true, 60, false},
    {"Index Detail", true, 60, false},
    {"Order List", true, 60, true},
    {"Trade List", true, 60, true},
    {"Break Order", true, 60, true},
    {"Break Order List", true, 90, true},
    {"Trailing Order", true, 60, true},
    {"Trailing Order List", true, 100, true},
};

class WindowTitles : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideShellPages();
    provideMarketPages();
    provideAccountScreens();
    provideAdvancedScreens();
  }
  // The title box shown in the window's own bars (a dialog's title is not one).
  QWidget* shownTitle(const QString& tag) const {
    QWidget* view = terminal->pageView(tag);
    if (!view) return nullptr;
    for (QWidget* t : view->findChildren<QWidget*>(QStringLiteral("windowTitle")))
      if (t->isVisibleTo(view)) return t;
    return nullptr;
  }
  // The PIN typed into the first gate: every gated window opens unlocked.
  bool unlockAll() {
    const QString order = openUnlockedPage(QStringLiteral("Order"));
    if (order.isEmpty()) return false;
    closePage(order);
    return auth().isPinValid();
  }
  // The caption the PIN card draws ("Insert Security PIN"), when it shows.
  static bool showsPinCaption(QWidget* gate) {
    auto* caption = gate->findChild<QWidget*>(QStringLiteral("pinCaption"));
    return caption && caption->isVisible();
  }
};

TEST_F(WindowTitles, EveryWindowShowsItsTitleAsTheTableSaysAlsoBehindItsPinGate) {
  ASSERT_FALSE(auth().isPinValid());
  for (const TitleRow& row : kTitles) {
    SCOPED_TRACE(row.page.toStdString());
    const QString tag = openPage(row.page, {}, Layout::Desk, QRectF(0, 0, 764, 499));
    ASSERT_FALSE(tag.isEmpty());
    spin(20);  // on the desk
    QWidget* title = shownTitle(tag);
    if (!row.shown) {
      EXPECT_EQ(title, nullptr);
    } else if (title) {
      EXPECT_EQ(title->accessibleName(), AppWidgetView::titleText(row.page));
      EXPECT_EQ(title->width(), row.width);
    } else {
      ADD_FAILURE() << "no title shown";
    }
    auto* gate = terminal->pageView(tag)->findChild<PinGate*>();
    EXPECT_EQ(gate != nullptr, row.gated);
    if (gate) {
      EXPECT_EQ(gate->state(), PinGateState::PinEntry);
      EXPECT_TRUE(showsPinCaption(gate));
    }
    closePage(tag);
  }
}

TEST_F(WindowTitles, AnOpenedGateKeepsTheTitleAndStockFavoriteNamesItselfFromTwoCells) {
  const QString order = openPage("Order", {}, Layout::Desk, QRectF(0, 0, 764, 499));
  auto* gate = terminal->pageView(order)->findChild<PinGate*>();
  ASSERT_NE(gate, nullptr);
  ASSERT_EQ(gate->state(), PinGateState::PinEntry);
  typePin(gate->pinField(), pin());
  ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; }));
  QWidget* title = shownTitle(order);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->accessibleName(), "Order");
  closePage(order);

  const QString one = openPage("Stock Favorite", {}, Layout::Desk, QRectF(0, 0, 382, 499));
  EXPECT_EQ(shownTitle(one), nullptr);
  // Widened to two cells, it names itself.
  dragWindowWidth(one, 764);
  spin(20);
  title = shownTitle(one);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->accessibleName(), "Stock\nFavorite");
  closePage(one);
}

// The windows named from two cells on gain their title as a user widens
// them by the edge and lose it again when narrowed back to one cell, where
// the bar holds just their controls.
TEST_F(WindowTitles, WindowsNamedFromTwoCellsFollowTheWidthTheyAreDraggedTo) {
  for (const char* page : {"Stock Favorite", "Broker Ranking By Stock"}) {
    SCOPED_TRACE(page);
    const QString tag = openPage(page, {}, Layout::Desk, QRectF(0, 0, 382, 499));
    ASSERT_FALSE(tag.isEmpty());
    spin(20);
    EXPECT_EQ(shownTitle(tag), nullptr);
    struct Step {
      int width;
      bool named;
    };
    for (const Step& s : {Step{764, true}, Step{382, false}, Step{1146, true}}) {
      dragWindowWidth(tag, s.width);
      ASSERT_TRUE(waitUntil([&] { return terminal->pageWindow(tag)->width() == s.width; }))
          << terminal->pageWindow(tag)->width() << " not " << s.width;
      EXPECT_TRUE(waitUntil([&] { return (shownTitle(tag) != nullptr) == s.named; })) << s.width;
      if (QWidget* title = shownTitle(tag)) {
        EXPECT_EQ(title->accessibleName(), AppWidgetView::titleText(page)) << s.width;
        EXPECT_EQ(title->width(), 120) << s.width;
      }
    }
    closePage(tag);
  }
}

// Where a layout holds two widgets over each other, or one past its edge,
// in the bar (each as "name: problem"); empty when everything shows whole.
std::vector<std::string> crowded(QWidget* bar) {
  std::vector<std::string> found;
  auto name = [](const QWidget* w) {
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
  };
  std::vector<QWidget*> parents{bar};
  for (QWidget* w : bar->findChildren<QWidget*>()) parents.push_back(w);
  for (QWidget* p : parents) {
    if (!p->isVisibleTo(bar) || !p->layout()) continue;
    std::vector<QWidget*> items;
    for (int i = 0; i < p->layout()->count(); ++i)
      if (QWidget* w = p->layout()->itemAt(i)->widget(); w && w->isVisibleTo(bar)) items.push_back(w);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!p->rect().contains(items[i]->geometry())) found.push_back(name(items[i]) + ": past the edge of " + name(p));
      for (size_t j = i + 1; j < items.size(); ++j)
        if (items[i]->geometry().intersects(items[j]->geometry()))
          found.push_back(name(items[i]) + ": under " + name(items[j]));
    }
  }
  return found;
}

// One cell wide, a named window's bar still holds its controls whole: the
// title takes its width, and the controls beside it make do with the rest
// (an account selector cuts its text). "Stock Favorite" and "Broker Ranking
// By Stock" are named from two cells on: one holds just their controls.
TEST_F(WindowTitles, OneCellWideTheTitleAndTheBarsControlsShowWhole) {
  ASSERT_TRUE(unlockAll());
  for (const TitleRow& row : kTitles) {
    SCOPED_TRACE(row.page.toStdString());
    const QString tag = openPage(row.page, {}, Layout::Desk, QRectF(0, 0, 382, 499));
    ASSERT_FALSE(tag.isEmpty());
    spin(20);
    QWidget* view = terminal->pageView(tag);
    QWidget* bar = nullptr;
    for (QWidget* b : view->findChildren<QWidget*>(QStringLiteral("titleBar")))
      if (b->isVisibleTo(view)) bar = b;
    ASSERT_NE(bar, nullptr);
    const bool named = row.shown && row.page != "Stock Favorite" && row.page != "Broker Ranking By Stock";
    // A control filled by a late reply (an account list) lays the bar out again: judge the bar once settled.
    waitUntil([&] { return (shownTitle(tag) != nullptr) == named && crowded(bar).empty(); });
    EXPECT_EQ(shownTitle(tag) != nullptr, named);
    for (const std::string& problem : crowded(bar)) ADD_FAILURE() << problem;
    closePage(tag);
  }
}

}  // namespace
}  // namespace tiller::test
