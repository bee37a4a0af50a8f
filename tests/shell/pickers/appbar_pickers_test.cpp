/*
 * Drives the stock and index pickers of the app bar with clicks, key presses and direct calls,
 * against small master lists placed in LocalStorage. The fixture fills the lists, lends the
 * pickers a text controller and a focus node, and records what the callbacks report in changes,
 * notations and modes. A test plays the owner by calling rebuild() with altered Params; until then
 * a picker shows the user's own choice. The window must be destroyed before the objects its picker
 * borrows, which TearDown takes care of.
 */
#include "core/store/local_storage.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_marks.h"
#include "shell/pickers/stock_search.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/selectors/popup_menus.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace tiller;

namespace {

StockModel stock(const QString& code, const QString& name, const QString& instrument = "ORDI",
                 QStringList notation = {}) {
  StockModel s;
  s.code = code;
  s.name = name;
  s.instrument = instrument;
  s.specialNotify = notation;
  return s;
}

// A name from the server of 20,000 characters.
const QString kLongStockName = QStringLiteral("Perusahaan Terbuka Nusantara Tbk. ").repeated(607).left(20000);

// The master lists in memory, as the loader leaves them.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::install(true);
    ListStockModel stocks;
    // The map is optional and empty to begin with; it has to exist before the loop inserts into
    // it.
    stocks.stockMap.emplace();
    for (const StockModel& s :
         {stock("BBCA", "Bank Central Asia Tbk."), stock("BBRI", "Bank Rakyat Indonesia (Persero) Tbk."),
          stock("BCA", "Bakrie Capital Asia"), stock("ABBA", "Mahaka Media Tbk.", "ORDI", {"A", "B", "C"}),
          stock("WIIM", "Wismilak Inti Makmur Tbk.", "WARI_CALL"), stock("TLKM", "Telkom Indonesia (Persero) Tbk."),
          stock("LONG", kLongStockName)})
      stocks.stockMap->insert(*s.code, s);
    LocalStorage::stockListDB = stocks;
    ListIndexModel indices;
    indices.indexMap.emplace();
    // The code serves for the first two fields, and the third is left empty.
    for (const char* code : {"COMPOSITE", "LQ45", "IDX30", "JII"}) indices.indexMap->insert(code, {code, code, {}});
    LocalStorage::indexListDB = indices;
  }
  // The window goes first, while the lists, the theme, the text controller and the focus node its
  // picker uses are still there. The spin then lets events already posted run before the lists and
  // the theme are taken away.
  void TearDown() override {
    window.reset();
    test::spin(20);
    LocalStorage::stockListDB.reset();
    LocalStorage::indexListDB.reset();
    AppTheme::uninstall();
  }

  // Builds a new window around a new picker and shows it. A second call in the same test destroys
  // the first window, so a picker pointer returned earlier must not be used after it.
  AppbarSearchStock* stockPicker(const QString& code, const QString& board,
                                 std::optional<QString> listType = std::nullopt) {
    window = std::make_unique<QWidget>();
    window->resize(420, 360);
    auto* col = new QVBoxLayout(window.get());
    AppbarSearchStock::Params p;
    p.controller = &controller;
    p.focusNode = &focus;
    p.code = code;
    p.board = board;
    p.boardListType = listType;
    p.onChanged = [this](const StockModel& s, const QString& b) { changes.push_back({s.code.value_or(""), b}); };
    p.onTapNotation = [this](const StockModel& s) { notations << s.code.value_or(""); };
    // As an owner would, moves the focus to the field when search begins; the tests that type wait
    // for that focus.
    p.onSearchChanged = [this](bool on) {
      modes.push_back(on);
      if (on) focus.requestFocus();
    };
    // Kept so that a test can copy it, change one value and rebuild. It still holds the values of
    // the start, not what the user has chosen since.
    params = p;
    auto* picker = new AppbarSearchStock(p);
    col->addWidget(picker);
    col->addStretch(1);
    EXPECT_TRUE(test::showActive(*window));
    return picker;
  }

  // Declared ahead of window: members are destroyed in reverse order, so a window still alive
  // would go before the controller and the focus node.
  TextController controller;
  FocusNode focus;
  std::unique_ptr<QWidget> window;
  AppbarSearchStock::Params params;
  std::vector<std::pair<QString, QString>> changes;
  QStringList notations;
  // One entry for each change of search mode the picker reports, true on entering and false on
  // leaving.
  std::vector<bool> modes;
};

}  // namespace

