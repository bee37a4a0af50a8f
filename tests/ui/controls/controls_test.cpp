/*
 * Drives the small controls, cards, tool tips and item rows with synthetic clicks, pointer moves
 * and events, then reads back callbacks gathered in local counters and vectors, colours, sizes and
 * rendered pixels. Colours depend on the theme in force, so a ThemeScope stands before the
 * controls it is meant for; true selects the dark theme. Animated or delayed results are awaited
 * through the event loop instead of being read at once.
 */
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "support/colour_contrast.h"
#include "ui/controls/card_container.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/theme/global_style.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/app_style.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QToolTip>
#include <QTimer>

#include <memory>

using namespace tiller;

namespace {
// Reduces a colour to 8 bits per channel, so that it compares with a hex literal; QColor's own
// equality also looks at the colour model and at 16-bit channels.
QRgb argb(const QColor& c) { return c.rgba(); }
}  // namespace

TEST(AppButtons, DisabledButtonIgnoresTapsAndShowsNoTooltip) {
  test::ThemeScope theme(true);
  int taps = 0;
  std::unique_ptr<AppGenerateButton> b(AppButtons::solidDefaultButton(
      AppButtons::label("Save"), [&] { ++taps; }, 36, /*enable*/ false, false, "Saves the layout"));
  b->resize(100, 36);
  b->show();
  test::click(b.get());
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(b->toolTip().isEmpty());
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(QApplication::sendEvent(b.get(), &help));  // swallowed
  EXPECT_EQ(argb(b->currentFill()), 0xFF1C1E20u);
  EXPECT_EQ(argb(b->currentTint()), 0xFF1C1E20u);

  b->setEnable(true);
  test::click(b.get());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(b->toolTip(), "Saves the layout");
}

// Each row pairs a factory's button with the resting fill and the tint expected of it. The loop
// deletes the buttons itself; its checks are EXPECT, which carries on after a failure, so the
// delete is still reached.
TEST(AppButtons, FactoriesFillAndTintAsTheyShould) {
  test::ThemeScope theme(true);
  auto noop = [] {};
  struct Row {
    const char* name;
    AppGenerateButton* b;
    QRgb fill;
    QRgb tint;
  };
  const QRgb primary = 0xFF1D65AB, light15 = withOpacity(AppButtons::light(), 15).rgba();
  std::vector<Row> rows = {
      {"solidPrimary", AppButtons::solidPrimaryButton(new QLabel("a"), noop), primary, light15},
      {"solidDefault", AppButtons::solidDefaultButton(new QLabel("a"), noop), 0xFF1D2027,
       withOpacity(AppButtons::primary(), 10).rgba()},
      {"solidSuccess", AppButtons::solidSuccessButton(new QLabel("a"), noop), 0xFF09895B, light15},
      {"solidWarning", AppButtons::solidWarningButton(new QLabel("a"), noop), 0xFFA16A29, light15},
      {"hollowPrimary", AppButtons::hollowPrimaryButton(new QLabel("a"), noop),
       withOpacity(AppButtons::primary(), 10).rgba(), withOpacity(AppButtons::primary(), 10).rgba()},
      {"hollowFailed", AppButtons::hollowFailedButton("Cancel", noop), withOpacity(AppButtons::failure(), 10).rgba(),
       0xFFD24241},
      {"hollowWhite", AppButtons::hollowWhiteButton(new QLabel("a"), 30, noop),
       withOpacity(AppButtons::light(), 5).rgba(), withOpacity(AppButtons::light(), 10).rgba()},
      {"circle", AppButtons::circleButton(new QLabel("a"), noop), 0x00000000,
       withOpacity(AppButtons::primary(), 10).rgba()},
  };
  for (auto& r : rows) {
    EXPECT_EQ(argb(r.b->currentFill()), r.fill) << r.name;
    EXPECT_EQ(argb(r.b->currentTint()), r.tint) << r.name;
    EXPECT_TRUE(r.b->enable()) << r.name;
    // std::string makes this a comparison of text, not of pointers. Only the circle row is
    // circular, yet it reports the same radius of 4 as the others.
    EXPECT_EQ(r.b->circular(), std::string(r.name) == "circle") << r.name;
    EXPECT_DOUBLE_EQ(r.b->radius(), 4) << r.name;
    delete r.b;
  }
  std::unique_ptr<AppGenerateButton> white(AppButtons::hollowWhiteButton(new QLabel("a"), 30, noop, 80));
  ASSERT_TRUE(white->currentBorder().has_value());
  EXPECT_EQ(argb(white->currentBorder()->color), withOpacity(AppButtons::light(), 10).rgba());
  EXPECT_EQ(white->sizeHint(), QSize(80, 30));
  std::unique_ptr<AppGenerateButton> circle(AppButtons::circleButton(new QLabel("a"), noop, 30, QColor(Qt::red)));
  EXPECT_EQ(argb(circle->currentTint()), argb(QColor(Qt::red)));
}

