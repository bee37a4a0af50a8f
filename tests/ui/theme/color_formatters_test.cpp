/*
 * Checks which theme colour a number, a status code or a command code is shown in, and which arrow
 * stands beside a change. A table pairs calls with colour roles, and a role becomes a real colour
 * only while a test runs, after that test has set its theme. The same table therefore serves the
 * dark and the light theme. Because both sides of that comparison read the theme, two further
 * tests pin literal colour values, so a changed palette shows there.
 */
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tiller;

namespace {

// Names a place in the palette instead of a colour, so one row of the table holds in both themes.
// The names ending in a number are the same colours passed through withOpacity.
enum class Role { Rise, Fall, Unchanged, Information, Text, Text85, Text60, Unchanged50, Info50, Rise50, Clear };

// Reads the theme afresh on each call, so the theme must be set before this is asked.
QColor expected(Role r) {
  const ThemeColors c = GlobalStyle::themeColors();
  switch (r) {
    case Role::Rise: return c.rise;
    case Role::Fall: return c.fall;
    case Role::Unchanged: return c.unchanged;
    case Role::Information: return c.information;
    case Role::Text: return c.textPrimary;
    case Role::Text85: return withOpacity(c.textPrimary, 85);
    case Role::Text60: return withOpacity(c.textPrimary, 60);
    case Role::Unchanged50: return withOpacity(c.unchanged, 50);
    case Role::Info50: return withOpacity(c.information, 50);
    case Role::Rise50: return withOpacity(c.rise, 50);
    // All four channels are zero, and the test compares rgba(), so a see-through white would not
    // pass for this.
    case Role::Clear: return QColor(0, 0, 0, 0);
  }
  // Reached only by a value outside the enum. An invalid QColor reads as opaque black, so it
  // cannot pass for Clear.
  return {};
}

struct Case {
  const char* what;
  // A call kept for later, not its result: the table is built before any test sets a theme, so a
  // colour stored here would belong to the wrong one.
  std::function<QColor()> rule;
  Role role;
};

using CF = ColorFormatters;
// Stands for a missing argument in the table. The icon test below has a local of the same name
// that hides it.
constexpr auto none = std::nullopt;

// Neighbouring rules differ at their edges. compareWithEqual runs opposite to compareValue:
// (10,12) is Rise in one and Fall in the other. Colorss(0,5) is Text85 although 0 is below 5,
// while Colorss(-1,0) is still compared and gives Fall; nValColorBR is Text85 only when both are
// zero. INT64_MAX guards the width: cut to 32 bits it would be -1 and give Fall. An order status
// of -1 is Clear, an advance status of -1 is Text.
const std::vector<Case> kCases = {
    {"compareToZero(5)", [] { return CF::compareToZero(5); }, Role::Rise},
    {"compareToZero(-5)", [] { return CF::compareToZero(-5); }, Role::Fall},
    {"compareToZero(0)", [] { return CF::compareToZero(0); }, Role::Unchanged},
    {"compareToZero(max)", [] { return CF::compareToZero(INT64_MAX); }, Role::Rise},
    {"compareValue(12,10)", [] { return CF::compareValue(12, 10); }, Role::Rise},
    {"compareValue(10,12)", [] { return CF::compareValue(10, 12); }, Role::Fall},
    {"compareValue(7,7)", [] { return CF::compareValue(7, 7); }, Role::Unchanged},
    {"compareWithEqual(10,12)", [] { return CF::compareWithEqual(10, 12); }, Role::Rise},
    {"compareWithEqual(12,10)", [] { return CF::compareWithEqual(12, 10); }, Role::Fall},
    {"compareWithEqual(3,3)", [] { return CF::compareWithEqual(3, 3); }, Role::Unchanged},
    {"Colorss(0,5)", [] { return CF::Colorss(0, 5); }, Role::Text85},
    {"Colorss(5,none)", [] { return CF::Colorss(5, none); }, Role::Text85},
    {"Colorss(none,5)", [] { return CF::Colorss(none, 5); }, Role::Text85},
    {"Colorss(6,5)", [] { return CF::Colorss(6, 5); }, Role::Rise},
    {"Colorss(4,5)", [] { return CF::Colorss(4, 5); }, Role::Fall},
    {"Colorss(5,5)", [] { return CF::Colorss(5, 5); }, Role::Unchanged},
    {"Colorss(-1,0)", [] { return CF::Colorss(-1, 0); }, Role::Fall},
    {"nValColorBR(0,0)", [] { return CF::nValColorBR(0, 0); }, Role::Text85},
    {"nValColorBR(0,5)", [] { return CF::nValColorBR(0, 5); }, Role::Fall},
    {"nValColorBR(5,0)", [] { return CF::nValColorBR(5, 0); }, Role::Rise},
    {"nValColorBR(5,5)", [] { return CF::nValColorBR(5, 5); }, Role::Unchanged},
    {"colorCash(0)", [] { return CF::colorCash(0); }, Role::Text85},
    {"colorCash(-1)", [] { return CF::colorCash(-1); }, Role::Fall},
    {"colorCash(1)", [] { return CF::colorCash(1); }, Role::Rise},
    {"status 0 Rejected", [] { return CF::formatStatusOrder(0); }, Role::Text60},
    {"status 1 Open", [] { return CF::formatStatusOrder(1); }, Role::Text},
    {"status 2 Matched", [] { return CF::formatStatusOrder(2); }, Role::Rise},
    {"status 3 Amending", [] { return CF::formatStatusOrder(3); }, Role::Unchanged50},
    {"status 4 Withdrawing", [] { return CF::formatStatusOrder(4); }, Role::Info50},
    {"status 5 Withdrawn", [] { return CF::formatStatusOrder(5); }, Role::Fall},
    {"status 6 Amended", [] { return CF::formatStatusOrder(6); }, Role::Unchanged},
    {"status 7", [] { return CF::formatStatusOrder(7); }, Role::Clear},
    {"status -1", [] { return CF::formatStatusOrder(-1); }, Role::Clear},
    {"advance 0 Unsubscribe", [] { return CF::formatStatusAdvanceOrder(0); }, Role::Unchanged},
    {"advance 1 Open", [] { return CF::formatStatusAdvanceOrder(1); }, Role::Text},
    {"advance 2 Done", [] { return CF::formatStatusAdvanceOrder(2); }, Role::Rise50},
    {"advance 5 Withdrawn", [] { return CF::formatStatusAdvanceOrder(5); }, Role::Fall},
    {"advance -1 All", [] { return CF::formatStatusAdvanceOrder(-1); }, Role::Text},
    {"command none", [] { return CF::formatColorCommand(none); }, Role::Text},
    {"command 0 Buy Order", [] { return CF::formatColorCommand(0); }, Role::Fall},
    {"command 1 Sell Order", [] { return CF::formatColorCommand(1); }, Role::Rise},
    {"command 2 Margin Buy", [] { return CF::formatColorCommand(2); }, Role::Fall},
    {"command 3 Short Sell", [] { return CF::formatColorCommand(3); }, Role::Rise},
    {"command 4 Price Stab", [] { return CF::formatColorCommand(4); }, Role::Fall},
    {"brokerId 0", [] { return CF::brokerId(0); }, Role::Unchanged},
    {"brokerId 1", [] { return CF::brokerId(1); }, Role::Fall},
    {"brokerId 2", [] { return CF::brokerId(2); }, Role::Text},
    {"brokerId -3", [] { return CF::brokerId(-3); }, Role::Text},
};

}  // namespace