TEST_F(PickerTest, StockSearchFindsCodesAndNamesAndHighlightsTheExactCode) {
  auto codes = [](const std::vector<StockModel>& v) {
    QStringList out;
    for (const StockModel& s : v) out << s.code.value_or("");
    return out;
  };
  const auto found = StockSearchWidget::search("bca");
  // "bca" is found anywhere in a code and in either case, so BBCA matches too. The position is 1
  // because only the second hit equals the query as a whole.
  EXPECT_EQ(codes(found), (QStringList{"BBCA", "BCA"}));
  EXPECT_EQ(StockSearchWidget::position(found, "bca"), 1);
  const auto byName = StockSearchWidget::search("persero");
  EXPECT_EQ(codes(byName), (QStringList{"BBRI", "TLKM"}));
  // Both hits come from the name and neither code equals the query, hence -1: nothing to
  // highlight.
  EXPECT_EQ(StockSearchWidget::position(byName, "persero"), -1);
  // An empty query finds nothing rather than the whole list.
  EXPECT_TRUE(StockSearchWidget::search("").empty());
  LocalStorage::stockListDB.reset();
  EXPECT_TRUE(StockSearchWidget::search("bca").empty());  // not loaded yet

  EXPECT_EQ(IndexSearchWidget::search("idx").size(), 1u);
  EXPECT_TRUE(IndexSearchWidget::search("Indonesia").empty());  // codes only
  EXPECT_EQ(IndexSearchWidget::position(IndexSearchWidget::search("lq45"), "lq45"), 0);
}

TEST_F(PickerTest, MarksJoinTheNotationAndNameTheCallAuction) {
  EXPECT_EQ(stockMarks(stock("ABBA", "", "ORDI", {"A", "B"})), QStringList{"A.B"});
  EXPECT_EQ(stockMarks(stock("WIIM", "", "XX_WARI_CALL")), QStringList{"X_CALL"});
  // The notation letters are joined into one mark and the call auction follows as a second mark of
  // its own.
  EXPECT_EQ(stockMarks(stock("WIIM", "", "WATCH_CALL", {"E"})), (QStringList{"E", "X_CALL"}));
  EXPECT_EQ(stockMarks(stock("BBCA", "")), QStringList{});
}

TEST_F(PickerTest, TheCardShowsTheStockItsMarksAndTheBoard) {
  AppbarSearchStock* picker = stockPicker("ABBA", "TN");
  EXPECT_EQ(picker->height(), 36);
  EXPECT_EQ(picker->shownCode(), "ABBA");
  EXPECT_EQ(picker->shownName(), "Mahaka Media Tbk.");
  EXPECT_EQ(picker->shownMarks(), QStringList{"A.B.C"});
  EXPECT_TRUE(picker->notationButton()->isVisible());
  EXPECT_EQ(picker->boardButton()->chipText(), "TN");
  EXPECT_EQ(picker->card()->toolTip(), "backquote (`)");
  EXPECT_EQ(picker->card()->targetColor(), ThemeColors::dark().inputFill);
  // No rebuild follows, so the card has to pick up the new colours by itself.
  AppTheme::setDark(false);  // the card follows the theme
  EXPECT_EQ(picker->card()->targetColor(), ThemeColors::light().inputFill);
  AppTheme::setDark(true);
  test::click(picker->notationButton());
  EXPECT_EQ(notations, QStringList{"ABBA"});

  // The lambda is called on the spot and yields a changed copy, so params keeps ABBA and TN for
  // the rebuild further down.
  picker->rebuild([&] {
    auto p = params;
    p.code = "BBCA";
    p.board = "XX";  // no board of that name: RG
    return p;
  }());
  // BBCA has no notation, so the list of marks is empty and the button that shows them is hidden.
  EXPECT_EQ(picker->shownMarks(), QStringList{});
  EXPECT_FALSE(picker->notationButton()->isVisible());
  EXPECT_EQ(picker->boardButton()->chipText(), "RG");

  picker->rebuild([&] {
    auto p = params;
    p.code = "NOPE";
    return p;
  }());
  // An unknown code shows as blank; neither the raw code nor the stock shown before remains.
  EXPECT_EQ(picker->shownCode(), "");
  EXPECT_EQ(picker->shownName(), "");
}

