// The tool tips of the windows' controls, hovered with the mouse as a user
// rests it on them: in either theme the tip is that theme's box (as it
// stands over the page) with that theme's text, whatever style sheets the
// window and its bars carry.
#include "screens/market/market_pages.h"
#include "support/colour_contrast.h"
#include "support/screen_fixture.h"
#include "ui/theme/global_style.h"
#include "ui/ui_keys.h"

#include <QApplication>
#include <QImage>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tiller::test {
namespace {

int distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class ToolTips : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    provideMarketPages();
  }
  void TearDown() override {
    QToolTip::hideText();
    AppTheme::setDark(true);
    ScreenFixture::TearDown();
  }
  static QWidget* shownTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
  }
  // The control of the view that carries tip, on screen and enabled.
  static QWidget* carrying(QWidget* view, const QString& tip) {
    for (QWidget* w : view->findChildren<QWidget*>())
      if (w->toolTip() == tip && w->isVisible() && w->isEnabled()) return w;
    return nullptr;
  }
};

TEST_F(ToolTips, AHoveredControlsTipTakesTheThemesBoxAndText) {
  struct Case {
    const char* page;
    const char* tip;
  };
  const Case cases[] = {
      {"Stock Favorite", "backquote (`)"},  // the group selector
      {"Quote", "backquote (`)"},           // the title bar's stock card
      {"Running Trade", "backquote (`)"},   // the mode selector
      {"Running Trade", "P"},               // the pause button
  };
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  for (const bool dark : {true, false}) {
    AppTheme::setDark(dark);
    const Theme& t = GlobalStyle::theme();
    const QColor box = over(t.toolTip.box, t.pageBackground);
    for (const Case& c : cases) {
      const std::string where = std::string(c.page) + " \"" + c.tip + (dark ? "\" dark" : "\" light");
      const QString tag = openPage(c.page, {}, Layout::Desk, QRectF(0, 0, 764, 499));
      ASSERT_FALSE(tag.isEmpty()) << where;
      spin(30);
      QWidget* control = carrying(terminal->pageView(tag), QString::fromUtf8(c.tip));
      ASSERT_NE(control, nullptr) << where;
      // The pointer comes over the control in a few steps and rests there
      // (a control that changes under the hovering pointer gets the last).
      QWidget* top = control->window();
      harness::PointerDevice::moveTo(top, top->mapToGlobal(QPoint(1, 1)));
      for (const int x : {-4, -2, 0}) {
        harness::PointerDevice::move(control, control->rect().center() + QPoint(x, 0));
        spin(30);
      }
      ASSERT_TRUE(waitUntil([&] { return shownTip() && QToolTip::text() == c.tip; })) << where;
      const QImage shot = shownTip()->grab().toImage();
      ASSERT_FALSE(shot.isNull()) << where;
      const QColor fill = shot.pixelColor(shot.width() / 2, 2);
      EXPECT_LE(distance(fill, box), 6) << where << ": box " << fill.name().toStdString() << " not "
                                        << box.name().toStdString();
      // The text's ink reaches the theme's text colour.
      int nearest = 3 * 255;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) nearest = std::min(nearest, distance(shot.pixelColor(x, y), t.toolTip.text));
      EXPECT_LE(nearest, 24) << where << ": no ink of " << t.toolTip.text.name().toStdString();
      QToolTip::hideText();
      closePage(tag);
      spin(20);
    }
  }
}

}  // namespace
}  // namespace tiller::test
