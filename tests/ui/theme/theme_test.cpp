/*
 * Checks the theme at three depths: the colours a theme holds, the styles GlobalStyle derives from
 * the theme in force, and what real widgets show. The theme is application-wide state, so tests
 * that need one install it through ThemeScope, whose destructor takes it away, and switch inside
 * that scope with AppTheme::setDark. Widgets are judged by their palette, size hint or painted
 * pixels, so a rule that is stored but never reaches the screen fails too.
 */
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "support/colour_contrast.h"
#include "ui/ui_events.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QMenu>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QWidgetAction>

#include <iostream>

#include <cmath>
#include <functional>

using namespace tiller;
using tiller::test::contrast;
using tiller::test::inkContrast;
using tiller::test::over;

namespace {

QRgb argb(const QColor& c) { return c.rgba(); }

// One line of the expected table. The name serves failure messages only; the match is made by
// position, so a row must stand at the same index as its role in ThemeColors::roles().
struct RoleRow {
  const char* role;
  QRgb dark;
  QRgb light;
};

// Every role, in order, as each theme gives it.
const RoleRow kRoles[ThemeColors::kRoleCount] = {
    {"panel", 0xFF1E232B, 0xFFECECEC},       {"canvas", 0xFF191D23, 0xFFDFE2E2},
    {"background", 0xFF17191E, 0xFFFFFFFF},  {"backgroundAlt", 0xFF191D23, 0xFFF0F0F0},
    {"inputBorder", 0x336C6C6C, 0x809E9E9E}, {"neutral", 0xFF626262, 0xFF626262},
    {"neutralSoft", 0xB3626262, 0xB3626262}, {"accent", 0xFF1D65AB, 0x801D65AB},
    {"textPrimary", 0xFFE5E7E8, 0xFF171B21}, {"textSecondary", 0xFF959595, 0xFF6C6C6C},
    {"popupBackground", 0xFF272727, 0xFFF0F0F0}, {"border", 0xFF181921, 0xFFDDE4E9},
    {"rise", 0xFF09895B, 0xFF417BD2},        {"fall", 0xFFD24241, 0xFFD24241},
    {"information", 0xFF417BD2, 0xFF417BD2}, {"unchanged", 0xFFA16A29, 0xFFA16A29},
    {"header", 0xFF1D2027, 0xFFD9DFEB},      {"card", 0xFF171A1F, 0xFFE3E6EC},
    {"surface", 0xFF14161A, 0xFFDDE1E8},     {"backdrop", 0xFF0F1014, 0xFFD1D7E3},
    {"inputFill", 0xFF12171A, 0xFFECEDF3},   {"shade", 0xFF242527, 0xFF9E9E9E},
    {"gradientEnd", 0xFF212121, 0xFFC9CCD3}, {"buy", 0xFFD24241, 0xFFD24241},
    {"sell", 0xFF09895B, 0xFF1F5CB8},
};

}  // namespace

TEST(ThemeColors, EveryRoleOfBothThemes) {
  const auto dark = ThemeColors::dark().roles();
  const auto light = ThemeColors::light().roles();
  ASSERT_EQ(dark.size(), size_t(ThemeColors::kRoleCount));
  ASSERT_EQ(light.size(), size_t(ThemeColors::kRoleCount));
  for (int i = 0; i < ThemeColors::kRoleCount; ++i) {
    EXPECT_EQ(argb(dark[size_t(i)]), kRoles[i].dark) << kRoles[i].role;
    EXPECT_EQ(argb(light[size_t(i)]), kRoles[i].light) << kRoles[i].role;
  }
}

// The percentage of 255 is rounded, not cut: 50 gives 127.5 and so 128, 5 gives 12.75 and so 13,
// 26 gives 66.3 and so 66. Cutting would give 127 and 12 for the first two.
TEST(ThemeColors, OpacityIsRoundedToTheNearestAlpha) {
  EXPECT_EQ(withOpacity(Qt::black, 50).alpha(), 128);
  EXPECT_EQ(withOpacity(Qt::black, 5).alpha(), 13);
  EXPECT_EQ(withOpacity(Qt::black, 26).alpha(), 66);  // 0x42
  EXPECT_EQ(withOpacity(Qt::black, 0).alpha(), 0);
  EXPECT_EQ(withOpacity(Qt::black, 100).alpha(), 255);
}