// A name too long for the card ends with "…" where it can be read: before
// the fade under the notation mark and the board chooser, never under them.
TEST_F(PickerTest, ALongNameEndsWithAnEllipsisBeforeTheBoard) {
  for (const char* board : {"RG", "TN"}) {
    AppbarSearchStock* picker = stockPicker("LONG", board);
    test::spin(20);
    ElidedLabel* name = nullptr;
    for (auto* label : picker->findChildren<ElidedLabel*>())
      if (label->text() == kLongStockName) name = label;
    ASSERT_NE(name, nullptr);
    const QString shown = name->shownText();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    // The last character is the ellipsis. The space before it, if the cut left one, is trimmed,
    // and the rest must be the true start of the name.
    EXPECT_TRUE(kLongStockName.startsWith(shown.chopped(1).trimmed()));
    const QWidget* end = picker->boardButton()->parentWidget();  // the fade, the mark and the board
    ASSERT_TRUE(end->isVisible());
    // Works out where the drawn text ends: the width of the shortened text, moved into the card's
    // coordinates. The font here has to match the label's own, or the measured width would be
    // wrong.
    const int drawnTo =
        name->mapTo(picker->card(), QPoint(QFontMetrics(TextStyle{std::nullopt, 9, 400}.font()).horizontalAdvance(shown), 0)).x();
    EXPECT_LE(drawnTo, end->geometry().left()) << board;
    // Without this a lone "…" would pass the checks above.
    EXPECT_GT(shown.size(), 10) << "the name has room for more than its start";
  }
}