// The parameter is true for the dark theme and false for the light one.
class ColorRules : public ::testing::TestWithParam<bool> {};

// EXPECT rather than ASSERT lets one run report each wrong row, named by its text.
TEST_P(ColorRules, EveryRuleGivesItsRoleInTheTheme) {
  test::ThemeScope theme(GetParam());
  for (const Case& c : kCases) EXPECT_EQ(c.rule().rgba(), expected(c.role).rgba()) << c.what;
}

// The suffix puts the theme's name in the test's name, so a failure tells which theme broke.
INSTANTIATE_TEST_SUITE_P(BothThemes, ColorRules, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// 0xFF417BD2 is opaque with red 41, green 7B and blue D2, so blue leads. The switch to dark in
// mid-test shows that the rule follows the current theme and keeps no earlier colour.
TEST(ColorRules, LightRiseIsBlueSoMatchedAndSellShowBlue) {
  test::ThemeScope theme(false);
  EXPECT_EQ(ColorFormatters::formatStatusOrder(2).rgba(), 0xFF417BD2u);
  EXPECT_EQ(ColorFormatters::formatColorCommand(1).rgba(), 0xFF417BD2u);
  AppTheme::setDark(true);
  EXPECT_EQ(ColorFormatters::formatStatusOrder(2).rgba(), 0xFF09895Bu);
}

// The second argument is the arrow's size: 12 gives a footprint of 12 by 12. A change of zero
// gives an empty glyph that takes no room, whatever size was asked.
TEST(IconFormatters, ArrowsBesideAChange) {
  test::ThemeScope theme(true);
  const IconGlyph none = IconFormatters::compareToZero(0, 12);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.footprint(), QSizeF(0, 0));
  const IconGlyph up = IconFormatters::compareToZero(3, 12);
  EXPECT_EQ(up.kind, IconKind::ArrowUp);
  EXPECT_EQ(up.color.rgba(), 0xFF09895Bu);
  EXPECT_EQ(up.footprint(), QSizeF(12, 12));
  const IconGlyph down = IconFormatters::compareToZero(-3, 16);
  EXPECT_EQ(down.kind, IconKind::ArrowDown);
  EXPECT_EQ(down.color.rgba(), 0xFFD24241u);
}
