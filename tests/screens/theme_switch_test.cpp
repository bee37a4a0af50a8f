// Pages after a switch of theme against the same pages opened in that theme,
// pixel by pixel, on a market that stands still: the Quote window (its
// title-bar stock card), Home (the watchlist cards' buttons) and AskMe on the
// desk, switched in the turn it opens, before the desk takes its window in
// (its labels).
// Each is opened in the light theme and switched to the dark one, and the
// other way round.
#include "screens/account/account_screens.h"
#include "screens/account/account_window_fixture.h"
#include "screens/account/askme/askme_main.h"
#include "screens/market/home/home_screen.h"
#include "screens/market/market_pages.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

struct Route {
  const char* page;
  Layout layout;
  // The switch comes in the turn the window opens, before the desk takes it
  // in: its widgets are polished again in the new theme.
  bool switchAtOnce;
};

class ThemeSwitch : public AccountWindowTest, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    AccountWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideMarketPages();
    // A caret drawn in one picture and not in the other is no colour.
    QApplication::setCursorFlashTime(0);
  }
  void TearDown() override {
    QApplication::setCursorFlashTime(1000);
    AccountWindowTest::TearDown();
    AppTheme::uninstall();
  }

  // The page opened in the theme `opened`, then shown in `shown`.
  QImage picture(const Route& r, bool opened, bool shown) {
    AppTheme::install(opened);
    const std::optional<QRectF> at =
        r.layout == Layout::Desk ? std::optional<QRectF>(QRectF(0, 0, 764, 499)) : std::nullopt;
    const QString tag = openPage(QString::fromLatin1(r.page), {}, r.layout, at);
    EXPECT_FALSE(tag.isEmpty()) << r.page;
    if (tag.isEmpty()) return {};
    if (r.switchAtOnce) AppTheme::setDark(shown);
    if (auto* gate = terminal->pageView(tag)->findChild<PinGate*>()) {
      if (gate->state() == PinGateState::PinEntry) typePin(gate->pinField(), pin());
      EXPECT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; })) << r.page;
    }
    waitForLiveData(3000);
    spin(300);
    AppTheme::setDark(shown);
    spin(400);  // colour changes run their course
    QWidget* window = terminal->pageWindow(tag);
    const QImage image = window->grab().toImage();
    closePage(tag);
    spin(50);
    return image;
  }
  // How many pixels differ (every pixel when the sizes differ).
  static int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

TEST_P(ThemeSwitch, APageLooksAfterASwitchAsWhenOpenedInThatTheme) {
  const Route r = GetParam();
  for (bool dark : {true, false}) {
    const QImage fresh = picture(r, dark, dark);
    const QImage switched = picture(r, !dark, dark);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_EQ(differing(fresh, switched), 0) << r.page << (dark ? " switched to dark" : " switched to light");
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ThemeSwitch,
                         ::testing::Values(Route{"Quote", Layout::Desk, false},
                                           Route{"Home", Layout::SinglePage, false},
                                           Route{"AskMe", Layout::Desk, true}),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
}  // namespace tiller::test
