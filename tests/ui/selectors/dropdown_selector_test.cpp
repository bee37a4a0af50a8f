/*
 * Drives drop-down selectors and menu choosers in a real window and checks what they show, report
 * and leave behind. The fixture builds a selector whose callbacks append to two logs, `chosen` and
 * `opened`; a test then opens the list, sends keys or clicks, and compares the logs, indices and
 * geometry with what it expects. Focus moves and some closings happen only when the event loop
 * turns, so tests spin or wait before relying on them. The menu choosers are built by their own
 * tests, but in the fixture's window, so one teardown serves both kinds.
 */
#include "support/qt_wait.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

using namespace tiller;
using test::KeyPhase;

namespace {

const QStringList kExpiry{"Day Order", "Session", "Fill And Kill", "Fill Or Kill"};
const QStringList kSeven{"A", "B", "C", "D", "E", "F", "G"};

class DropdownTest : public ::testing::Test {
 protected:
  void SetUp() override { AppTheme::install(true); }
  // The order matters: the widgets go first, then the loop runs their deferred deletes while the
  // theme is still installed, and only then is the theme removed. Resetting the window here also
  // destroys the selector while the logs its callbacks write to are alive; member destruction
  // would take the logs first, since `window` is declared before them.
  void TearDown() override {
    window.reset();
    test::spin(20);  // deferred deletes of closed lists
    AppTheme::uninstall();
  }

  // A second call replaces the window and so deletes the earlier selector, line edit and probe;
  // pointers kept from before then dangle. The logs and the press count are not cleared and run on
  // across calls.
  DropdownSelector* make(QStringList items, std::optional<int> index = std::nullopt,
                         std::optional<QString> value = std::nullopt) {
    window = std::make_unique<QWidget>();
    window->resize(400, 400);
    auto* col = new QVBoxLayout(window.get());
    DropdownSelector::Options o;
    o.items = std::move(items);
    o.selectedIndex = index;
    o.selectedValue = value;
    o.onChanged = [this](int i, const QString& t) { chosen.push_back({i, t}); };
    o.onOpenChanged = [this](bool open) { opened.push_back(open); };
    auto* s = new DropdownSelector(o);
    s->setFixedWidth(160);
    col->addWidget(s);
    other = new QLineEdit;
    col->addWidget(other);
    col->addStretch(1);
    probe = new test::PressProbe(&pressed);  // below where the list opens
    col->addWidget(probe);
    return s;
  }
  // Failure to activate the window is only an EXPECT, because gtest's ASSERT macros cannot be used
  // in a function that returns a value.
  DropdownSelector* openOn(QStringList items, int index = 0) {
    DropdownSelector* s = make(std::move(items), index);
    EXPECT_TRUE(test::showActive(*window));
    s->showOverlay();
    test::spin(10);  // the focused entry takes the focus after the frame
    return s;
  }

  std::unique_ptr<QWidget> window;
  QLineEdit* other = nullptr;
  test::PressProbe* probe = nullptr;
  int pressed = 0;
  std::vector<std::pair<int, QString>> chosen;
  std::vector<bool> opened;
};

}  // namespace

TEST_F(DropdownTest, TheChosenEntryFollowsValueThenIndexThenTheFirst) {
  struct Row {
    std::optional<int> index;
    std::optional<QString> value;
    int expected;
  };
  // A listed value beats the index: "Session" gives 1 although the index says 2. An unlisted
  // value, "Good Till", falls back to index 3. An index outside 0 to 3, such as 9 or -1, gives the
  // first entry.
  const Row rows[] = {{std::nullopt, std::nullopt, 0}, {2, std::nullopt, 2},   {2, "Session", 1},
                      {3, "Good Till", 3},             {9, std::nullopt, 0},   {-1, std::nullopt, 0}};
  for (const Row& r : rows) {
    DropdownSelector* s = make(kExpiry, r.index, r.value);
    EXPECT_EQ(s->selectedIndex(), r.expected);
    EXPECT_EQ(s->focusedIndex(), r.expected);
    EXPECT_EQ(s->selectedText(), kExpiry.at(r.expected));
  }
}

