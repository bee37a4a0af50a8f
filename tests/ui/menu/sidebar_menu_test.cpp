// The favourites and their editing, kept in the preferences, and the two
// views of the menu: the grid of cards and the list beside its groups.
#include "core/store/local_storage.h"
#include "core/store/ordered_json.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/controls/card_container.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/grid_menu_widget.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/ui_events.h"
#include "ui/window/pointer.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Three groups; "Locked" has no screen.
class FakeMenu : public MenuModel {
 public:
  // The entries capture this, so the model has to outlive any entry taken from it; the fixtures
  // hold it in a shared_ptr for the whole test. The groups hold 3, 4 and 2 entries in this order,
  // and the pixel offsets in the list tests are worked out from those counts.
  std::vector<GroupMenu> menuData() const override {
    auto entry = [this](const char* name, bool available = true) {
      // Opening an entry only notes the window's title, so a test can tell which entries were
      // opened and in what order.
      MenuEntity e(QString::fromLatin1(name), [this](const ParameterWindow& p) { opened << p.title; });
      // An unavailable entry still has its callback. That nothing is recorded for "Locked"
      // therefore shows that the menu checks the flag.
      e.available = available;
      return e;
    };
    return {
        {"Account Info", {entry("Account Info"), entry("Settings"), entry("Locked", false)}},
        {"Stock", {entry("Quote"), entry("Stock Favorite"), entry("Running Trade"), entry("Stock Chart")}},
        {"Order", {entry("Order"), entry("Order List")}},
    };
  }
  // Mutable because menuData() is const, yet the callbacks it makes append here.
  mutable QStringList opened;
};

// Builds the vector type that mainMenu() and tempMainMenu() return; the preferences keep the same
// names as a QStringList.
std::vector<QString> names(std::initializer_list<const char*> l) {
  std::vector<QString> out;
  for (const char* n : l) out.emplace_back(QString::fromLatin1(n));
  return out;
}

class Favourites : public ::testing::Test {
 protected:
  // The preferences are global and outlive a test, so they are reset on both sides: favourites
  // saved by one test must not be found by the next.
  void SetUp() override { resetTerminalState(); }
  void TearDown() override { resetTerminalState(); }
  // Stands for one sign-in. Preferences a test wants to be found must be set before this call, and
  // calling it again on the same model acts as the next sign-in.
  std::unique_ptr<AppMenuController> start() {
    auto c = std::make_unique<AppMenuController>(model);
    c->onInit();
    return c;
  }
  // Gives the favourites that resolve to menu entries, whereas mainMenu() gives the stored names
  // as they are.
  static QStringList selectedNames(const AppMenuController& c) {
    QStringList out;
    for (const MenuEntity& e : c.selectedMenu()) out << e.name;
    return out;
  }
  std::shared_ptr<FakeMenu> model = std::make_shared<FakeMenu>();
};

TEST_F(Favourites, FirstStartTakesTheBuiltInFavouritesAndStoresThem) {
  auto c = start();
  EXPECT_EQ(c->mainMenu(), names({"Stock Favorite", "Running Trade"}));
  EXPECT_EQ(LocalStorage::userPreferencesDB.mainMenu, QStringList({"Stock Favorite", "Running Trade"}));
  EXPECT_EQ(selectedNames(*c), QStringList({"Stock Favorite", "Running Trade"}));
  EXPECT_FALSE(c->isGridMode());
}

TEST_F(Favourites, StoredFavouritesAndViewComeBack) {
  // "Gone Entry" is in no group: it stays among the stored names but yields no entry. The stored
  // order also wins over the menu's, so "Order" comes before "Quote" although its group is later.
  LocalStorage::userPreferencesDB.mainMenu = {"Order", "Gone Entry", "Quote"};
  LocalStorage::userPreferencesDB.isSidebarModeGrid = true;
  auto c = start();
  EXPECT_TRUE(c->isGridMode());
  EXPECT_EQ(c->mainMenu(), names({"Order", "Gone Entry", "Quote"}));
  EXPECT_EQ(selectedNames(*c), QStringList({"Order", "Quote"}));
}