TEST(AppButtons, DefaultButtonFollowsTheThemeSwitch) {
  test::ThemeScope theme(true);
  std::unique_ptr<AppGenerateButton> b(AppButtons::solidDefaultButton(new QLabel("a"), [] {}));
  EXPECT_EQ(argb(b->currentFill()), 0xFF1D2027u);
  // Switched under a living button: the same object has to give the light fill, so a colour fixed
  // at construction would fail here.
  AppTheme::setDark(false);
  EXPECT_EQ(argb(b->currentFill()), 0xFFD9DFEBu);
}

// A control inside a button or a tile takes its own click; a click on a
// plain part of the content (a label) is the button's.
TEST(AppButtons, AControlInsideAButtonOrATileTakesItsOwnClick) {
  test::ThemeScope theme(true);
  for (bool tile : {false, true}) {
    SCOPED_TRACE(tile ? "tile" : "button");
    int outer = 0, inner = 0;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    auto* label = new QLabel("GTC Order List");
    row->addWidget(label);
    auto* nested = AppButtons::circleButton(new QLabel("R"), [&] { ++inner; }, 24, std::nullopt, 24);
    row->addWidget(nested);
    std::unique_ptr<QAbstractButton> box;
    if (tile)
      box = std::make_unique<FlatTileButton>(content, [&] { ++outer; }, FlatTileButton::Options{.height = 36});
    else
      box = std::unique_ptr<QAbstractButton>(new AppGenerateButton(content, [&] { ++outer; }));
    box->resize(300, 36);
    box->show();
    // Lets pending show and layout events run, so that the nested button and the label have their
    // places before they are clicked.
    test::spin(5);
    test::click(nested);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    // A plain QLabel leaves mouse presses unhandled, so the click passes up to the box: outer goes
    // from 0 to 1 while inner stays at 1.
    test::click(label);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
  }
}

// "Reset Filter" and "Cancel" take the solid failure tint under the mouse,
// and their label turns light there: readable in both themes.
TEST(AppButtons, AFailedButtonsLabelStaysReadableUnderTheMouse) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::ThemeScope theme(dark);
    QWidget window;
    window.resize(300, 100);
    AppGenerateButton* b = AppButtons::hollowFailedButton("Reset Filter", [] {}, 32);
    b->setParent(&window);
    b->setGeometry(10, 10, 120, 32);
    window.show();
    test::spin(5);
    auto* label = b->child();
    const QRect text(label->mapTo(b, QPoint(0, 0)), label->size());
    const double atRest = test::inkContrast(b->grab().toImage(), text);
    test::mouse(b, QEvent::MouseMove, b->rect().center());
    ASSERT_TRUE(b->isTinted());
    EXPECT_EQ(argb(b->currentTint()), argb(AppButtons::failure()));
    EXPECT_GE(test::inkContrast(b->grab().toImage(), text), 3.0);
    // (250, 80) is outside the button, which covers x 10 to 129 and y 10 to 41. The tint must go,
    // and the contrast return to within 0.2 of its resting value.
    test::mouse(&window, QEvent::MouseMove, QPoint(250, 80));
    EXPECT_FALSE(b->isTinted());
    EXPECT_NEAR(test::inkContrast(b->grab().toImage(), text), atRest, 0.2);
  }
}