TEST_F(DropdownTest, AnEmptyListShowsDataEmptyAndDoesNotOpen) {
  DropdownSelector* s = make({});
  ASSERT_TRUE(test::showActive(*window));
  EXPECT_FALSE(s->isSelectorEnabled());
  EXPECT_NE(s->field()->findChild<QWidget*>(), nullptr);
  s->showOverlay();
  test::click(s->field());
  EXPECT_FALSE(s->isListOpen());
  EXPECT_TRUE(opened.empty());
  // Decided once: a later list does not enable it.
  DropdownSelector::Options o = s->options();
  o.items = kExpiry;
  s->rebuild(o);
  s->showOverlay();
  EXPECT_FALSE(s->isListOpen());
}

// An entry is 36 high and the box stops growing at four: seven entries make a list of 252 seen
// through a box of 144.
TEST_F(DropdownTest, TheListShowsAtMostFourEntriesUnderTheField) {
  for (auto [n, visible] : {std::pair{1, 36}, {3, 108}, {4, 144}, {7, 144}}) {
    DropdownSelector* s = openOn(kSeven.mid(0, n));
    EXPECT_EQ(s->visibleHeight(), visible);
    EXPECT_EQ(s->listHeight(), 36 * n);
    ASSERT_NE(s->listBox(), nullptr);
    const QRect box = s->listBox()->geometry();
    EXPECT_EQ(box.height(), visible);
    EXPECT_EQ(box.width(), s->fieldWidth());
    // The field is 32 high and the gap below it is 5.
    EXPECT_EQ(box.top(), s->mapTo(window.get(), QPoint(0, 0)).y() + 32 + 5);
  }
}

TEST_F(DropdownTest, ArrowKeysMoveTheMarkWithinTheListAndEnterChooses) {
  DropdownSelector* s = openOn(kSeven, 5);
  EXPECT_EQ(opened, std::vector<bool>{true});
  EXPECT_TRUE(test::key(Qt::Key_Down));
  EXPECT_EQ(s->focusedIndex(), 6);
  // The key is still held from the press above, so this is its auto-repeat, arriving with the mark
  // already on the last index, 6.
  test::key(Qt::Key_Down, KeyPhase::Repeat);  // the last entry keeps it
  EXPECT_EQ(s->focusedIndex(), 6);
  test::key(Qt::Key_Down, KeyPhase::Up);
  test::spin(10);
  // 252 - 144 = 108, the furthest the list can scroll, which brings the last four entries into
  // view.
  EXPECT_EQ(s->scrollOffset(), 36 * 7 - 144);
  // Six taps go from 6 to 0; the other two check that the mark does not wrap round.
  for (int i = 0; i < 8; ++i) test::tap(Qt::Key_Up);
  EXPECT_EQ(s->focusedIndex(), 0);  // the first entry keeps it
  test::tap(Qt::Key_Down, Qt::ControlModifier);
  test::tap(Qt::Key_Down, Qt::ShiftModifier);
  test::tap(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(s->focusedIndex(), 0);
  EXPECT_FALSE(test::key(Qt::Key_A));  // a letter with no arrow held goes on
  test::tap(Qt::Key_Down);
  test::tap(Qt::Key_Down);
  test::spin(10);
  // The mark moves at once but the focus follows only after the loop turns, so this is made sure
  // of before Return is sent.
  ASSERT_TRUE(s->entry(2)->hasFocus());
  test::tap(Qt::Key_Return);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], (std::pair<int, QString>{2, "C"}));
  EXPECT_EQ(s->selectedIndex(), 2);
  // Closing after a choice is waited for, whereas Escape is expected to close the list at once.
  ASSERT_TRUE(test::waitUntil([&] { return !s->isListOpen(); }));
  EXPECT_EQ(opened, (std::vector<bool>{true, false}));
}

TEST_F(DropdownTest, EscapeClosesOnItsKeyDownOnly) {
  DropdownSelector* s = openOn(kExpiry);
  test::key(Qt::Key_Escape, KeyPhase::Up);
  EXPECT_TRUE(s->isListOpen());
  EXPECT_TRUE(test::key(Qt::Key_Escape, KeyPhase::Down));
  EXPECT_FALSE(s->isListOpen());
  EXPECT_TRUE(chosen.empty());
  // The mark survives closing; opening does not move it back to the chosen entry.
  s->showOverlay();
  test::tap(Qt::Key_Down);
  s->hideOverlay();
  // `updateState` toggles: it opens the closed list here and closes it on the next call, which
  // gives the last true and false of the log below.
  s->updateState();
  EXPECT_TRUE(s->isListOpen());
  EXPECT_EQ(s->focusedIndex(), 1);
  EXPECT_EQ(s->selectedIndex(), 0);
  s->updateState();
  EXPECT_FALSE(s->isListOpen());
  EXPECT_EQ(opened, (std::vector<bool>{true, false, true, false, true, false}));
}