TEST(ThemeColors, WithoutAThemeTheDarkSetServes) {
  // Clears any theme still installed, so the lookups below run without one. The light set has
  // 0xFF417BD2 for rise, so falling back to the wrong set would show.
  AppTheme::uninstall();
  ASSERT_EQ(AppTheme::current(), nullptr);
  EXPECT_EQ(argb(GlobalStyle::themeColors().rise), 0xFF09895Bu);
  EXPECT_EQ(argb(GlobalStyle::themeColors().textPrimary), 0xFFE5E7E8u);
}

TEST(ThemeColors, LerpBlendsEveryRoleAndIgnoresAForeignExtension) {
  const ThemeColors dark = ThemeColors::dark(), light = ThemeColors::light();
  EXPECT_EQ(dark.lerp(light, 0), dark);
  EXPECT_EQ(dark.lerp(light, 1), light);
  // Channels are blended one by one and a half goes up: red (30 + 236) / 2 = 133 = 0x85, green (35
  // + 236) / 2 = 135.5 becomes 136 = 0x88, blue (43 + 236) / 2 = 139.5 becomes 140 = 0x8C. The
  // accent's alpha, 191.5, becomes 192.
  const ThemeColors half = dark.lerp(light, 0.5);
  // panel 0x1E232B -> 0xECECEC
  EXPECT_EQ(argb(half.panel), qRgba(0x85, 0x88, 0x8C, 0xFF));
  // accent: only the alpha moves (255 -> 128)
  EXPECT_EQ(half.accent.alpha(), 192);
  EXPECT_EQ(dark.lerp(ThemeGrid::dark(), 0.7), dark);
  EXPECT_EQ(ThemeGrid::dark().lerp(dark, 0.7).activeRow, ThemeGrid::dark().activeRow);
  const ThemeGrid g = ThemeGrid::dark().lerp(ThemeGrid::light(), 1);
  EXPECT_EQ(argb(g.text), 0xFF14171Cu);
  EXPECT_EQ(g.textStyle.weight, 500);
}

