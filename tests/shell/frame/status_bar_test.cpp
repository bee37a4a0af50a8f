// The status bar: the composite figures as they read and colour, and the
// live page on the desk holding and releasing the composite key with the
// connection's activation of the windows.
#include "core/model/market_models.h"
#include "core/service/stream_data_service.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/shell_pages.h"
#include "shell/frame/status_bar/status_bar_controller.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/pages/cus_nav_route.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/controls/side_scroller.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;
using Keys = std::map<QString, int>;

QColor neutral() { return ColorFormatters::Colorss(0, 0); }

TEST(StatusBarFigures, ReadAndColourAsTheStripShowsThem) {
  ThemeColors c = GlobalStyle::themeColors();
  struct Row {
    const char* what;
    IndexQuoteModel quote;
    int figure;  // 0 IHSG, 1 Chg, 2 Freq, 3 Val, 4 Vol
    QString text, sub;
    QColor color, subColor;
  };
  IndexQuoteModel falling;
  falling.change = -12345;
  falling.changePercent = -174;
  IndexQuoteModel rising;
  rising.lastPrice = 7'100'123;
  rising.prevPrice = 7'000'000;
  rising.value = 1'234'567'890;
  rising.frequency = 512'345;
  rising.change = 12000;
  rising.changePercent = 1690;
  IndexQuoteModel composite;
  composite.lastPrice = 7'186'186;
  composite.prevPrice = 7'200'000;
  const Row rows[] = {
      {"empty level", {}, 0, "0.00", "", neutral(), {}},
      {"empty change", {}, 1, "0.0", "(0.0%)", neutral(), neutral()},
      {"empty value", {}, 3, "0", "", neutral(), {}},
      {"falling change", falling, 1, "-12.345", "(-0.174%)", c.fall, c.fall},
      // The level travels in thousandths: scaled, as every index screen shows it.
      {"level above the close", rising, 0, "7,100.12", "", c.rise, {}},
      {"level rounded", composite, 0, "7,186.19", "", c.fall, {}},
      {"whole change", rising, 1, "12.0", "(1.69%)", c.rise, c.rise},
      {"value", rising, 3, "1,234,567,890", "", c.rise, {}},
      {"frequency is a count", rising, 2, "512,345", "", c.rise, {}},
  };
  for (const Row& r : rows) {
    const auto figures = StatusBarScreen::figures(r.quote);
    ASSERT_EQ(figures.size(), 5u);
    const IndexFigure& f = figures[size_t(r.figure)];
    EXPECT_EQ(f.text, r.text) << r.what;
    EXPECT_EQ(f.color, r.color) << r.what;
    EXPECT_EQ(f.sub, r.sub) << r.what;
    if (!r.sub.isEmpty()) {
      EXPECT_EQ(f.subColor, r.subColor) << r.what;
    }
  }
  const auto labels = StatusBarScreen::figures({});
  EXPECT_EQ((QStringList{labels[0].label, labels[1].label, labels[2].label, labels[3].label, labels[4].label}),
            (QStringList{"IHSG", "Chg (%)", "Freq", "Val", "Vol"}));
}

TEST(StatusBarController, TakesTheCompositeAndIgnoresListsWithoutIt) {
  resetTerminalState();
  auto& store = registry().emplace<HandleStreamDataController>();
  StatusBarController c(QStringLiteral("Status Bar.Primary"));
  c.onInit();
  IndexQuoteModel lq45;
  lq45.indexCode = "LQ45";
  lq45.lastPrice = 990'000;
  IndexQuoteModel composite;
  composite.indexCode = "COMPOSITE";
  composite.lastPrice = 7'100'123;
  store.listIndexQuote.set({lq45, composite});
  EXPECT_EQ(c.composite().lastPrice, 7'100'123);
  store.listIndexQuote.set({lq45});
  EXPECT_EQ(c.composite().lastPrice, 7'100'123);
  c.onClose();
  registry().reset();
}

class StatusBarScreenTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    provideShellPages();
  }
  // Started as the main window starts it: registered with the desk, no window.
  QString startStatusBar() {
    CusPage page = CusPage::copyFrom(*CusNavRoute::getCusPage(StatusBarController::kPageName));
    page.tagSuffix = CusPage::kPrimary;
    page.onInit();
    page.onActive();
    const QString tag = page.tag();
    terminal->desk().insertPage(tag, std::move(page));
    return tag;
  }
};

