// The "Running Trade" window against the exchange, worked as a user works
// it: trades arriving in each of its three modes (the whole market, a stock
// filter, a watchlist group), pause and resume, the filter dialog with its
// search box and buttons, the keys of the window, and the real-time keys it
// holds through every change, deactivation, layout switch and close.
#include "core/bridge/notification.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"
#include "core/text/string_formatters.h"
#include "exchange/market_feed.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/market/running_trade/filter_dialog.h"
#include "screens/market/running_trade/running_trade_main_screen.h"
#include "screens/market/running_trade/running_trade_table.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pickers/stock_search.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/icons.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace tiller::test {
namespace {

using harness::Layout;
using Keys = std::map<QString, int>;

class RunningTradeScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    NotificationPopup::clearRecorded();
    // The user's groups, as the main window asks for them at sign-in.
    ASSERT_TRUE(waitUntil([] { return WatchlistService::find()->stockGroups.size() > 1; }));
  }

  QString open(Layout layout = Layout::Desk) {
    tag = openPage(CtrlRunningTrade::kPage, {}, layout);
    spin(30);
    return tag;
  }
  CtrlRunningTrade* c() const { return dynamic_cast<CtrlRunningTrade*>(findWindowController(tag)); }
  RunningTradeMainScreen* view() const { return qobject_cast<RunningTradeMainScreen*>(terminal->pageView(tag)); }
  // The filter dialog on show (a closed one is hidden until it is deleted), or nullptr.
  FilterDialog* dialog() const {
    if (!view() || !c()->isFilterDialogOpen()) return nullptr;
    for (FilterDialog* d : view()->findChildren<FilterDialog*>())
      if (d->isVisibleTo(view())) return d;
    return nullptr;
  }
  // Trades made on the exchange for these stocks, one each.
  void trade(const QStringList& codes) {
    auto& market = terminal->exchange().market();
    for (const QString& code : codes) market.recordTrade(code, market.quote(code)->lastPrice, 500);
  }
  // The codes of the table's rows, newest first.
  QStringList shownCodes() const {
    QStringList out;
    for (const auto& t : view()->tradeTable()->trades()) out << t.stockCode;
    return out;
  }
  // Picks a stock in the filter dialog as a user does: its code typed, then Enter.
  void pick(const QString& code) {
    typeInto(dialog()->searchBox()->lineEdit(), code);
    ASSERT_TRUE(waitUntil([&] { return dialog()->searchBox()->isListOpen(); }));
    key(Qt::Key_Return);
    key(Qt::Key_Return, KeyPhase::Up);
    spin(10);
  }
  bool snackBar(const QString& title, const QString& message) const {
    for (const auto& r : NotificationPopup::recorded())
      if (r.title == title && r.message == message) return true;
    return false;
  }
  // Chooses an entry of a selector from the keyboard: its key opens it, the arrows move, Enter picks.
  void choose(int selectorKey, DropdownSelector* selector, int index) {
    tap(selectorKey);
    ASSERT_TRUE(waitUntil([&] { return selector->isListOpen(); }));
    spin(20);
    for (int i = selector->focusedIndex(); i < index; ++i) tap(Qt::Key_Down);
    for (int i = selector->focusedIndex(); i > index; --i) tap(Qt::Key_Up);
    spin(20);
    tap(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !selector->isListOpen(); }));
  }

  ScopedPageFactory page{CtrlRunningTrade::kPage, PageFactory::of<CtrlRunningTrade, RunningTradeMainScreen>()};
  QString tag;
};