// The list goes where the window has room for it: under the field, else
// above it, else inside the window; a click at an entry's point chooses it.
TEST_F(DropdownTest, TheListOpensWhereTheWindowHasRoomForIt) {
  struct Row {
    const char* where;
    int windowHeight;
    int fieldTop;
    int boxTop;  // 144 high, 5 from the 32-high field
  };
  // With the field at 20 the list ends at 201, inside 400. At 330 it would end at 511, so it goes
  // above, at 181. At 60 in a window of 200 it would end at 241 below or start at -89 above, so it
  // rests on the bottom edge at 56 and overlaps the field.
  const Row rows[] = {
      {"room below", 400, 20, 20 + 32 + 5},
      {"room above only", 400, 330, 330 - 5 - 144},
      {"room neither way", 200, 60, 200 - 144},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    window = std::make_unique<QWidget>();
    window->setFixedSize(300, r.windowHeight);
    auto* col = new QVBoxLayout(window.get());
    col->setContentsMargins(0, r.fieldTop, 0, 0);
    DropdownSelector::Options o;
    o.items = kSeven;
    o.onChanged = [this](int i, const QString& t) { chosen.push_back({i, t}); };
    auto* s = new DropdownSelector(o);
    s->setFixedWidth(160);
    col->addWidget(s);
    col->addStretch(1);
    ASSERT_TRUE(test::showActive(*window));
    // The expected box positions hold only if the layout put the field exactly at the row's top
    // margin.
    ASSERT_EQ(s->mapTo(window.get(), QPoint(0, 0)).y(), r.fieldTop);
    test::click(window.get(), s->mapTo(window.get(), s->rect().center()));
    ASSERT_TRUE(s->isListOpen());
    const QRect box = s->listBox()->geometry();
    EXPECT_EQ(box.top(), r.boxTop);
    EXPECT_EQ(box.height(), 144);
    EXPECT_TRUE(window->rect().contains(box));
    FlatTileButton* third = s->entry(2);
    const QPoint at = third->mapTo(window.get(), third->rect().center());
    // `childAt` returns the deepest widget at the point, which may be a child of the entry, and
    // `isAncestorOf` does not count the entry itself, so both cases are accepted.
    EXPECT_TRUE(third->isAncestorOf(window->childAt(at)) || window->childAt(at) == third);
    chosen.clear();
    test::click(window.get(), at);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, QString>>{{2, "C"}}));
    EXPECT_TRUE(test::waitUntil([&] { return !s->isListOpen(); }));
  }
}

TEST_F(DropdownTest, APressOutsideTheListClosesItAndGoesNoFurther) {
  DropdownSelector* s = openOn(kExpiry);
  const QPoint at = probe->mapTo(window.get(), probe->rect().center());
  // The click goes to whatever lies topmost at the probe's centre, as a real press would, and not
  // to the probe directly; `pressed` staying 0 then shows that the press was swallowed.
  QWidget* top = window->childAt(at);
  ASSERT_NE(top, nullptr);
  test::click(top, top->mapFrom(window.get(), at));
  EXPECT_FALSE(s->isListOpen());
  EXPECT_EQ(pressed, 0);
}

// Counts are compared with a baseline taken before opening: an open list adds one handler, and
// both hiding it and deleting its selector must remove that handler at once.
TEST_F(DropdownTest, ASelectorClosedWhileOpenLeavesNoKeyHandlerBehind) {
  const size_t before = test::keyHandlers();
  DropdownSelector* s = openOn(kExpiry);
  EXPECT_EQ(test::keyHandlers(), before + 1);
  s->hideOverlay();
  EXPECT_EQ(test::keyHandlers(), before);
  s->showOverlay();
  EXPECT_EQ(test::keyHandlers(), before + 1);
  QPointer<QWidget> box = s->listBox();
  delete s;
  EXPECT_EQ(test::keyHandlers(), before);
  // The box outlives its selector until a later turn of the loop, so its end is waited for.
  ASSERT_TRUE(test::waitUntil([&] { return box.isNull(); }));
  // Nothing is expected of this key except that it does not reach the deleted selector.
  test::tap(Qt::Key_Down);
}