// A width of 0 leaves the limits at Qt's defaults, 0 and QWIDGETSIZE_MAX, and no colour given
// means the fill 0xFF1D65AB. A width of 120 pins both limits to 120 by 45, a height the caller
// does not pass.
TEST(ButtonAction, FixedSizeOnlyWithAWidth) {
  test::ThemeScope theme(true);
  ButtonAction natural([] {}, 0, std::nullopt, Qt::white, new QLabel("Go"));
  EXPECT_EQ(natural.minimumWidth(), 0);
  EXPECT_EQ(natural.maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(argb(natural.currentFill()), 0xFF1D65ABu);
  ButtonAction fixed([] {}, 120, QColor(Qt::darkGreen), Qt::white, new QLabel("Go"));
  EXPECT_EQ(fixed.minimumSize(), QSize(120, 45));
  EXPECT_EQ(fixed.maximumSize(), QSize(120, 45));
  EXPECT_EQ(fixed.currentFill(), QColor(Qt::darkGreen));
}

// One colour serves three parts at different strengths: 15 % for the fill, 10 % for the tint and
// 80 % for the label.
TEST(BasicButton, GhostButtonTintsByItsColour) {
  test::ThemeScope theme(true);
  int taps = 0;
  std::unique_ptr<AppGenerateButton> g(BasicButton::ghostButton(QColor(Qt::red), [&] { ++taps; }, "Buy"));
  EXPECT_EQ(argb(g->currentFill()), withOpacity(QColor(Qt::red), 15).rgba());
  EXPECT_EQ(argb(g->currentTint()), withOpacity(QColor(Qt::red), 10).rgba());
  auto* label = qobject_cast<QLabel*>(g->child());
  ASSERT_NE(label, nullptr);
  // The colour of the role the label really draws with inside the button.
  EXPECT_EQ(argb(label->palette().color(label->foregroundRole())), withOpacity(QColor(Qt::red), 80).rgba());
  g->resize(60, 24);
  g->show();
  test::click(g.get());
  EXPECT_EQ(taps, 1);

  // The box starts ticked, so two clicks report false, then true; a report of the initial state
  // would show up as a third entry.
  std::vector<bool> seen;
  std::unique_ptr<AppCheckBox> box(BasicButton::checkBox([&](bool v) { seen.push_back(v); }, true));
  EXPECT_TRUE(box->isChecked());
  box->resize(20, 20);
  box->show();
  test::click(box.get());
  test::click(box.get());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// A click on another tab calls the change handler first and the tap handler second, but the
// selection stays until the caller sets it. Three labels share two colours, which leaves tab 2 to
// the fallback.
TEST(SwitchButtonBar, SelectedTabCallsOnlyTheTapHandler) {
  test::ThemeScope theme(true);
  std::vector<std::string> calls;
  SwitchButtonBar bar({"Buy", "Sell", "Amend"}, {Qt::red, Qt::green}, 0,
                      [&](int i) { calls.push_back("change " + std::to_string(i)); },
                      [&](int i) { calls.push_back("tap " + std::to_string(i)); });
  bar.resize(300, 34);
  bar.show();
  test::click(&bar, bar.tabRect(0).center());
  EXPECT_EQ(calls, (std::vector<std::string>{"tap 0"}));
  calls.clear();
  test::click(&bar, bar.tabRect(1).center());
  EXPECT_EQ(calls, (std::vector<std::string>{"change 1", "tap 1"}));
  EXPECT_EQ(bar.selectedIndex(), 0);  // the caller moves it
  // Equal widths; the selected tab in its own colour at 60 %, the others in the header role.
  EXPECT_NEAR(bar.tabRect(0).width(), bar.tabRect(2).width(), 2);
  EXPECT_EQ(argb(bar.tabFill(0)), withOpacity(QColor(Qt::red), 60).rgba());
  EXPECT_EQ(argb(bar.tabFill(1)), 0xFF1D2027u);
  EXPECT_EQ(argb(bar.labelColor(0)), 0xFFE5E7E8u);
  bar.setSelectedIndex(2);  // no colour given for it: the primary colour
  EXPECT_EQ(argb(bar.tabFill(2)), withOpacity(QColor::fromRgba(0xFF1D65AB), 60).rgba());
}

// The callback and currentValue() carry the segment's key, not its position: segment 1 has key 20,
// segment 2 key 30. Unlike SwitchButtonBar, the control moves its own selection, so the value is
// 30 without help from the handler.
TEST(ReusableSegmentedControl, TappingTheSelectedSegmentReportsItAgain) {
  test::ThemeScope theme(true);
  std::vector<int> keys;
  ReusableSegmentedControl seg({{10, "1D"}, {20, "1W"}, {30, "1M"}}, 20, [&](int k) { keys.push_back(k); });
  seg.resize(seg.sizeHint());
  seg.show();
  EXPECT_EQ(seg.currentValue(), 20);
  test::click(&seg, seg.segmentRect(1).center());
  test::click(&seg, seg.segmentRect(2).center());
  EXPECT_EQ(keys, (std::vector<int>{20, 30}));
  EXPECT_EQ(seg.currentValue(), 30);
}

TEST(ExpansionCard, ReportsChangesAndColoursItsHeaderByState) {
  test::ThemeScope theme(true);
  std::vector<bool> changes;
  auto* child = new QLabel("inside");
  std::unique_ptr<ExpansionCard> card(
      expansionCard({child}, false, [&](bool v) { changes.push_back(v); }, "Details", nullptr, IconKind::Info));
  // Shown first, because isVisible() is false for the child of a hidden parent, and the checks
  // below would then say nothing about the card's state.
  card->show();
  EXPECT_FALSE(card->isExpanded());
  EXPECT_FALSE(child->isVisible());
  EXPECT_EQ(argb(card->headerColor()), 0xFFE5E7E8u);
  test::click(card->header());
  EXPECT_TRUE(card->isExpanded());
  EXPECT_TRUE(child->isVisible());
  EXPECT_EQ(argb(card->headerColor()), 0xFF1D65ABu);
  test::click(card->header());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(AnimatedRefreshIcon, OneRefreshPerRest) {
  test::ThemeScope theme(true);
  int refreshes = 0;
  AnimatedRefreshIcon icon([&] { ++refreshes; }, 20);
  EXPECT_EQ(icon.toolTip(), "Refresh");
  EXPECT_EQ(argb(icon.currentColor()), 0xFFE5E7E8u);
  icon.show();
  test::click(&icon);
  test::click(&icon);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(icon.isEnabledForTap());
  EXPECT_TRUE(icon.toolTip().isEmpty());
  EXPECT_EQ(argb(icon.currentColor()), 0xFFD24241u);
  // Finds the rest timer as a QTimer child of the icon, so the timer has to stay parented to it.
  // The interval check guards against having picked up another one.
  auto* rest = icon.findChild<QTimer*>();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->interval(), 3000);
  EXPECT_TRUE(rest->isActive());
  // start(1) replaces the 3000 ms interval and restarts the timer. Its own timeout still ends the
  // rest, so the icon takes its normal path without a three-second wait.
  rest->start(1);  // let the rest end now
  ASSERT_TRUE(test::waitUntil([&] { return icon.isEnabledForTap(); }));
  EXPECT_EQ(icon.toolTip(), "Refresh");
  test::click(&icon);
  EXPECT_EQ(refreshes, 2);
}

TEST(MarqueeWidget, HoldsStillUnderThePointer) {
  test::ThemeScope theme(true);
  MarqueeWidget m(new QLabel("BBCA 9,250  BBRI 4,560  TLKM 3,120"));
  m.resize(200, 20);
  EXPECT_TRUE(m.isRunning());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&m, &enter);
  EXPECT_FALSE(m.isRunning());
  // Read after the stop, so that 60 ms of event loop would show up any further movement.
  const QPoint held = m.child()->pos();
  test::spin(60);
  EXPECT_EQ(m.child()->pos(), held);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&m, &leave);
  EXPECT_TRUE(m.isRunning());
  // The child starts one child-width right of its place and ends one to the left.
  EXPECT_GT(held.x(), -m.child()->width());
  EXPECT_LE(held.x(), m.child()->width());
}

