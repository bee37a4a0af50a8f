// Colours that widgets take once (palettes, style sheets, fills handed to a
// child) taken again at a theme switch: the watcher itself, and the widgets of
// the kit that use it, built in the dark theme and switched to the light one.
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/formatter_cells.h"
#include "ui/notify/notification_dialog.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace tiller::test {
namespace {

QColor textOf(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// The background the widget's own rules give (after the theme's rules of its kind).
QColor sheetBackground(const QWidget* w) {
  const QString own = w->styleSheet().mid(AppTheme::themeRulesOf(w).size());
  const auto m = QRegularExpression(QStringLiteral("background-color:\\s*([^;]+);")).match(own);
  return m.hasMatch() ? QColor::fromString(m.captured(1).trimmed()) : QColor();
}

TEST(FollowTheme, RunsNowAtEverySwitchAndNoLongerThanItsOwner) {
  ThemeScope scope(true);
  int runs = 0;
  auto owner = std::make_unique<QObject>();
  followTheme(owner.get(), "k", [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  AppTheme::setDark(false);
  EXPECT_EQ(runs, 2);
  AppTheme::setDark(false);  // no switch, no run
  EXPECT_EQ(runs, 2);

  // The same key replaces the step; another key adds one.
  int other = 0, replaced = 0;
  followTheme(owner.get(), "k", [&] { ++replaced; });
  followTheme(owner.get(), "other", [&] { ++other; });
  AppTheme::setDark(true);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(other, 2);

  unfollowTheme(owner.get(), "other");
  EXPECT_FALSE(followsTheme(owner.get(), "other"));
  owner.reset();
  AppTheme::setDark(false);
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(other, 2);
}

// The desk moves a window into its canvas when it shows it; the application's
// style sheet then puts back the palette a widget had when first polished.
TEST(FollowTheme, ATextColourStaysTheThemesWhenItsWidgetIsPolishedAgain) {
  ThemeScope scope(false);
  QWidget before, desk;
  auto* window = new QWidget(&before);
  auto* label = new QLabel(QStringLiteral("Subject"), window);
  setTextColor(label, themed(&ThemeColors::textSecondary));
  before.show();
  desk.show();
  spin(10);
  const QColor light = GlobalStyle::themeColors().textSecondary;
  EXPECT_EQ(textOf(label), light);
  AppTheme::setDark(true);
  const QColor dark = GlobalStyle::themeColors().textSecondary;
  ASSERT_NE(dark, light);
  EXPECT_EQ(textOf(label), dark);
  window->setParent(&desk);
  window->show();
  spin(10);
  EXPECT_EQ(textOf(label), dark);
  // A style sheet of its own, set later, as well.
  window->setStyleSheet(QStringLiteral("QWidget { font-weight: 500; }"));
  spin(10);
  EXPECT_EQ(textOf(label), dark);
  AppTheme::setDark(false);
  EXPECT_EQ(textOf(label), light);
}

TEST(FollowTheme, AStepMayReplaceItselfDuringASwitch) {
  ThemeScope scope(true);
  QObject owner;
  int runs = 0;
  std::function<void()> step = [&] {
    ++runs;
    if (runs == 2) followTheme(&owner, "k", step);  // replaces the watcher that is running
  };
  followTheme(&owner, "k", step);
  AppTheme::setDark(false);
  EXPECT_EQ(runs, 3);  // the switch, then the replacement runs at once
  EXPECT_TRUE(followsTheme(&owner, "k"));
  AppTheme::setDark(true);
  EXPECT_EQ(runs, 4);
}

TEST(FollowTheme, AFullStrengthRoleKeepsItsOwnAlpha) {
  ThemeScope scope(false);
  EXPECT_EQ(themed(&ThemeColors::accent)(), GlobalStyle::themeColors().accent);
  EXPECT_EQ(themed(&ThemeColors::accent)().alpha(), 128);
  EXPECT_EQ(themed(&ThemeColors::rise, 50)(), withOpacity(GlobalStyle::themeColors().rise, 50));
  EXPECT_EQ(themed(&Theme::primary)(), GlobalStyle::theme().primary);
}

TEST(FollowTheme, AFixedTextColourSetLaterStopsTheThemedOne) {
  ThemeScope scope(true);
  QLabel label("x");
  setTextColor(&label, themed(&ThemeColors::textSecondary));
  EXPECT_EQ(textOf(&label), GlobalStyle::themeColors().textSecondary);
  setTextColor(&label, QColor(Qt::white));
  AppTheme::setDark(false);
  EXPECT_EQ(textOf(&label), QColor(Qt::white));
}

// Each widget built in the dark theme shows the light colours after a switch.
class FollowingWidgets : public ::testing::Test {
 protected:
  struct Row {
    const char* what;
    std::function<QWidget*()> build;                 // the top-level widget, deleted after the row
    std::function<QColor(QWidget*)> shown;           // the colour as the widget shows it
    std::function<QColor()> expected;                // the colour of the theme in force
  };

  void TearDown() override {
    spin(20);  // deferred deletes of closed lists and menus
    AppTheme::uninstall();
  }

  static QWidget* windowWith(QWidget* child) {
    auto* w = new QWidget;
    w->resize(400, 400);
    auto* col = new QVBoxLayout(w);
    col->addWidget(child);
    col->addStretch(1);
    w->show();
    spin(10);
    return w;
  }
};

TEST_F(FollowingWidgets, TakeTheLightColoursAfterASwitch) {
  const Row rows[] = {
      {"a button label in a role",
       [] { return AppButtons::label("x", themed(&ThemeColors::textSecondary)); }, textOf,
       [] { return GlobalStyle::themeColors().textSecondary; }},
      {"the notice's subtitle",
       [] { return new NotificationDialog({QStringLiteral("Title"), QStringLiteral("Subtitle")}); },
       [](QWidget* w) { return textOf(static_cast<NotificationDialog*>(w)->subtitleLabel()); },
       [] { return withOpacity(GlobalStyle::theme().bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary), 60); }},
      {"the sell button of the buy and sell menu",
       [] { return StringFormatterCells::showBuySellMenu(QPoint(10, 10), {}, {}); },
       [](QWidget* w) { return w->findChild<AppGenerateButton*>("Sell")->currentFill(); },
       [] { return GlobalStyle::themeColors().rise; }},
      {"the label of the buy and sell menu",
       [] { return StringFormatterCells::showBuySellMenu(QPoint(10, 10), {}, {}); },
       [](QWidget* w) { return textOf(w->findChild<AppGenerateButton*>("Sell")->findChild<QLabel*>()); },
       [] { return GlobalStyle::themeColors().textPrimary; }},
      {"an open pop-up menu",
       [] {
         PopUpMenuButtonCustom::Options o;
         o.items = {{QStringLiteral("A"), QStringLiteral("A"), 40}};
         auto* b = new PopUpMenuButtonCustom(new QLabel("face"), o);
         b->openMenu();
         return b;
       },
       [](QWidget* w) { return sheetBackground(static_cast<PopUpMenuButtonCustom*>(w)->menu()); },
       [] { return GlobalStyle::themeColors().panel; }},
      {"an open drop-down list",
       [] {
         DropdownSelector::Options o;
         o.items = {QStringLiteral("A"), QStringLiteral("B")};
         auto* s = new DropdownSelector(o);
         QWidget* w = windowWith(s);
         s->showOverlay();
         return w;
       },
       [](QWidget* w) { return sheetBackground(w->findChild<DropdownSelector*>()->listBox()); },
       [] { return GlobalStyle::themeColors().inputFill; }},
  };
  for (const Row& r : rows) {
    AppTheme::install(true);
    QPointer<QWidget> w = r.build();
    ASSERT_TRUE(w) << r.what;
    const QColor dark = r.expected();
    EXPECT_EQ(r.shown(w), dark) << r.what;
    AppTheme::setDark(false);
    ASSERT_NE(r.expected(), dark) << r.what << ": the same colour in both themes proves nothing";
    EXPECT_EQ(r.shown(w), r.expected()) << r.what;
    delete w.data();
    spin(5);
  }
}

}  // namespace
}  // namespace tiller::test