TEST_F(StatusBarScreenTest, HoldsTheCompositeWhileActiveAndShowsItLive) {
  const Keys before = heldKeys();
  const QString tag = startStatusBar();
  ASSERT_TRUE(holdsReturnTo(Keys{{"ID.COMPOSITE", 1}}));
  auto* controller = dynamic_cast<StatusBarController*>(findWindowController(tag));
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return controller->composite().lastPrice > 0; }));

  std::unique_ptr<StatusBarScreen> view(makeWindowView<StatusBarScreen>(tag));
  view->resize(1400, StatusBarScreen::kHeight);
  view->show();
  EXPECT_EQ(view->userShown(), "ANDI");
  EXPECT_EQ(view->hostShown(), terminal->exchange().hostPort());
  EXPECT_EQ(view->height(), StatusBarScreen::kHeight);

  // The connection going down deactivates it with the windows; coming up activates it again.
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"ID.COMPOSITE", 1}}));
  // Closing every window keeps it; closing it releases exactly its key.
  terminal->desk().deleteAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"ID.COMPOSITE", 1}}));
  view.reset();
  controller->onClose();
  EXPECT_TRUE(holdsReturnTo(before));
  controller->onClose();  // a second close releases nothing more
  LiveTerminal::spin(50);
  EXPECT_EQ(heldKeys(), before);
}

// The strip stays open for the whole session: a switch recolours the figures it
// shows at once, not at the next composite.
TEST_F(StatusBarScreenTest, TheFiguresTakeTheLightColoursAtASwitch) {
  AppTheme::install(true);
  const QString tag = startStatusBar();
  auto* controller = dynamic_cast<StatusBarController*>(findWindowController(tag));
  ASSERT_NE(controller, nullptr);
  std::unique_ptr<StatusBarScreen> view(makeWindowView<StatusBarScreen>(tag));
  IndexQuoteModel q;
  q.indexCode = "COMPOSITE";
  q.lastPrice = 7'100'000;
  q.prevPrice = 7'000'000;
  q.value = 1'234'567;
  controller->composite.set(q);
  const QColor darkRise = GlobalStyle::themeColors().rise;
  ASSERT_EQ(view->figuresShown().at(3).color, darkRise);  // "Val" is above 0
  view->tapThemeSwitch();
  ASSERT_NE(GlobalStyle::themeColors().rise, darkRise);
  const auto shown = view->figuresShown();
  const auto expected = StatusBarScreen::figures(controller->composite());
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].color, expected[i].color) << shown[i].label.toStdString();
    EXPECT_EQ(shown[i].subColor, expected[i].subColor) << shown[i].label.toStdString();
  }
  EXPECT_EQ(shown.at(3).color, GlobalStyle::themeColors().rise);
  view.reset();
  controller->onClose();
  AppTheme::uninstall();
}

TEST_F(StatusBarScreenTest, ThemeSwitchFlipsAndStoresTheTheme) {
  AppTheme::install(true);
  const QString tag = startStatusBar();
  std::unique_ptr<StatusBarScreen> view(makeWindowView<StatusBarScreen>(tag));
  EXPECT_EQ(view->themeShown(), "Dark Mode");
  view->tapThemeSwitch();
  EXPECT_FALSE(AppTheme::isDark());
  EXPECT_FALSE(LocalStorage::userPreferencesDB.isDarkTheme);
  EXPECT_EQ(view->themeShown(), "Light Mode");
  view->tapThemeSwitch();
  EXPECT_EQ(view->themeShown(), "Dark Mode");
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isDarkTheme);
  view.reset();
  AppTheme::uninstall();
}

// A figure that does not fit in the room the strip has is never shown cut:
// it is left out until the strip is scrolled to it, and no figure's box is
// narrower than its text.
TEST_F(StatusBarScreenTest, AFigureThatDoesNotFitIsNeverCutMidNumber) {
  AppTheme::install(true);
  const QString tag = startStatusBar();
  auto* controller = dynamic_cast<StatusBarController*>(findWindowController(tag));
  ASSERT_NE(controller, nullptr);
  std::unique_ptr<StatusBarScreen> view(makeWindowView<StatusBarScreen>(tag));
  IndexQuoteModel q;
  q.indexCode = "COMPOSITE";
  q.lastPrice = 7'186'186;
  q.prevPrice = 7'000'000;
  q.frequency = 1'234'567;
  q.value = 98'765'432'109'876;  // wider than the 120-pixel box
  q.volume = 49'523'123'456;
  controller->composite.set(q);
  const QStringList all{"IHSG", "Chg (%)", "Freq", "Val", "Vol"};
  view->resize(2400, StatusBarScreen::kHeight);
  view->show();
  spin(20);
  EXPECT_EQ(view->figuresInView(), all);
  // The width of a 1280-pixel window: the last figures do not fit beside the rest of the bar.
  view->resize(1280, StatusBarScreen::kHeight);
  spin(20);
  const QStringList narrow = view->figuresInView();
  EXPECT_LT(narrow.size(), all.size());
  EXPECT_EQ(narrow, all.mid(0, narrow.size()));  // whole figures from the left, none cut
  // Scrolled to its end, the last figure shows whole.
  auto* scroller = view->findChild<SideScroller*>();
  ASSERT_NE(scroller, nullptr);
  scroller->setOffset(scroller->maxOffset());
  spin(20);
  EXPECT_EQ(view->figuresInView().last(), "Vol");
  view.reset();
  controller->onClose();
  AppTheme::uninstall();
}

}  // namespace
}  // namespace tiller::test