// targetColor() is the colour the theme asks for and changes with the switch; shownColor() may
// take time to reach it and is therefore awaited.
TEST(CardContainer, TakesTheCardRoleAndFollowsASwitch) {
  test::ThemeScope theme(true);
  CardContainer card(new QLabel("x"), {});
  EXPECT_EQ(argb(card.targetColor()), 0xFF171A1Fu);
  EXPECT_EQ(argb(card.shownColor()), 0xFF171A1Fu);
  EXPECT_EQ(argb(card.border().color), 0xFF1D2027u);
  EXPECT_DOUBLE_EQ(card.border().width, 1.0);
  EXPECT_EQ(argb(card.highlightColor()), withOpacity(QColor::fromRgba(0xFF1D65AB), 5).rgba());
  AppTheme::setDark(false);
  EXPECT_EQ(argb(card.targetColor()), 0xFFE3E6ECu);
  ASSERT_TRUE(test::waitUntil([&] { return card.shownColor() == card.targetColor(); }));

  CardContainer::Options blue;
  // A colour given in the options outranks the card role: the switch back to dark below leaves the
  // target blue.
  blue.color = QColor(Qt::blue);
  CardContainer fixed(new QLabel("x"), blue);
  AppTheme::setDark(true);
  EXPECT_EQ(fixed.targetColor(), QColor(Qt::blue));
}