TEST(Theme, ExtensionsInOrderAndSchemesBothDark) {
  const Theme d = darkTheme(), l = lightTheme();
  for (const Theme* t : {&d, &l}) {
    ASSERT_EQ(t->extensions.size(), 3u);
    EXPECT_NE(dynamic_cast<const ThemeColors*>(t->extensions[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const ThemeTextStyles*>(t->extensions[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const ThemeGrid*>(t->extensions[2].get()), nullptr);
    // Both schemes report a dark brightness, the light theme's too, so this flag cannot tell which
    // theme is in force; AppTheme::isDark() can.
    EXPECT_TRUE(t->colorScheme.brightnessDark);
    EXPECT_EQ(t->fontFamily, "Inter");
    EXPECT_EQ(argb(t->primary), 0xFF1D65ABu);
  }
  EXPECT_EQ(argb(d.colorScheme.onSurface), 0xFFF0F0F0u);
  EXPECT_EQ(argb(l.colorScheme.onSurface), 0xFF171B21u);
  EXPECT_EQ(argb(d.colorScheme.surface), argb(l.colorScheme.surface));
  EXPECT_EQ(argb(d.pageBackground), 0xFF0F1014u);
  EXPECT_EQ(argb(l.pageBackground), 0xFFD1D7E3u);
}

TEST(GlobalStyle, CardDecorationAndBordersFollowTheTheme) {
  {
    test::ThemeScope dark(true);
    const BoxDecoration d = GlobalStyle::cardDecoration();
    EXPECT_EQ(argb(d.color), 0xFF171A1Fu);
    // The card's border has the value of a different role in each theme: header in the dark one,
    // border (0xFFDDE4E9) in the light one. The dark border role, 0xFF181921, would fail here.
    EXPECT_EQ(argb(d.border.color), 0xFF1D2027u);
    EXPECT_DOUBLE_EQ(d.border.width, 0.5);
    EXPECT_DOUBLE_EQ(d.radius, 4);
    EXPECT_EQ(argb(GlobalStyle::borderDefault(QColor(Qt::red)).color), argb(QColor(Qt::red)));
    AppTheme::setDark(false);
    const BoxDecoration l = GlobalStyle::cardDecoration();
    EXPECT_EQ(argb(l.color), 0xFFE3E6ECu);
    EXPECT_EQ(argb(l.border.color), 0xFFDDE4E9u);
    EXPECT_EQ(argb(GlobalStyle::borderDefault(QColor(Qt::red)).color), argb(QColor(Qt::red)));
    const BoxDecoration custom = GlobalStyle::cardDecoration(GlobalStyle::borderNone(), 8, QColor(Qt::blue));
    EXPECT_TRUE(custom.border.none);
    EXPECT_DOUBLE_EQ(custom.radius, 8);
    EXPECT_EQ(custom.color, QColor(Qt::blue));
  }
}

TEST(GlobalStyle, ABoxRepaintedInPartsLooksAsPaintedWhole) {
  // A card with rounded corners and a border, on a widget of its own.
  class Card : public QWidget {
   public:
    // The fill is translucent (alpha 200), so a pixel painted twice differs from one painted once;
    // an opaque fill would hide that.
    BoxDecoration box{QColor(30, 60, 90, 200), Border{QColor(200, 100, 50), 1, false}, 8};
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      box.paint(p, QRectF(rect()).adjusted(2, 2, -2, -2));
    }
  };
  Card card;
  card.resize(120, 60);
  // Renders one part at the place it has in the whole card: render() puts the region's top-left
  // corner at the given offset, so passing that same corner keeps the coordinates equal and both
  // images can be cropped alike.
  auto render = [&](const QRegion& part) {
    QImage img(card.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    card.render(&img, part.boundingRect().topLeft(), part);
    return img;
  };
  const QImage whole = render(QRegion(card.rect()));
  // The box starts at 2 and has a radius of 8, so its rounded corner ends at 10 and the part at
  // 11, 11 lies just past it.
  const struct {
    const char* what;
    QRect part;
  } parts[] = {
      {"inside", QRect(30, 20, 40, 15)},
      {"a corner", QRect(0, 0, 14, 14)},
      {"across the border", QRect(50, 0, 20, 30)},
      {"one pixel in from the corner radius", QRect(11, 11, 5, 5)},
  };
  for (const auto& c : parts) {
    QImage expected = whole.copy(c.part);
    EXPECT_EQ(render(QRegion(c.part)).copy(c.part), expected) << c.what;
  }
}

TEST(GlobalStyle, TextAndGridStylesReadTheThemeInForce) {
  test::ThemeScope dark(true);
  EXPECT_EQ(argb(*GlobalStyle::valueTextStyle().color), argb(withOpacity(QColor::fromRgba(0xFFE5E7E8), 70)));
  EXPECT_EQ(GlobalStyle::titleTextStyle().weight, 800);
  EXPECT_FALSE(GlobalStyle::buttonTextStyle().color.has_value());
  GridStyle g = GlobalStyle::gridStyle();
  EXPECT_EQ(argb(g.oddRow), argb(withOpacity(QColor::fromRgba(0xFF14161A), 20)));
  EXPECT_EQ(argb(g.cellBorder), argb(withOpacity(QColor::fromRgba(0xFF181921), 60)));
  EXPECT_EQ(g.rowHeight, 45);
  EXPECT_EQ(g.headerHeight, 32);
  AppTheme::setDark(false);
  // A GridStyle is a value filled when asked for: the copy taken under the dark theme keeps its
  // colours, so it is fetched again after the switch.
  g = GlobalStyle::gridStyle();
  EXPECT_EQ(argb(g.evenRow), argb(withOpacity(QColor::fromRgba(0xFFD9DFEB), 20)));
  EXPECT_EQ(argb(g.cellText.color.value()), 0xFF171B21u);
}

TEST(AppTheme, SwitchRecoloursExistingWidgetsAtOnce) {
  test::ThemeScope scope(true);
  QLabel label("x");
  EXPECT_EQ(argb(label.palette().color(QPalette::WindowText)), 0xFFE5E7E8u);
  EXPECT_EQ(argb(QApplication::palette().color(QPalette::Window)), 0xFF0F1014u);
  int notified = 0;
  auto sub = AppTheme::onChanged([&] { ++notified; });
  AppTheme::setDark(false);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(AppTheme::isDark());
  EXPECT_EQ(argb(label.palette().color(QPalette::WindowText)), 0xFF171B21u);
  EXPECT_EQ(argb(QApplication::palette().color(QPalette::Window)), 0xFFD1D7E3u);
  AppTheme::setDark(false);  // no change, no notice
  EXPECT_EQ(notified, 1);
}

// A switch polishes again only the widgets whose look a style sheet gives
// (fields, menus, scroll bars, tables...), not every widget: a sheet for the
// whole application would, and on a busy desk that held the terminal for
// seconds. Those widgets take the new theme's look, their own rules kept
// over it, also when their owner sets their own rules anew.
TEST(AppTheme, ASwitchRestylesOnlyTheWidgetsOfAKindAndKeepsTheirOwnRules) {
  // Counts style changes without swallowing them: the filter returns false, so the widget still
  // handles the event. The comparison adds 1 for a StyleChange and 0 otherwise.
  struct StyleChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::StyleChange;
      return false;
    }
  };
  test::ThemeScope scope(true);
  QWidget window;
  auto* label = new QLabel(QStringLiteral("x"), &window);
  auto* field = new QLineEdit(&window);
  auto* own = new QLineEdit(&window);
  own->setStyleSheet(QStringLiteral("QLineEdit { background-color: #123456; }"));
  window.resize(300, 100);
  field->setGeometry(0, 0, 150, 40);
  own->setGeometry(150, 0, 150, 40);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  // Reads the middle pixel of a fresh grab. The fields hold no text, so that pixel is fill; rgb()
  // gives it with alpha 0xFF, hence the leading FF in the expected numbers.
  const auto fill = [](QWidget* w) { return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2).rgb(); };
  EXPECT_EQ(fill(field), darkTheme().input.fill.rgb());
  EXPECT_EQ(fill(own), 0xFF123456u);

  // The filters go on after the window was shown and grabbed, so the first polishing is not
  // counted and the numbers belong to the switch alone.
  StyleChanges labelChanges, fieldChanges;
  label->installEventFilter(&labelChanges);
  field->installEventFilter(&fieldChanges);
  AppTheme::setDark(false);
  EXPECT_EQ(labelChanges.count, 0) << "a widget no sheet styles was polished again";
  EXPECT_GE(fieldChanges.count, 1);
  EXPECT_EQ(fill(field), lightTheme().input.fill.rgb());
  EXPECT_EQ(fill(own), 0xFF123456u);
  EXPECT_EQ(argb(label->palette().color(QPalette::WindowText)), 0xFF171B21u);
  // The owner's new rules stand over the theme's.
  own->setStyleSheet(QStringLiteral("QLineEdit { background-color: #654321; }"));
  EXPECT_EQ(fill(own), 0xFF654321u);
  // The theme's rules stand first in the widget's sheet and the owner's after them; between
  // selectors of equal weight the later rule wins. So #654321 beats the theme's fill, and the next
  // sheet, which names only a border, lets that fill show again.
  EXPECT_TRUE(own->styleSheet().startsWith(AppTheme::rulesOf(WidgetKind::Input, lightTheme())));
  own->setStyleSheet(QStringLiteral("QLineEdit { border: none; }"));
  EXPECT_EQ(fill(own), lightTheme().input.fill.rgb()) << "the theme's fill left with the owner's rules";
  label->removeEventFilter(&labelChanges);
  field->removeEventFilter(&fieldChanges);
}

// A widget that styles the scroll bars inside it (a table's thin bars in its
// own colour) does so also when it sets its sheet after they were first
// polished, and across a switch: as an application-wide sheet would allow.
TEST(AppTheme, AnAncestorsRulesForAKindStandOverTheThemesAlsoWhenSetLater) {
  test::ThemeScope scope(true);
  QWidget table;
  auto* bar = new QScrollBar(Qt::Vertical, &table);
  bar->setRange(0, 100);
  table.resize(100, 200);
  bar->setGeometry(80, 0, 20, 200);
  table.show();
  ASSERT_TRUE(test::waitUntil([&] { return table.isVisible(); }));
  // Taken while only the theme styles the bar. It must differ from 11, as asserted below, or a bar
  // that ignored the table's sheet would pass.
  const int themeWidth = bar->sizeHint().width();
  const auto own = [](int width) {
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: #ff0000; min-height: 24px; }")
        .arg(width);
  };
  ASSERT_NE(themeWidth, 11);
  table.setStyleSheet(own(11));
  EXPECT_EQ(bar->sizeHint().width(), 11);
  AppTheme::setDark(false);
  EXPECT_EQ(bar->sizeHint().width(), 11);
  table.setStyleSheet(own(13));
  EXPECT_EQ(bar->sizeHint().width(), 13);
  // Its rules gone, the theme's come back.
  table.setStyleSheet(QString());
  // A bar without a parent shows what the theme alone gives. It is never shown, so it is polished
  // by hand before its size hint is read.
  QScrollBar plain(Qt::Vertical);
  plain.ensurePolished();
  EXPECT_EQ(bar->sizeHint().width(), plain.sizeHint().width());
  EXPECT_NE(bar->sizeHint().width(), 13);
}

// The current row of a table must not hide the figure on it: every colour a
// figure can take keeps at least 3 : 1 against the highlight, in both themes,
// and the marker at the row's end stands out from it as much.
TEST(GridStyle, TheCurrentRowKeepsEveryFigureColourReadable) {
  struct Rule {
    const char* what;
    // A function, not a colour, because the table is filled before a theme is installed: a stored
    // colour would be the same in both rounds of the loop.
    std::function<QColor()> color;
  };
  const Rule rules[] = {
      {"up", [] { return ColorFormatters::compareToZero(1); }},
      {"down", [] { return ColorFormatters::compareToZero(-1); }},
      {"unchanged", [] { return ColorFormatters::compareToZero(0); }},
      {"no reference", [] { return ColorFormatters::Colorss(std::nullopt, 100); }},
      {"foreign broker", [] { return ColorFormatters::brokerId(1); }},
      {"plain cell", [] { return GlobalStyle::gridStyle().cellText.color.value(); }},
      {"information", [] { return GlobalStyle::themeColors().information; }},
  };
  for (const bool dark : {true, false}) {
    test::ThemeScope scope(dark);
    const GridStyle g = GlobalStyle::gridStyle();
    ASSERT_EQ(g.activeRow.alpha(), 255) << "an opaque highlight, whatever is under it";
    for (const Rule& r : rules) {
      // A translucent colour is laid over the highlight first, so the ratio is that of the colour
      // as seen. This counts on an opaque highlight, hence the assertion on its alpha.
      const QColor shown = over(r.color(), g.activeRow);
      EXPECT_GE(contrast(shown, g.activeRow), 3.0)
          << r.what << (dark ? " dark " : " light ") << shown.name().toStdString() << " on "
          << g.activeRow.name().toStdString();
    }
    EXPECT_GE(contrast(g.activeMarker, g.activeRow), 3.0) << (dark ? "dark" : "light");
    EXPECT_NE(g.activeRow, g.oddRow);
    EXPECT_NE(g.activeRow, g.evenRow);
  }
}

// A disabled menu entry (a page not built yet) reads dimmer than an enabled
// one in both themes, yet can still be read.
TEST(AppTheme, DisabledMenuEntriesAreToldApartInBothThemes) {
  for (const bool dark : {true, false}) {
    test::ThemeScope scope(dark);
    QMenu menu;
    // Both entries carry the same word, so a difference in contrast comes from their colour and
    // not from the shapes of the letters.
    QAction* enabled = menu.addAction(QStringLiteral("Quote"));
    QAction* disabled = menu.addAction(QStringLiteral("Quote"));
    disabled->setEnabled(false);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(test::waitUntil([&] { return menu.isVisible(); }));
    const QImage shot = menu.grab().toImage();
    const double on = inkContrast(shot, menu.actionGeometry(enabled));
    const double off = inkContrast(shot, menu.actionGeometry(disabled));
    EXPECT_GE(on, 4.5) << (dark ? "dark" : "light");
    // The enabled entry needs more than one and a half times the contrast of the disabled one:
    // with 4.5 for the first, the second must stay under 3.0. The check after it keeps the
    // disabled one from fading below 1.5.
    EXPECT_LT(off * 1.5, on) << (dark ? "dark " : "light ") << off << " against " << on;
    EXPECT_GE(off, 1.5) << (dark ? "dark" : "light");
    menu.close();
  }
}

// Tool tips take the theme's tip colours (the box as it stands over the
// page), also in a menu whose bar has a style sheet of its own, and the new
// theme's after a switch.
TEST(AppTheme, ToolTipsFollowTheTheme) {
  // Finds a visible tip by its class name, since QTipLabel is private to Qt and cannot be used as
  // a type here. The result is null when none appears in time, which check() reports.
  auto shownTip = [] {
    QWidget* tip = nullptr;
    test::waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
      return tip != nullptr;
    }, 10000);
    return tip;
  };
  // A failed assertion leaves only this lambda, so the test goes on with the next place and theme.
  auto check = [](QWidget* tip, const char* where) {
    ASSERT_NE(tip, nullptr) << where;
    const Theme& t = GlobalStyle::theme();
    const QColor want = over(t.toolTip.box, t.pageBackground);
    const QImage shot = tip->grab().toImage();
    const QColor box = shot.pixelColor(shot.width() / 2, 2);
    // The differences of the three channels are added up and may reach 6, for example 2 in each.
    EXPECT_LE(std::abs(box.red() - want.red()) + std::abs(box.green() - want.green()) + std::abs(box.blue() - want.blue()), 6)
        << where << (AppTheme::isDark() ? " dark " : " light ") << box.name().toStdString() << " for "
        << want.name().toStdString();
    // Starts at 1, the ratio of a colour to itself. The scan along the middle row keeps the
    // strongest contrast it meets, because smoothed letter edges are paler than the full ink.
    double ink = 1;
    for (int x = 0; x < shot.width(); ++x)
      ink = std::max(ink, contrast(shot.pixelColor(x, shot.height() / 2), box));
    EXPECT_GE(ink, 4.5) << where;
  };
  QWidget anchor;
  anchor.resize(100, 30);
  anchor.show();
  QMenuBar bar;
  bar.setStyleSheet(QStringLiteral("QMenuBar { background: transparent; } QMenuBar::item { color: #80ffffff; }"));
  QMenu* menu = bar.addMenu(QStringLiteral("Template"));
  auto* action = new QWidgetAction(menu);
  auto* button = new QPushButton(QStringLiteral("N"));
  button->setToolTip(QStringLiteral("New template"));
  action->setDefaultWidget(button);
  menu->addAction(action);
  // Declared after the widgets, so the theme arrives when they are already built and is taken away
  // before they are destroyed.
  test::ThemeScope scope(true);
  // The first round finds the scope's dark theme already set and switches nothing; the other two
  // go to light and back.
  for (const bool dark : {true, false, true}) {
    AppTheme::setDark(dark);
    QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)), QStringLiteral("backquote (`)"), &anchor);
    check(shownTip(), "plain");
    QToolTip::hideText();
    // Gives the hidden tip time to go, or the next shownTip() could pick up the old one.
    test::spin(50);
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &help);
    check(shownTip(), "in a menu");
    QToolTip::hideText();
    menu->close();
    test::spin(50);
  }
}
