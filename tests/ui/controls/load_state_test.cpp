/*
 * Checks that a load-state widget shows one of three things, a spinner, an error panel or its
 * content, as the state passed to setState asks, and that the error panel's button calls the
 * reload callback. The panel is also tested alone, for its width and the colour of its label.
 */
#include "ui/controls/app_buttons.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/progress_indicator.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>

using namespace tiller;

namespace {
// setState is given this type directly, so it has to work with any struct that has these three
// fields.
struct FakeState {  // the shape of StateUtils
  bool isLoading = false;
  bool isError = false;
  QString message;
};
}  // namespace

TEST(LoadStateWidget, SpinnerErrorPanelOrContent) {
  test::ThemeScope theme(true);
  int reloads = 0;
  auto* list = new QLabel("rows");
  LoadStateWidget w([&] { ++reloads; }, list);
  w.resize(800, 500);
  w.show();
  EXPECT_EQ(w.shown(), LoadStateWidget::Shown::Content);
  EXPECT_TRUE(list->isVisible());

  FakeState s;
  s.isLoading = true;
  w.setState(s);
  EXPECT_EQ(w.shown(), LoadStateWidget::Shown::Loading);
  EXPECT_TRUE(w.spinner()->isVisible());
  EXPECT_TRUE(w.spinner()->isSpinning());
  EXPECT_DOUBLE_EQ(w.spinner()->strokeWidth(), 4);
  EXPECT_FALSE(list->isVisible());

  s = {false, true, "Connection lost"};
  w.setState(s);
  EXPECT_EQ(w.shown(), LoadStateWidget::Shown::Error);
  EXPECT_EQ(w.errorPanel()->message(), "Connection lost");
  EXPECT_TRUE(w.errorPanel()->isVisible());
  EXPECT_EQ(w.errorPanel()->geometry().topLeft(), QPoint(12, 12));
  test::click(w.errorPanel()->reloadButton());
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(w.errorPanel()->reloadButton()->width(), 100);

  // Loading wins over an error flag left set.
  w.setState(true, true, "x");
  EXPECT_EQ(w.shown(), LoadStateWidget::Shown::Loading);
  w.setState(FakeState{});
  EXPECT_EQ(w.shown(), LoadStateWidget::Shown::Content);
}

TEST(CantLoadWidget, PanelIsHalfTheWidthWithinBounds) {
  // Half the width, held between 300 and 400: 500 gives 250, raised to 300; 700 gives 350; 1000
  // gives 500, lowered to 400.
  EXPECT_EQ(CantLoadWidget::panelWidthFor(500), 300);
  EXPECT_EQ(CantLoadWidget::panelWidthFor(700), 350);
  EXPECT_EQ(CantLoadWidget::panelWidthFor(1000), 400);
  EXPECT_EQ(CantLoadWidget::panelWidthFor(0), 300);
  test::ThemeScope theme(true);
  CantLoadWidget w("Timeout", [] {});
  w.resize(700, 400);
  w.show();
  EXPECT_EQ(w.panelRect().width(), 350);
  // A panel 350 wide centred in 700 covers columns 175 to 524, and QRect::center() rounds (175 +
  // 524) / 2 down to 349.
  EXPECT_EQ(w.panelRect().center().x(), 349);
}

TEST(CantLoadWidget, ReloadLabelStaysLightOnThePrimaryButtonInTheLightTheme) {
  test::ThemeScope theme(false);
  CantLoadWidget w("m", [] {});
  w.resize(600, 400);
  w.show();
  QLabel* reload = nullptr;
  // The label is found by its text, so the ASSERT below stops the test before a null pointer is
  // read if the wording changes.
  for (auto* l : w.findChildren<QLabel*>())
    if (l->text() == "Reload") reload = l;
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(reload->palette().color(reload->foregroundRole()).rgba(), AppButtons::light().rgba());
}