// With onDoubleTap set, a single tap has to be held back until a second click can no longer turn
// it into a double. That is why the last click is awaited, while the card with onTap alone is
// checked at once.
TEST(CardContainer, SingleAndDoubleTaps) {
  test::ThemeScope theme(true);
  int taps = 0, doubles = 0;
  CardContainer::Options tapOnly;
  tapOnly.onTap = [&] { ++taps; };
  CardContainer plain(new QLabel("x"), tapOnly);
  plain.resize(100, 50);
  plain.show();
  test::click(&plain);
  EXPECT_EQ(taps, 1);

  taps = 0;
  CardContainer::Options tapAndDouble;
  tapAndDouble.onTap = [&] { ++taps; };
  tapAndDouble.onDoubleTap = [&] { ++doubles; };
  CardContainer both(new QLabel("x"), tapAndDouble);
  both.resize(100, 50);
  both.show();
  test::doubleClick(&both);
  // Outlasts the double-click interval by 100 ms, so that a held-back tap would have arrived
  // before taps is checked, and the next click does not count as part of the double.
  test::spin(QApplication::doubleClickInterval() + 100);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(taps, 0);
  test::click(&both);
  ASSERT_TRUE(test::waitUntil([&] { return taps == 1; }));
}

namespace {

// The control painted alone on a transparent image.
QImage renderAlone(QWidget& w) {
  QImage img(w.size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // DrawChildren alone leaves out DrawWindowBackground, which render() includes by default and
  // which would fill the transparent image behind the control.
  w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

}  // namespace

TEST(AppCheckBox, DrawsTheThemesMarkAndOutline) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::ThemeScope theme(dark);
    const Theme& t = GlobalStyle::theme();
    std::unique_ptr<AppCheckBox> box(BasicButton::checkBox(nullptr, true));
    box->resize(24, 24);
    // Ticked: the mark is drawn in the theme's check-mark colour.
    QImage img = renderAlone(*box);
    int markPixels = 0;
    const QColor mark = t.checkBox.check;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        // A pixel counts when each channel is less than 40 off, which admits smoothed edges: for a
        // mark channel of 200 that is 161 to 239. A match adds 1, a miss 0.
        markPixels += std::abs(c.red() - mark.red()) < 40 && std::abs(c.green() - mark.green()) < 40 &&
                      std::abs(c.blue() - mark.blue()) < 40;
      }
    EXPECT_GT(markPixels, 8);
    // Not ticked: only the outline, in the theme's side colour (a faint one in both themes).
    box->setChecked(false);
    img = renderAlone(*box);
    int outline = 0;
    // The most opaque pixel stands for the outline's colour, because rounding makes the channels
    // of barely covered pixels unreliable.
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        outline += c.alpha() > 0;
        if (c.alpha() > strongest.alpha()) strongest = c;
      }
    EXPECT_GT(outline, 20);
    // Strokes laid over each other would break this limit: a side alpha of 128 painted twice gives
    // about 192.
    EXPECT_LE(strongest.alpha(), t.checkBox.side.alpha());
    EXPECT_NEAR(strongest.red(), t.checkBox.side.red(), 12);
    EXPECT_NEAR(strongest.blue(), t.checkBox.side.blue(), 12);
  }
}