TEST_F(RunningTradeScreen, TheWholeMarketsTradesArriveNewestFirstAndStopWhilePaused) {
  const Keys before = heldKeys();
  ASSERT_FALSE(open().isEmpty());
  ASSERT_NE(view(), nullptr);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  EXPECT_EQ(c()->heldKeys(), QStringList{"RT.*.*"});

  trade({"BBCA", "TLKM", "ASII"});
  ASSERT_TRUE(waitUntil([&] { return shownCodes().mid(0, 3) == QStringList({"ASII", "TLKM", "BBCA"}); }));
  HorizontalTableWidget* table = view()->tradeTable()->table();
  EXPECT_EQ(table->itemCount(), int(view()->tradeTable()->trades().size()));
  const RunningTradesModel& newest = view()->tradeTable()->trades().front();
  EXPECT_EQ(table->cellAt(0, 1).text, "ASII");
  EXPECT_EQ(table->cellAt(0, 0).text, StringFormatters::formatTime(newest.time));
  EXPECT_EQ(table->cellAt(0, 4).text, "500");
  for (int column = 2; column < 5; ++column)
    EXPECT_TRUE(table->cellAt(0, column).alignment & Qt::AlignRight) << column;

  // The pause button: nothing held, nothing new; the table keeps its rows.
  click(view()->pauseButton());
  EXPECT_TRUE(c()->isPaused());
  EXPECT_EQ(view()->pauseIcon()->kind(), IconKind::Play);
  EXPECT_TRUE(holdsReturnTo(before));
  const QStringList shown = shownCodes();
  trade({"UNVR", "ICBP"});
  spin(300);
  EXPECT_EQ(shownCodes(), shown);

  // P resumes: the whole market again, and trades flow.
  tap(Qt::Key_P);
  EXPECT_FALSE(c()->isPaused());
  EXPECT_EQ(view()->pauseIcon()->kind(), IconKind::Pause);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  trade({"GOTO"});
  EXPECT_TRUE(waitUntil([&] { return shownCodes().value(0) == "GOTO"; }));

  // The table never holds more than 39 rows.
  for (int i = 0; i < 5; ++i) terminal->exchange().market().step();
  EXPECT_TRUE(waitUntil([&] { return table->itemCount() == HandleStreamDataController::maxRunningTrades; }));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// A burst of trades costs the table no copy of the list each: it copies the
// list when it repaints (at most ten times a second), and shows the newest.
TEST_F(RunningTradeScreen, ABurstOfTradesIsCopiedWhenTheTablePaintsNotOnEveryTrade) {
  ASSERT_FALSE(open().isEmpty());
  // Traded once the exchange holds the window's key: before, nobody gets the trade.
  ASSERT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  trade({"BBCA"});
  ASSERT_TRUE(waitUntil([&] { return shownCodes().value(0) == "BBCA"; }));
  spin(300);
  RunningTradeTable* table = view()->tradeTable();
  const int copies = table->copies();
  const int repaints = table->table()->repaints();
  // Forty trades in one go, the last on TLKM; the table is not asked in between.
  QStringList codes;
  for (int i = 0; i < 39; ++i) codes << (i % 2 ? "ASII" : "UNVR");
  codes << "TLKM";
  trade(codes);
  ASSERT_TRUE(waitUntil([&] { return terminal->session() && table->table()->repaints() > repaints; }));
  spin(400);
  const int copied = table->copies() - copies;
  EXPECT_GE(copied, 1);
  EXPECT_LE(copied, table->table()->repaints() - repaints + 1);
  EXPECT_LE(copied, 6);
  EXPECT_EQ(table->table()->cellAt(0, 1).text, "TLKM");
  EXPECT_EQ(shownCodes().value(0), "TLKM");
  EXPECT_EQ(table->table()->itemCount(), HandleStreamDataController::maxRunningTrades);
  closePage(tag);
}

TEST_F(RunningTradeScreen, AFilterSwapsTheKeysAndOnlyItsStocksArrive) {
  const Keys before = heldKeys();
  open();
  ASSERT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));

  // "Set Filter" with nothing chosen, "Reset Filter" with nothing applied: warnings only.
  tap(Qt::Key_F);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(c()->searchFocus.hasFocus());
  click(dialog()->setButton());
  EXPECT_TRUE(snackBar(CtrlRunningTrade::kFilterFailed, "You don't have a stock code to set as a filter"));
  click(dialog()->resetButton());
  EXPECT_TRUE(snackBar(CtrlRunningTrade::kFilterFailed, "You haven't set a filter yet"));
  ASSERT_NE(dialog(), nullptr);

  // Two stocks, one of them chosen twice: listed once, with its name.
  pick("BBCA");
  pick("TLKM");
  pick("BBCA");
  ASSERT_EQ(dialog()->rowTexts().size(), 2);
  EXPECT_TRUE(dialog()->rowTexts()[0].startsWith("BBCA - Bank Central Asia"));
  EXPECT_TRUE(dialog()->rowTexts()[1].startsWith("TLKM - "));
  // Keys such as F and P reach the search box while the dialog is open.
  EXPECT_FALSE(key(Qt::Key_P));
  EXPECT_FALSE(c()->isPaused());
  click(dialog()->setButton());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.BBCA.RG", 1}, {"RT.TLKM.RG", 1}}));

  trade({"ASII", "BBCA", "UNVR", "TLKM"});
  ASSERT_TRUE(waitUntil([&] { return shownCodes().value(0) == "TLKM"; }));
  EXPECT_EQ(shownCodes().mid(0, 2), QStringList({"TLKM", "BBCA"}));
  EXPECT_FALSE(shownCodes().contains("UNVR"));
  EXPECT_FALSE(shownCodes().contains("ASII"));

  // The dialog starts from the applied filter; a row's delete button drops it
  // from the working copy, and Escape drops the copy: the filter stays.
  tap(Qt::Key_F);
  ASSERT_NE(dialog(), nullptr);
  ASSERT_EQ(dialog()->rowTexts().size(), 2);
  click(dialog()->deleteButton(0));
  spin(10);
  EXPECT_EQ(c()->filterDraft.size(), 1u);
  EXPECT_TRUE(key(Qt::Key_Escape));
  key(Qt::Key_Escape, KeyPhase::Up);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(c()->filterDraft.empty());
  EXPECT_EQ(c()->filterStocks.size(), 2u);
  EXPECT_NE(findWindowController(tag), nullptr);  // the Escape was the dialog's, not the window's

  // The dialog's close button drops the working copy too.
  tap(Qt::Key_F);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->findChild<DialogContainer*>()->title(), "Select Multiple Stock");
  click(dialog()->deleteButton(0));
  spin(10);
  click(dialog()->closeButton());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(c()->filterDraft.empty());
  EXPECT_EQ(c()->filterStocks.size(), 2u);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.BBCA.RG", 1}, {"RT.TLKM.RG", 1}}));

  // "Reset Filter": the whole market again.
  tap(Qt::Key_F);
  ASSERT_NE(dialog(), nullptr);
  click(dialog()->resetButton());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(c()->filterStocks.empty());
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(RunningTradeScreen, AWatchlistGroupHoldsItsStocksAndPauseHoldsNothing) {
  const Keys before = heldKeys();
  open();
  ASSERT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  RunningTradeMainScreen* v = view();
  EXPECT_EQ(v->rightControl(), v->filterButton());

  // Backquote opens the mode selector: "WatchList" takes the first group.
  ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_QuoteLeft, v->typeSelector(), CtrlRunningTrade::WatchList));
  EXPECT_EQ(c()->selectedType(), CtrlRunningTrade::WatchList);
  EXPECT_EQ(v->rightControl(), v->watchlistSelector());
  const QStringList names = c()->watchlistNames();
  ASSERT_GE(names.size(), 3);
  EXPECT_EQ(names.mid(0, 3), QStringList({"Default", "Perbankan", "Tambang"}));
  auto keysOf = [](const QStringList& codes) {
    Keys keys;
    for (const QString& code : codes) keys["RT." + code + ".RG"] = 1;
    return keys;
  };
  EXPECT_TRUE(holdsReturnTo(keysOf(*WatchlistService::find()->stockGroups.find("Default"))));

  // W opens the group selector: "Perbankan".
  ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_W, v->watchlistSelector(), 1));
  const QStringList banks = *WatchlistService::find()->stockGroups.find("Perbankan");
  EXPECT_TRUE(holdsReturnTo(keysOf(banks)));
  trade({"ADRO", banks[0]});
  EXPECT_TRUE(waitUntil([&] { return shownCodes().value(0) == banks[0]; }));
  EXPECT_NE(shownCodes().value(1), "ADRO");
  // F is the window's in this mode, and does nothing.
  EXPECT_TRUE(key(Qt::Key_F));
  key(Qt::Key_F, KeyPhase::Up);
  EXPECT_FALSE(c()->isFilterDialogOpen());

  // Paused, another group holds nothing; resuming holds that group.
  click(v->pauseButton());
  EXPECT_TRUE(holdsReturnTo(before));
  ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_W, v->watchlistSelector(), 2));
  spin(100);
  EXPECT_EQ(heldKeys(), before);
  click(v->pauseButton());
  EXPECT_TRUE(holdsReturnTo(keysOf(*WatchlistService::find()->stockGroups.find("Tambang"))));

  // Back to All Stock with a filter applied: the filter's keys; the old group's trades stay.
  const QStringList shown = shownCodes();
  c()->filterStocks.assign({{"ASII", "RG"}});
  ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_QuoteLeft, v->typeSelector(), CtrlRunningTrade::AllStock));
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.ASII.RG", 1}}));
  EXPECT_EQ(c()->selectedWatchlist(), -1);
  EXPECT_EQ(shownCodes(), shown);

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(RunningTradeScreen, HoldsBalanceAcrossDeactivationActivationAndALayoutSwitch) {
  const Keys before = heldKeys();
  open();
  ASSERT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  // Activated twice in a row: still one hold per key.
  c()->onActive();
  c()->onActive();
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  // A change while inactive binds nothing until the window is active again.
  c()->filterStocks.assign({{"BBRI", "RG"}});
  c()->bindUnbindStock(BindType::BIND);
  spin(100);
  EXPECT_EQ(heldKeys(), before);
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.BBRI.RG", 1}}));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));

  // The single-page layout, and back to the desk.
  ASSERT_FALSE(open(Layout::SinglePage).isEmpty());
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->setLayout(Layout::SinglePage);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.*.*", 1}}));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(RunningTradeScreen, WithoutAnyGroupTheWatchListModeFallsBackToAllStock) {
  const Keys before = heldKeys();
  // The window asks for the groups when it opens: their reply comes first.
  int replies = 0;
  Subscription groups = WatchlistService::find()->stockGroups.listen([&](const auto&) { ++replies; });
  open();
  ASSERT_TRUE(waitUntil([&] { return replies > 0; }));
  c()->onGetData({});
  c()->filterStocks.assign({{"BBCA", "RG"}});
  c()->bindUnbindStock(BindType::BIND);
  ASSERT_TRUE(holdsReturnTo(Keys{{"RT.BBCA.RG", 1}}));
  c()->onChangeType(CtrlRunningTrade::WatchList);
  EXPECT_TRUE(snackBar("StockList is Empty", "StockList is Empty Or your dont have Watchlist"));
  EXPECT_EQ(c()->selectedType(), CtrlRunningTrade::AllStock);
  EXPECT_EQ(view()->typeSelector()->selectedText(), "All Stock");
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.BBCA.RG", 1}}));
  // Choosing what is chosen does nothing.
  c()->onChangeType(CtrlRunningTrade::AllStock);
  EXPECT_TRUE(holdsReturnTo(Keys{{"RT.BBCA.RG", 1}}));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(RunningTradeScreen, EscapeClosesAnOpenListFirstAndThenTheDeskClosesTheWindow) {
  const Keys before = heldKeys();
  open();
  tap(Qt::Key_QuoteLeft);
  ASSERT_TRUE(waitUntil([&] { return view()->typeSelector()->isListOpen(); }));
  tap(Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !view()->typeSelector()->isListOpen(); }));
  spin(50);
  ASSERT_NE(findWindowController(tag), nullptr);
  // Nothing of the window's open: the desk's Escape closes it, and its keys go.
  tap(Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return findWindowController(tag) == nullptr; }));
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