TEST_F(PickerTest, BoardAndStockChoicesAreReportedUntilTheOwnerSaysOtherwise) {
  AppbarSearchStock* picker = stockPicker("BBCA", "RG");
  picker->chooseBoard(1);
  EXPECT_EQ(changes, (std::vector<std::pair<QString, QString>>{{"BBCA", "TN"}}));
  // The chip changes at once, before any owner has rebuilt the picker.
  EXPECT_EQ(picker->boardButton()->chipText(), "TN");

  test::click(picker->card());
  test::spin(10);
  EXPECT_TRUE(picker->isSearch());
  EXPECT_EQ(modes, std::vector<bool>{true});
  EXPECT_EQ(controller.selectedText(), "BBCA");  // typing replaces the code
  QLineEdit* field = picker->searchField()->lineEdit();
  ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
  // The selected "BBCA" is replaced, so the text is just "t"; with no selection it would have been
  // added to the code.
  field->insert("t");
  EXPECT_EQ(controller.text(), "t");
  field->insert("lkm");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  test::tap(Qt::Key_Return);
  // The text is now "tlkm", which matches a code exactly, so Return picks TLKM. The board chosen
  // before, TN, stays and is reported with it.
  EXPECT_EQ(changes.back(), (std::pair<QString, QString>{"TLKM", "TN"}));
  EXPECT_EQ(controller.text(), "TLKM");
  EXPECT_FALSE(picker->isSearch());
  EXPECT_EQ(modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(picker->shownCode(), "TLKM");

  // The owner's values win at its next rebuild.
  auto p = params;
  p.code = "TLKM";
  p.board = "RG";
  picker->rebuild(p);
  EXPECT_EQ(picker->boardButton()->chipText(), "RG");
  // Index 0 is RG and index 1, chosen at the start, was TN.
  EXPECT_EQ(picker->selectedBoard(), 0);
}

TEST_F(PickerTest, TheCloseButtonLeavesSearchWithoutAChoice) {
  AppbarSearchStock* picker = stockPicker("BBCA", "RG");
  auto p = params;
  // Search opened by the owner is not reported back: modes holds only the false from the close
  // button at the end.
  p.isSearch = true;  // the owner's backquote
  picker->rebuild(p);
  EXPECT_TRUE(picker->isSearch());
  // The field starts with the current code even though the owner, not a click, opened the search.
  EXPECT_EQ(controller.text(), "BBCA");
  test::click(picker->closeButton());
  EXPECT_FALSE(picker->isSearch());
  EXPECT_EQ(modes, std::vector<bool>{false});
  EXPECT_TRUE(changes.empty());
}

TEST_F(PickerTest, BoardListTypesLimitTheBoardsOffered) {
  AppbarSearchStock* picker = stockPicker("BBCA", "RG", "OnlyRG");
  EXPECT_EQ(picker->boardButton()->listData(), std::vector<BoardEnum>{BoardEnum::RG});
  picker = stockPicker("BBCA", "RG");
  // With no list type given the picker falls back to "OnlyBoard", which offers three boards,
  // against the single one of "OnlyRG".
  EXPECT_EQ(picker->boardListType(), "OnlyBoard");
  EXPECT_EQ(picker->boardButton()->listData().size(), 3u);
}

TEST_F(PickerTest, IndexPickerShowsTheCodeAndReportsAPick) {
  window = std::make_unique<QWidget>();
  auto* col = new QVBoxLayout(window.get());
  std::vector<QString> picked;
  std::vector<bool> searching;
  AppbarSearchIndex::Params p;
  p.controller = &controller;
  p.focusNode = &focus;
  p.code = "MISSING";
  p.onChanged = [&](const IndexModel& i) { picked.push_back(i.indexCode); };
  p.onSearchChanged = [&](bool on) { searching.push_back(on); };
  auto* picker = new AppbarSearchIndex(p);
  col->addWidget(picker);
  ASSERT_TRUE(test::showActive(*window));
  // "MISSING" is not in the index list, so nothing is shown until the owner rebuilds with a known
  // code.
  EXPECT_EQ(picker->shownCode(), "");
  p.code = "LQ45";
  picker->rebuild(p);
  EXPECT_EQ(picker->shownCode(), "LQ45");
  picker->enterSearch();
  test::spin(10);
  picker->searchField()->lineEdit()->setText("idx");
  // The query is passed on directly, so the list is open for the check below without waiting for
  // the field to start a search.
  picker->searchField()->onQuery("idx");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  test::tap(Qt::Key_Return);
  // "idx" is not a full code, yet Return takes the one hit in the list.
  EXPECT_EQ(picked, std::vector<QString>{"IDX30"});
  EXPECT_EQ(picker->shownCode(), "IDX30");
  EXPECT_EQ(controller.text(), "IDX30");
  EXPECT_EQ(searching, (std::vector<bool>{true, false}));
}

TEST_F(PickerTest, APickerClosedWhileSearchingLeavesNoKeyHandlerBehind) {
  // Taken before the picker exists, so the comparison does not depend on how many handlers were
  // there already.
  const size_t before = test::keyHandlers();
  AppbarSearchStock* picker = stockPicker("BBCA", "RG");
  picker->enterSearch();
  picker->searchField()->lineEdit()->setText("b");
  picker->searchField()->onQuery("b");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  EXPECT_GT(test::keyHandlers(), before);
  // Destroys the picker with its list still open; the handler added for the list must go with it,
  // or a later key press would reach a dead object.
  window.reset();
  EXPECT_EQ(test::keyHandlers(), before);
}

// Owners rebuild their picker from its own callbacks (their search flag's
// listener does). A callback's captures must outlive the callback: each one
// here holds the only reference to a probe that notes being destroyed while
// its callback still runs.
TEST_F(PickerTest, AnOwnerRebuildingFromItsCallbacksNeverFreesTheRunningOne) {
  AppbarSearchStock* picker = stockPicker("BBCA", "RG");
  // The probes of the callbacks running now, innermost last.
  std::vector<const void*> running;
  int freedWhileRunning = 0;
  struct Probe {
    std::vector<const void*>* running;
    int* freed;
    // Counts a destruction only if this probe's address is among the running ones, so a callback
    // set that is replaced while idle does not count.
    ~Probe() {
      if (std::find(running->begin(), running->end(), this) != running->end()) ++*freed;
    }
  };
  // Marks a callback's probe as running for the callback's time; touches
  // nothing of the closure on the way out (it may be gone).
  struct Running {
    Running(std::vector<const void*>& stack, const void* probe) : stack_(stack) { stack_.push_back(probe); }
    ~Running() { stack_.pop_back(); }
    std::vector<const void*>& stack_;
  };
  // The owner's values, with callbacks that each rebuild the picker anew.
  std::function<AppbarSearchStock::Params(const QString&, bool)> owner;
  // Captures itself by reference, so each callback can ask for a fresh set of values with new
  // callbacks and a new probe.
  owner = [&](const QString& code, bool search) {
    auto p = params;
    p.code = code;
    p.isSearch = search;
    // One probe is shared by the three callbacks of a set and dies with the last copy of them. The
    // temporary it is copied from is destroyed here too, but it was never marked as running.
    auto probe = std::make_shared<Probe>(Probe{&running, &freedWhileRunning});
    // The probe is captured by value, which ties its life to the closure. The rest are references
    // to the test's locals, which outlive the window.
    p.onSearchChanged = [&, probe](bool on) {
      Running r(running, probe.get());
      modes.push_back(on);
      if (on) focus.requestFocus();
      // Replaces the very callback that is running, so nothing from the closure may be used after
      // this call.
      picker->rebuild(owner(picker->selectedStock().code.value_or(""), on));
    };
    p.onChanged = [&, probe](const StockModel& s, const QString& board) {
      Running r(running, probe.get());
      changes.push_back({s.code.value_or(""), board});
      // Only the code and the search mode are carried over. The board comes from params again, so
      // each rebuild returns the picker to RG.
      picker->rebuild(owner(s.code.value_or(""), picker->isSearch()));
    };
    p.onTapNotation = [&, probe](const StockModel& s) {
      Running r(running, probe.get());
      notations << s.code.value_or("");
      picker->rebuild(owner(s.code.value_or(""), false));
    };
    return p;
  };
  picker->rebuild(owner("ABBA", false));

  test::click(picker->notationButton());  // the notation mark
  EXPECT_EQ(notations, QStringList{"ABBA"});
  test::click(picker->card());  // search: the code selected, the field focused
  // Waits for the callback as well as for the mode, since the rebuild under test happens inside
  // that callback.
  ASSERT_TRUE(test::waitUntil([&] { return picker->isSearch() && !modes.empty(); }));
  QLineEdit* field = picker->searchField()->lineEdit();
  ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
  field->insert("bbca");
  picker->searchField()->onQuery("bbca");
  ASSERT_TRUE(picker->searchField()->isListOpen());
  test::tap(Qt::Key_Return);  // picks the highlighted BBCA
  EXPECT_EQ(changes.back(), (std::pair<QString, QString>{"BBCA", "RG"}));
  EXPECT_EQ(picker->shownCode(), "BBCA");
  EXPECT_FALSE(picker->isSearch());
  picker->chooseBoard(1);  // the board chooser
  // Checked in the recorded changes and not on the chip, because the owner's rebuild has already
  // set the board back to RG.
  EXPECT_EQ(changes.back(), (std::pair<QString, QString>{"BBCA", "TN"}));
  test::click(picker->card());  // and the close button
  ASSERT_TRUE(test::waitUntil([&] { return picker->isSearch(); }));
  test::spin(10);
  test::click(picker->closeButton());
  EXPECT_FALSE(picker->isSearch());
  // Two rounds of search: the first ended by picking a stock, the second by the close button.
  EXPECT_EQ(modes, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(freedWhileRunning, 0);
  // Each callback that was entered has also been left, so no address of a probe remains marked.
  EXPECT_TRUE(running.empty());
  window.reset();  // the probes go before what they point at
}