TEST(AppStyle, ToolTipsWaitAsTheThemeSaysAndStandTheirGapBelowTheControl) {
  {
    test::ThemeScope dark(true);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 600);
  }
  {
    test::ThemeScope light(false);  // the toolkit's own wait
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay),
              QProxyStyle().styleHint(QStyle::SH_ToolTip_WakeUpDelay));
  }
  test::ThemeScope dark(true);
  QWidget button;
  button.setToolTip("backquote (`)");
  button.setGeometry(200, 100, 120, 30);
  button.show();
  QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), button.mapToGlobal(QPoint(3, 3)));
  QApplication::sendEvent(&button, &help);
  QWidget* tip = nullptr;
  // Qt's tool-tip window is a private class, so it is found by class name among the top-level
  // widgets; a hidden one left over does not count.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  ASSERT_NE(tip, nullptr);
  const QRect control(button.mapToGlobal(QPoint(0, 0)), button.size());
  const QRect placed(tip->pos(), tip->frameGeometry().size());
  // QRect::bottom() is the last row inside the control, so +1 gives the first row below it and 10
  // is the gap. A control at y 100, 30 high, has bottom() 129 and its tip at 140.
  EXPECT_EQ(placed.top(), control.bottom() + 1 + 10);
  EXPECT_NEAR(placed.center().x(), control.center().x(), 1);
  QToolTip::hideText();

  // No room below: above the control; never off the screen's sides.
  const QRect screen(0, 0, 800, 600);
  // The control ends at 590, so below the gap the tip would reach 624, past the screen's 600. It
  // goes above instead, at y 536, and centred at x 20.
  EXPECT_EQ(toolTipPosition(QRect(10, 570, 100, 20), QSize(80, 24), 10, screen), QPoint(10 + 50 - 40, 570 - 10 - 24));
  // Centred on 780, a tip 80 wide would end at 820; it is shifted left to 720 so that it ends at
  // 800.
  EXPECT_EQ(toolTipPosition(QRect(760, 100, 40, 20), QSize(80, 24), 10, screen).x(), 720);
}

TEST(AppStyle, AnItemRowsPanelPaintsAsFusionDoesSelectedAlternateOrPlain) {
  // The plain panel is skipped without Fusion's work: it must still draw what Fusion draws.
  AppStyle app;
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  struct Case {
    const char* name;
    bool selected, alternate;
  };
  for (const Case& c : {Case{"plain", false, false}, Case{"selected", true, false}, Case{"alternate", false, true},
                        Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    QStyleOptionViewItem o;
    // The image is 44 by 16, so the row has a margin of 2 on each side, and paint outside the rect
    // would show up in the comparison.
    o.rect = QRect(2, 2, 40, 12);
    o.state = QStyle::State_Enabled | QStyle::State_Active;
    if (c.selected) o.state |= QStyle::State_Selected;
    if (c.alternate) o.features |= QStyleOptionViewItem::Alternate;
    o.palette.setColor(QPalette::Highlight, QColor(200, 40, 40));
    o.palette.setColor(QPalette::AlternateBase, QColor(40, 200, 40));
    auto paint = [&](const QStyle& style) {
      QImage img(44, 16, QImage::Format_ARGB32_Premultiplied);
      img.fill(QColor(10, 10, 60));
      QPainter p(&img);
      style.drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &p);
      return img;
    };
    const QImage ours = paint(app), theirs = paint(*fusion);
    EXPECT_EQ(ours, theirs);
    // Equality alone would also hold if both styles drew nothing, so a pixel inside the row is
    // checked too: alternate fills it with AlternateBase, plain leaves the background. The
    // selected cases rest on the comparison with Fusion.
    if (c.alternate && !c.selected) EXPECT_EQ(ours.pixelColor(20, 8), QColor(40, 200, 40));
    if (!c.alternate && !c.selected) EXPECT_EQ(ours.pixelColor(20, 8), QColor(10, 10, 60));
  }
}

TEST(AppStyle, OutlinedButtonsHaveTheirMinimumSizeOnlyInTheDarkTheme) {
  for (bool dark : {true, false}) {
    test::ThemeScope theme(dark);
    QPushButton b("OK");
    // Set before polishing, so that the style can find it then. ensurePolished() takes the place
    // of the first show, which this button never gets.
    b.setProperty("outlined", true);
    b.ensurePolished();
    // The minimum may come from the size hint or from an explicit minimum size, so the larger of
    // the two is taken in each dimension.
    const QSize hint = b.minimumSizeHint().expandedTo(b.minimumSize());
    if (dark) {
      EXPECT_GE(hint.width(), 100);
      EXPECT_GE(hint.height(), 40);
    } else {
      EXPECT_LT(hint.width(), 100);
      EXPECT_LT(hint.height(), 40);
    }
  }
}
