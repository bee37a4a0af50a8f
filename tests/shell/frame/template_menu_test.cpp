// The menu bar's "Template" menu over the signed-in terminal's desk and its
// window layouts.
#include "core/model/parameter_window.h"
#include "core/service/template_controller.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/live_probe.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "support/system_keys.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class TemplateMenuTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    menu = std::make_unique<TemplateMenu>(&terminal->templates(), &terminal->desk());
  }
  void TearDown() override {
    menu.reset();
    ScreenFixture::TearDown();
  }
  static QStringList titles(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << a->text();
    return out;
  }

  // The stored layouts "Morning" and "Close", each with a probe window.
  TemplateController& twoLayouts() {
    TemplateController& t = terminal->templates();
    t.templates.clear();
    ParameterWindow probe(CusPage::kPrimary, "Live Probe", nullptr, 382, 250, 382, 499, 0, 0);
    t.templates.put("Morning", {probe});
    t.templates.put("Close", {probe});
    return t;
  }

  ScopedExtraPage live{CusPage(QStringLiteral("Live Probe"), std::nullopt, liveProbeFactory())};
  std::unique_ptr<TemplateMenu> menu;
};

TEST_F(TemplateMenuTest, HeaderAndButtonsFollowTheLayoutState) {
  TemplateController& t = terminal->templates();
  t.isLayoutChanged.set(false);
  t.defaultTemplate.set(t.currentTemplate());
  EXPECT_EQ(menu->nameShown(), t.currentTemplate());
  EXPECT_TRUE(menu->isDefaultBadgeShown());
  EXPECT_TRUE(menu->setDefaultButton()->isHidden());
  EXPECT_FALSE(menu->isChangedMarkShown());
  EXPECT_FALSE(menu->saveButton()->isEnabled());
  EXPECT_FALSE(menu->revertButton()->isEnabled());
  EXPECT_TRUE(menu->newButton()->isEnabled());

  // Three windows opened: the count follows the desk, and the changed layout
  // can be saved or reverted.
  for (const char* code : {"BBCA", "TLKM", "ASII"}) ASSERT_FALSE(openPage("Live Probe", {{"stockCode", code}}).isEmpty());
  EXPECT_TRUE(harness::LiveTerminal::waitUntil([&] { return menu->windowCountShown() == "3 widget"; }))
      << menu->windowCountShown().toStdString();
  t.isLayoutChanged.set(true);
  EXPECT_TRUE(menu->isChangedMarkShown());
  EXPECT_TRUE(menu->saveButton()->isEnabled());
  EXPECT_TRUE(menu->revertButton()->isEnabled());

  // Another default: "Set Default" instead of the badge.
  t.defaultTemplate.set("Morning");
  EXPECT_FALSE(menu->isDefaultBadgeShown());
  EXPECT_FALSE(menu->setDefaultButton()->isHidden());
}

TEST_F(TemplateMenuTest, SaveAndRevertLookDisabledWhileNothingChanged) {
  TemplateController& t = terminal->templates();
  t.isLayoutChanged.set(true);
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return menu->saveButton()->isVisible(); }));
  harness::LiveTerminal::spin(50);
  const QImage saveOn = menu->saveButton()->grab().toImage();
  const QImage revertOn = menu->revertButton()->grab().toImage();
  t.isLayoutChanged.set(false);
  harness::LiveTerminal::spin(50);
  EXPECT_FALSE(menu->saveButton()->isEnabled());
  EXPECT_FALSE(menu->revertButton()->isEnabled());
  // Greyed, their marks at half strength: not the look of the buttons that act.
  const QImage saveOff = menu->saveButton()->grab().toImage();
  const QImage revertOff = menu->revertButton()->grab().toImage();
  EXPECT_NE(saveOff, saveOn);
  EXPECT_NE(revertOff, revertOn);
  const QColor disabled = GlobalStyle::theme().disabled;
  const QPoint corner(3, menu->saveButton()->height() / 2);
  EXPECT_NE(saveOff.pixelColor(corner), saveOn.pixelColor(corner));
  EXPECT_EQ(menu->saveButton()->currentFill(), disabled);
  // Changed again, they look as before.
  t.isLayoutChanged.set(true);
  harness::LiveTerminal::spin(50);
  EXPECT_EQ(menu->saveButton()->grab().toImage(), saveOn);
  EXPECT_EQ(menu->revertButton()->grab().toImage(), revertOn);
  menu->close();
}

TEST_F(TemplateMenuTest, EveryStoredLayoutCanBeLoadedOrDeleted) {
  TemplateController& t = twoLayouts();
  ASSERT_EQ(titles(menu->selectMenu()), (QStringList{"Morning", "Close"}));
  for (QAction* a : menu->selectMenu()->actions()) {
    ASSERT_NE(a->menu(), nullptr);
    EXPECT_EQ(titles(a->menu()), (QStringList{"Load", "Delete"}));
  }
  // "Load" makes the layout the current one and opens its window.
  menu->selectMenu()->actions().front()->menu()->actions().front()->trigger();
  EXPECT_EQ(t.currentTemplate(), "Morning");
  EXPECT_EQ(menu->nameShown(), "Morning");
  EXPECT_TRUE(harness::LiveTerminal::waitUntil([&] { return terminal->desk().getListWindow().size() == 1; }));
}

// Each opening lists the layouts anew: the lists it made before go, the one
// whose "Load" ran included, so a menu opened all day holds one list a layout.
TEST_F(TemplateMenuTest, OpeningTheMenuAgainAndAgainKeepsOneListPerLayout) {
  TemplateController& t = twoLayouts();
  const auto lists = [&] { return menu->selectMenu()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(); };
  for (int round = 0; round < 4; ++round) {
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    systemKey(Qt::Key_Escape);
    spin(30);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(lists(), 2) << "round " << round;
  }
  menu->selectMenu()->actions().front()->menu()->actions().front()->trigger();
  spin(30);
  EXPECT_EQ(t.currentTemplate(), "Morning");
  EXPECT_EQ(lists(), 2);
  EXPECT_EQ(titles(menu->selectMenu()), (QStringList{"Morning", "Close"}));
}

// A layout name of any length: "Select template" stays about as wide as the
// menu it opens from, the name cut with "…"; the entry still loads it.
TEST_F(TemplateMenuTest, ALongLayoutNameIsCutInSelectTemplate) {
  TemplateController& t = terminal->templates();
  t.templates.clear();
  ParameterWindow probe(CusPage::kPrimary, "Live Probe", nullptr, 382, 250, 382, 499, 0, 0);
  const QString longName = QStringLiteral("Pagi hari sebelum pasar dibuka ").repeated(700).left(20000);
  t.templates.put(longName, {probe});
  t.templates.put("Close", {probe});
  QMenu* select = menu->selectMenu();
  for (int round = 0; round < 2; ++round) {
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return menu->isVisible(); }));
    click(menu.get(), menu->actionGeometry(select->menuAction()).center());
    ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return select->isVisible(); })) << "round " << round;
    EXPECT_LE(select->width(), 300) << "round " << round;
    const QStringList shown = titles(select);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("…"))) << shown[0].left(80).toStdString();
    EXPECT_TRUE(longName.startsWith(shown[0].chopped(1).trimmed()));
    EXPECT_EQ(shown[1], "Close");
    menu->close();
    ASSERT_TRUE(harness::LiveTerminal::waitUntil([&] { return !menu->isVisible() && !select->isVisible(); }));
  }
  select->actions().front()->menu()->actions().front()->trigger();  // "Load"
  EXPECT_EQ(t.currentTemplate(), longName);
}

}  // namespace
}  // namespace tiller::test