// An unknown list type gets the same boards as "ALL". Order counts as well as content, since a
// chooser may report a position in this list.
TEST(BoardLists, ListTypesOfferTheirBoards) {
  using B = BoardEnum;
  EXPECT_EQ(boardList("OnlyTN"), std::vector<B>{B::TN});
  EXPECT_EQ(boardList("OnlyRG"), std::vector<B>{B::RG});
  EXPECT_EQ(boardList("OnlyBoard"), (std::vector<B>{B::RG, B::TN, B::NG}));
  EXPECT_EQ(boardList("ALL"), (std::vector<B>{B::ALL, B::RG, B::TN, B::NG}));
  EXPECT_EQ(boardList("anything"), (std::vector<B>{B::ALL, B::RG, B::TN, B::NG}));
}

TEST_F(DropdownTest, BoardChipMenuReportsTheChosenCode) {
  window = std::make_unique<QWidget>();
  std::vector<int> codes;
  auto* chip = new BoardPopupMenuButton(1, [&](int c) { codes.push_back(c); }, "OnlyBoard", window.get());
  EXPECT_EQ(chip->chipText(), "TN");
  chip->setSelectedBoard(7);
  EXPECT_EQ(chip->chipText(), "");  // no board has that code
  ASSERT_TRUE(test::showActive(*window));
  // The menu is still up when this returns, so the test can trigger its entries directly.
  QMenu* menu = chip->button()->openMenu();
  ASSERT_NE(menu, nullptr);
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  actions[2]->trigger();
  EXPECT_EQ(codes, std::vector<int>{2});
  menu->close();
}

// "OnlyBoard" offers RG, TN and NG, so ALL falls back to position 0. From NG at 2, one Up and
// Return report 1 with "TN": the number is the position in the offered list, so the same board
// would be 2 under "ALL".
TEST_F(DropdownTest, BoardChooserWithTheSelectorsKeysStartsOnTheFirstBoardWhenItsBoardIsNotListed) {
  window = std::make_unique<QWidget>();
  std::vector<std::pair<int, QString>> got;
  std::vector<bool> open;
  auto* b = new BoardPopupMenuButton2(
      BoardEnum::ALL, "OnlyBoard", [&](int i, const QString& n) { got.push_back({i, n}); },
      [&](bool o) { open.push_back(o); }, window.get());
  EXPECT_EQ(b->selectedIndex(), 0);
  EXPECT_EQ(b->selectedText(), "RG");
  EXPECT_EQ(b->width(), 32);
  b->setSelectedBoard(BoardEnum::NG);
  EXPECT_EQ(b->selectedText(), "NG");
  ASSERT_TRUE(test::showActive(*window));
  b->updateState();
  test::spin(10);
  EXPECT_EQ(b->listBox()->width(), 32);
  test::tap(Qt::Key_Up);
  test::spin(10);
  test::tap(Qt::Key_Return);
  EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{1, "TN"}}));
  ASSERT_TRUE(test::waitUntil([&] { return !b->isListOpen(); }));
  EXPECT_EQ(open, (std::vector<bool>{true, false}));
}

// Given a valid index, the control reports a choice but keeps its text until `setSelectedIndex` is
// called. Given an index out of range, it starts on the first item and follows its own choices,
// even with a null callback.
TEST_F(DropdownTest, TextDropDownShowsItsIndexUntilTheOwnerChangesIt) {
  window = std::make_unique<QWidget>();
  std::vector<std::pair<int, QString>> got;
  auto* fixed = new DropdownMenuCustom(1, 32, {"All", "Open", "Executed"}, [&](int i, const QString& t) {
    got.push_back({i, t});
  }, window.get());
  EXPECT_EQ(fixed->shownText(), "Open");
  ASSERT_TRUE(test::showActive(*window));
  QMenu* menu = fixed->button()->openMenu();
  menu->actions()[2]->trigger();
  EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{2, "Executed"}}));
  EXPECT_EQ(fixed->shownText(), "Open");
  fixed->setSelectedIndex(2);
  EXPECT_EQ(fixed->shownText(), "Executed");

  auto* free = new DropdownMenuCustom(9, 32, {"All", "Open"}, nullptr, window.get());
  EXPECT_EQ(free->shownText(), "All");  // out of range: its own current text
  free->button()->openMenu()->actions()[1]->trigger();
  EXPECT_EQ(free->shownText(), "Open");

  // A disabled button yields no menu even though it has an item to show.
  PopUpMenuButtonCustom::Options o;
  o.enabled = false;
  o.items = {{1, "x"}};
  auto* off = new PopUpMenuButtonCustom(new QLabel("face"), o, window.get());
  EXPECT_EQ(off->openMenu(), nullptr);
}