TEST_F(Favourites, EditingNumbersTheChoicesAndSavingKeepsThem) {
  auto c = start();
  // Editing works on a copy of the favourites and switches to the grid, even though the stored
  // view is the list.
  c->openEditMode();
  EXPECT_TRUE(c->isGridMode());
  EXPECT_TRUE(c->isEditMode());
  EXPECT_EQ(c->tempMainMenu(), c->mainMenu());
  // Toggling appends a name that is absent and removes one that is present: the two built-in names
  // plus "Quote" make three, then taking out "Stock Favorite" leaves "Running Trade" first and
  // "Quote" second.
  c->toggleTempMenu("Quote");
  c->toggleTempMenu("Stock Favorite");  // out; the later ones move up
  EXPECT_EQ(c->tempMainMenu(), names({"Running Trade", "Quote"}));
  // Starts the copy again from the saved favourites without leaving edit mode.
  c->resetTempMainMenu();
  EXPECT_EQ(c->tempMainMenu(), names({"Stock Favorite", "Running Trade"}));
  EXPECT_TRUE(c->isEditMode());
  c->toggleTempMenu("Order");
  // Saving turns the copy into the favourites, stores them, empties the copy and ends editing.
  c->saveMainMenu();
  EXPECT_FALSE(c->isEditMode());
  EXPECT_FALSE(c->isGridMode());  // the stored view again
  EXPECT_TRUE(c->tempMainMenu().empty());
  EXPECT_EQ(selectedNames(*c), QStringList({"Stock Favorite", "Running Trade", "Order"}));
  EXPECT_EQ(LocalStorage::userPreferencesDB.mainMenu, QStringList({"Stock Favorite", "Running Trade", "Order"}));
}

TEST_F(Favourites, LeavingWithoutSavingKeepsTheOldFavouritesAndView) {
  auto c = start();
  c->openEditMode();
  c->toggleTempMenu("Order");
  c->closeEditMode();
  EXPECT_EQ(c->mainMenu(), names({"Stock Favorite", "Running Trade"}));
  EXPECT_FALSE(c->isGridMode());
  EXPECT_TRUE(c->tempMainMenu().empty());
}

TEST_F(Favourites, AnEmptiedBarStaysEmptyOnTheNextSignInAndAfterARestart) {
  {
    auto c = start();
    c->openEditMode();
    c->toggleTempMenu("Stock Favorite");
    c->toggleTempMenu("Running Trade");
    // An empty list that was saved has to be told apart from one never saved; otherwise the
    // built-in favourites would return at the next start.
    c->saveMainMenu();
    EXPECT_TRUE(c->selectedMenu().empty());
  }
  auto again = start();  // the next sign-in in this run
  EXPECT_TRUE(again->selectedMenu().empty());
  // After a restart: the stored text is read back.
  const auto stored = UserPreferencesModel::fromJson(LocalStorage::userPreferencesDB.toJson());
  ASSERT_TRUE(stored);
  // Going through the JSON form shows that the difference between emptied and never set survives
  // in the stored data, not just in memory.
  LocalStorage::userPreferencesDB = *stored;
  auto restarted = start();
  EXPECT_TRUE(restarted->selectedMenu().empty());
}

TEST_F(Favourites, TheViewToggleIsStored) {
  auto c = start();
  // The mode is read by calling it and written by assigning to it; the call below then puts it
  // into the preferences.
  c->isGridMode = !c->isGridMode();
  c->updateUserPreferences();
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isSidebarModeGrid);
}

// ------------------------------------------------------------------- the grid

class GridMenu : public Favourites {
 protected:
  // The base resets the preferences before the controller reads them, and the grid comes last
  // because it takes a raw pointer to the controller.
  void SetUp() override {
    Favourites::SetUp();
    controller = start();
    grid = std::make_unique<GridMenuWidget>(controller.get(), [this] { ++selected; });
    grid->resize(420, 700);
    grid->show();
    spin(5);
  }
  void TearDown() override {
    // The grid goes before the controller it points to, and the state is reset once both are gone.
    grid.reset();
    controller.reset();
    Favourites::TearDown();
  }
  void tap(const QString& name) {
    CardContainer* card = grid->card(name);
    // A failed ASSERT here leaves only tap(), not the test that called it; it keeps a missing card
    // from being clicked.
    ASSERT_NE(card, nullptr) << name;
    click(card);
  }
  std::unique_ptr<AppMenuController> controller;
  std::unique_ptr<GridMenuWidget> grid;
  int selected = 0;
};

TEST_F(GridMenu, ATapOutsideEditModeOpensTheEntryThenRunsOnSelected) {
  tap("Quote");
  EXPECT_EQ(model->opened, QStringList({"Quote"}));
  EXPECT_EQ(selected, 1);
  tap("Locked");  // no screen: nothing
  EXPECT_EQ(model->opened, QStringList({"Quote"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(grid->badgeOf("Stock Favorite"), 0);
}

TEST_F(GridMenu, InEditModeTapsChooseAndUnchooseWithNumberedBadges) {
  controller->openEditMode();
  // A badge is the entry's place in the edited copy counted from 1, and 0 means no badge.
  EXPECT_EQ(grid->badgeOf("Stock Favorite"), 1);
  EXPECT_EQ(grid->badgeOf("Running Trade"), 2);
  EXPECT_EQ(grid->badgeOf("Quote"), 0);
  // A border of 1.5 marks a chosen card. The exact comparison works because 1.5 has an exact
  // binary form.
  EXPECT_EQ(grid->card("Stock Favorite")->border().width, 1.5);
  tap("Quote");
  EXPECT_EQ(grid->badgeOf("Quote"), 3);
  tap("Stock Favorite");
  spin(5);
  EXPECT_EQ(grid->badgeOf("Stock Favorite"), 0);
  // With the first choice gone, the later ones move down by one: "Running Trade" from 2 to 1,
  // "Quote" from 3 to 2.
  EXPECT_EQ(grid->badgeOf("Running Trade"), 1);
  EXPECT_EQ(grid->badgeOf("Quote"), 2);
  EXPECT_TRUE(model->opened.isEmpty());
  EXPECT_EQ(selected, 0);
  controller->closeEditMode();
  EXPECT_EQ(grid->badgeOf("Running Trade"), 0);
  EXPECT_NE(grid->card("Running Trade")->border().width, 1.5);
}

TEST_F(GridMenu, SectionsFoldAndUnfold) {
  // Section 1 is "Stock", the group that holds "Quote".
  EXPECT_TRUE(grid->isSectionExpanded(1));
  click(grid->sectionHeader(1));
  EXPECT_FALSE(grid->isSectionExpanded(1));
  // isVisibleTo() asks about the card and its parents up to the grid, so a fold counts whatever
  // the state of the grid's own window.
  EXPECT_FALSE(grid->card("Quote")->isVisibleTo(grid.get()));
  controller->openEditMode();  // a redraw keeps the fold
  EXPECT_FALSE(grid->card("Quote")->isVisibleTo(grid.get()));
  click(grid->sectionHeader(1));
  EXPECT_TRUE(grid->card("Quote")->isVisibleTo(grid.get()));
}

// ------------------------------------------------------------------- the list

class ListMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    list = std::make_unique<SidebarScrollerMenu>(nullptr, model, nullptr, nullptr, [this] { ++selected; });
    // Low enough that the list has to scroll; the tests below depend on this height.
    list->resize(360, 200);
    list->show();
    spin(5);
  }
  void TearDown() override {
    list.reset();
    resetTerminalState();
  }
  std::shared_ptr<FakeMenu> model = std::make_shared<FakeMenu>();
  std::unique_ptr<SidebarScrollerMenu> list;
  int selected = 0;
};

TEST_F(ListMenu, PressingAGroupScrollsToItsSectionAndHighlightsIt) {
  // Two headers of 32 and the seven rows of 40 in the first two groups lie above "Order": 64 + 280
  // = 344.
  EXPECT_EQ(list->sectionOffset(2), 2 * 32 + 40 * (3 + 4));
  // The highlight moves at once while the scroll is animated, so the index is checked before and
  // after the scroll ends.
  list->selectGroup(1);
  EXPECT_EQ(list->selectedIndex(), 1);
  ASSERT_TRUE(waitUntil([&] { return !list->isScrolling(); }));
  // One header and three rows lie above "Stock": 32 + 120 = 152.
  EXPECT_EQ(list->list()->verticalScrollBar()->value(), 32 + 40 * 3);
  EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(ListMenu, TheScrollPositionChoosesTheGroupAndTheEndChoosesTheLast) {
  QScrollBar* bar = list->list()->verticalScrollBar();
  // 162 is ten past the top of "Stock" at 152 and well short of "Order" at 344.
  bar->setValue(32 + 40 * 3 + 10);
  EXPECT_EQ(list->selectedIndex(), 1);
  bar->setValue(0);
  EXPECT_EQ(list->selectedIndex(), 0);
  // The last section is shorter than the view: only the very end reaches it.
  bar->setValue(bar->maximum());
  // "Order" is 32 + 40 * 2 = 112 high, less than the view, so its top cannot be scrolled up to the
  // view's top. Choosing by offset alone would never reach the last group.
  EXPECT_LT(bar->maximum(), list->sectionOffset(2));
  EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(ListMenu, APressedGroupStaysHighlightedWhenItsSectionCannotReachTheTop) {
  // Tall enough that the list ends before "Stock" reaches the top.
  list->resize(360, 360);
  spin(5);
  QScrollBar* bar = list->list()->verticalScrollBar();
  // "Stock" and "Order" together take 2 * 32 + 40 * 6 = 304, less than the new height of 360. The
  // rest of the test means nothing unless this holds.
  ASSERT_LT(bar->maximum(), list->sectionOffset(1));
  QWidget* column = list->groupColumn();
  // The middle of the second button: past the first button and the one pixel between them, then
  // half a button down.
  const QPoint stock(SidebarScrollerMenu::kGroupColumnWidth / 2,
                     SidebarScrollerMenu::kGroupButtonHeight + 1 + SidebarScrollerMenu::kGroupButtonHeight / 2);
  Pointer().click(list.get(), column->mapTo(list.get(), stock));
  EXPECT_EQ(list->selectedIndex(), 1);
  ASSERT_TRUE(waitUntil([&] { return !list->isScrolling(); }));
  EXPECT_EQ(bar->value(), bar->maximum());
  // The scroll stopped at the very end, which by position would choose the last group. The pressed
  // group has to win over that.
  EXPECT_EQ(list->selectedIndex(), 1);
  // The user's own scrolling chooses by position again.
  bar->setValue(0);
  EXPECT_EQ(list->selectedIndex(), 0);
  bar->setValue(bar->maximum());
  // The same scroll position as after the press now gives the last group, because the bar was
  // moved and no group was pressed.
  EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(ListMenu, ARowOpensItsEntryThenRunsOnSelected) {
  QWidget* rows = list->entryList();
  // Rows are hit by their rectangle within the one list widget. "Settings" and "Locked" are the
  // second and third rows, near the top, so neither needs scrolling to first.
  click(rows, list->entryRect("Settings").center());
  EXPECT_EQ(model->opened, QStringList({"Settings"}));
  EXPECT_EQ(selected, 1);
  click(rows, list->entryRect("Locked").center());
  EXPECT_EQ(model->opened, QStringList({"Settings"}));
  EXPECT_EQ(selected, 1);
}

}  // namespace
}  // namespace tiller::test
