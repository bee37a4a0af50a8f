// The "Stock Favorite" window against the exchange, worked with its keys,
// buttons and dialogs: the default group and its live quotes, stocks added
// and removed, groups added, renamed, deleted and made the default, saves
// that the exchange stores (an emptied group sent empty), the snack bars of
// each step, the grid's sort under moving prices, and the real-time keys
// through every change, deactivation and close.
#include "core/bridge/notification.h"
#include "core/service/stream_data_service.h"
#include "core/service/watchlist_service.h"
#include "core/text/string_formatters.h"
#include "core/stomp/stomp_connection.h"
#include "market/market_info_message_handler.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/watchlists.h"
#include "core/bridge/shell_bridge.h"
#include "core/service/auth_service.h"
#include "screens/market/market_pages.h"
#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "screens/market/stock_favorite/stock_favorite_screen.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pickers/stock_search.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::Layout;
using Keys = std::map<QString, int>;
using exchange::MarketUniverse;
using exchange::Watchlists;

class FavoritesScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    NotificationPopup::clearRecorded();
    ASSERT_TRUE(waitUntil([] { return service().stockGroups.size() > 1; }));
  }

  static WatchlistService& service() { return *WatchlistService::find(); }
  QString open(double cells = 2) {
    tag = openPage(StockFavoriteController::kPage, {}, Layout::Desk,
                   QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
    spin(30);
    if (c()) c()->clickMenu = [this](const QString& name, const WindowArguments& args) { opened.emplace_back(name, args); };
    return tag;
  }
  StockFavoriteController* c() const { return dynamic_cast<StockFavoriteController*>(findWindowController(tag)); }
  StockFavoriteScreen* view() const { return qobject_cast<StockFavoriteScreen*>(terminal->pageView(tag)); }
  GridState& grid() const { return view()->grid()->state(); }
  // The exchange's groups of the user, by name.
  std::map<QString, QStringList> stored() const {
    std::map<QString, QStringList> out;
    for (const Watchlists::Group& g : terminal->exchange().watchlists().groups("ANDI")) out[g.name] = g.codes;
    return out;
  }
  QString storedDefault() const {
    for (const Watchlists::Group& g : terminal->exchange().watchlists().groups("ANDI"))
      if (g.isDefault) return g.name;
    return {};
  }
  static Keys quoteKeys(const QStringList& codes) {
    Keys keys;
    for (const QString& code : codes) keys["QT." + code + ".RG"] = 1;
    return keys;
  }
  bool snackBar(const QString& title, const QString& message) const {
    for (const auto& r : NotificationPopup::recorded())
      if (r.title == title && r.message == message) return true;
    return false;
  }
  static bool press(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const bool handled = key(k, KeyPhase::Down, mods);
    key(k, KeyPhase::Up, mods);
    spin(10);
    return handled;
  }
  // Ctrl+Q, then the code typed in the "Add Stock" search and Enter.
  void addStock(const QString& code) {
    if (!c()->isWidgetDialogIdOpen(c()->addStockDialogId())) press(Qt::Key_Q, Qt::ControlModifier);
    StockSearchWidget* search = nullptr;
    for (auto* s : view()->findChildren<StockSearchWidget*>(QStringLiteral("addStockSearch")))
      if (s->isVisibleTo(view())) search = s;
    ASSERT_NE(search, nullptr);
    typeInto(search->lineEdit(), code);
    ASSERT_TRUE(waitUntil([&] { return search->isListOpen(); }));
    press(Qt::Key_Return);
  }
  // A group chosen in the selector from the keyboard.
  void showGroup(const QString& name) {
    DropdownSelector* s = view()->groupSelector();
    press(Qt::Key_QuoteLeft);
    ASSERT_TRUE(waitUntil([&] { return s->isListOpen(); }));
    const int target = c()->groupNameList().indexOf(name);
    ASSERT_GE(target, 0);
    spin(20);
    while (s->focusedIndex() < target) press(Qt::Key_Down);
    while (s->focusedIndex() > target) press(Qt::Key_Up);
    spin(20);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return c()->currentGroup() == name; }));
  }
  // Makes a row current by a click on its code.
  void clickRow(int position) {
    QTableView* v = view()->grid()->view();
    click(v->viewport(), v->visualRect(v->model()->index(position, 1)).center());
  }
  // The name typed into the rename box and Enter.
  void rename(const QString& name) {
    if (!c()->isEditName()) press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(view()->isRenameBarShown());
    typeInto(view()->nameBox()->lineEdit(), name);
    view()->nameBox()->lineEdit()->setFocus();
    press(Qt::Key_Return);
  }

  ScopedPageFactory page{StockFavoriteController::kPage, PageFactory::of<StockFavoriteController, StockFavoriteScreen>()};
  QString tag;
  std::vector<std::pair<QString, WindowArguments>> opened;
};

TEST_F(FavoritesScreen, OpensOnTheDefaultGroupWithItsLiveRegularBoardQuotes) {
  const Keys before = heldKeys();
  ASSERT_FALSE(open().isEmpty());
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(c()->currentGroup(), "Perbankan");  // the user's default
  const QStringList banks = stored().at("Perbankan");
  EXPECT_EQ(c()->currentCodes(), banks);
  EXPECT_EQ(c()->groupNameList(), QStringList({"Default", "Perbankan", "Tambang", "Konsumer"}));
  EXPECT_TRUE(holdsReturnTo(quoteKeys(banks)));
  ASSERT_EQ(grid().shownCount(), banks.size());
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(c()->rowQuotes.begin(), c()->rowQuotes.end(), [](const QuoteModel& q) { return q.lastPrice > 0; });
  }));
  EXPECT_EQ(c()->rowQuotes[0].board, "RG");
  // A quote of the same code on another board is not the row's.
  QuoteModel other = c()->rowQuotes[0];
  other.board = "TN";
  other.lastPrice = 7;
  HandleStreamDataController::find()->handleStreamDataQuote(other);
  EXPECT_NE(c()->rowQuotes[0].lastPrice, 7);

  // The default group can be neither renamed nor deleted; nothing to save yet.
  EXPECT_FALSE(view()->renameButton()->isActive());
  EXPECT_FALSE(view()->deleteButton()->isActive());
  EXPECT_FALSE(view()->saveButton()->isActive());
  EXPECT_TRUE(press(Qt::Key_E, Qt::ControlModifier));
  EXPECT_FALSE(c()->isEditName());
  EXPECT_TRUE(press(Qt::Key_Delete, Qt::ControlModifier));
  EXPECT_EQ(c()->groupNameList().size(), 4);
  EXPECT_FALSE(press(Qt::Key_S, Qt::ControlModifier));  // nothing to save: not the window's key

  // Two cells wide, the title shows; one cell wide it goes.
  ASSERT_NE(view()->windowTitle(), nullptr);
  EXPECT_TRUE(view()->windowTitle()->isVisible());
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
  open(1);
  EXPECT_FALSE(view()->windowTitle()->isVisible());
  closePage(tag);
}

TEST_F(FavoritesScreen, StocksAddedAndRemovedMoveTheKeysAndTheSaveState) {
  const Keys before = heldKeys();
  open();
  const QStringList banks = c()->currentCodes();
  ASSERT_TRUE(holdsReturnTo(quoteKeys(banks)));

  addStock("TLKM");
  ASSERT_TRUE(c()->isWidgetDialogIdOpen(c()->addStockDialogId()));  // open for more
  EXPECT_EQ(c()->currentCodes(), banks + QStringList{"TLKM"});
  EXPECT_EQ(grid().shownCount(), banks.size() + 1);
  EXPECT_TRUE(c()->canSave());
  EXPECT_TRUE(view()->saveButton()->isActive());
  EXPECT_TRUE(holdsReturnTo(quoteKeys(banks + QStringList{"TLKM"})));
  EXPECT_TRUE(waitUntil([&] { return c()->rowQuotes.back().lastPrice > 0; }));

  addStock(banks[0]);
  EXPECT_TRUE(snackBar("Stock not added", banks[0] + " Already Exist"));
  EXPECT_EQ(grid().shownCount(), banks.size() + 1);
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(c()->isWidgetDialogOpen());
  EXPECT_NE(findWindowController(tag), nullptr);

  // Delete on the current row takes the stock out; without other edits nothing is left to save.
  clickRow(grid().shownCount() - 1);
  EXPECT_TRUE(press(Qt::Key_Delete));
  EXPECT_EQ(c()->currentCodes(), banks);
  EXPECT_FALSE(c()->canSave());
  EXPECT_TRUE(holdsReturnTo(quoteKeys(banks)));

  // The row's remove button does the same.
  QTableView* v = view()->grid()->view();
  click(v->viewport(), v->visualRect(v->model()->index(0, 0)).center());
  EXPECT_EQ(c()->currentCodes(), banks.mid(1));
  EXPECT_TRUE(c()->canSave());
  EXPECT_TRUE(holdsReturnTo(quoteKeys(banks.mid(1))));
  // Closing with unsaved edits sends nothing.
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
  spin(100);
  EXPECT_EQ(stored().at("Perbankan"), banks);
}

TEST_F(FavoritesScreen, ASaveIsStoredAndItsSnackBarComesWithTheReply) {
  open();
  addStock("TLKM");
  press(Qt::Key_Escape);
  NotificationPopup::clearRecorded();
  terminal->exchange().faults().replyDelayMs = 400;
  EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier));
  EXPECT_FALSE(c()->canSave());
  spin(100);
  EXPECT_FALSE(snackBar("Favorite Saved", "Favorite Perbankan was saved successfully"));  // not before the reply
  ASSERT_TRUE(waitUntil([&] { return snackBar("Favorite Saved", "Favorite Perbankan was saved successfully"); }));
  terminal->exchange().faults().replyDelayMs = 0;
  EXPECT_TRUE(stored().at("Perbankan").endsWith("TLKM"));
  EXPECT_EQ(*service().stockGroups.find("Perbankan"), stored().at("Perbankan"));

  // A refused save shows the server's text.
  terminal->exchange().sessionHandlers().answerWithError(37, 2);
  c()->addStock("ASII");
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(waitUntil([&] {
    for (const auto& r : NotificationPopup::recorded())
      if (r.title == "Save Failed" && !r.message.isEmpty()) return true;
    return false;
  }));
  closePage(tag);
}

// With the connection down a save cannot go out: it says so and keeps the
// edit to save again, instead of showing the group as saved.
TEST_F(FavoritesScreen, ASaveWhileTheConnectionIsDownIsNotTakenAsSaved) {
  open();
  addStock("TLKM");
  press(Qt::Key_Escape);
  const auto before = stored();
  StompConnection* connection = MarketInfoMessageHandler::connection();
  ASSERT_NE(connection, nullptr);
  dropServer();
  ASSERT_TRUE(waitUntil([&] { return connection->state() != StompState::CONNECTED; }));
  NotificationPopup::clearRecorded();
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(snackBar("Save Failed", "Favorite Perbankan was not saved"));
  EXPECT_TRUE(c()->canSave());
  EXPECT_FALSE(service().stockGroups.find("Perbankan")->endsWith("TLKM"));

  serverBack();
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }, 15000));
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(c()->canSave());
  ASSERT_TRUE(waitUntil([&] { return stored().at("Perbankan").endsWith("TLKM"); }));
  EXPECT_NE(stored(), before);
  closePage(tag);
}

TEST_F(FavoritesScreen, AnEmptiedGroupIsSentEmptyAndStaysEmptyAfterAReload) {
  const Keys before = heldKeys();
  open();
  ASSERT_NO_FATAL_FAILURE(showGroup("Tambang"));
  const QStringList mines = stored().at("Tambang");
  EXPECT_TRUE(holdsReturnTo(quoteKeys(mines)));
  clickRow(0);
  for (int i = 0; i < mines.size(); ++i) EXPECT_TRUE(press(Qt::Key_Delete));
  EXPECT_TRUE(c()->currentCodes().isEmpty());
  EXPECT_TRUE(holdsReturnTo(before));
  press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(waitUntil([&] { return !stored().count("Tambang"); }));
  // Gone from the service too; the window shows the default group.
  EXPECT_FALSE(service().stockGroups.contains("Tambang"));
  EXPECT_EQ(c()->currentGroup(), "Perbankan");
  EXPECT_TRUE(holdsReturnTo(quoteKeys(stored().at("Perbankan"))));

  // The groups asked for again: it does not come back.
  service().requestStockGroupNames();
  spin(300);
  ASSERT_TRUE(waitUntil([&] { return service().stockGroups.contains("Konsumer"); }));
  EXPECT_FALSE(service().stockGroups.contains("Tambang"));
  EXPECT_FALSE(c()->groupNameList().contains("Tambang"));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(FavoritesScreen, NewAndRenamedGroupsNeverClashAndStayWithinLatin1) {
  open();
  EXPECT_TRUE(press(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(c()->currentGroup(), "New Group1");
  EXPECT_TRUE(c()->currentCodes().isEmpty());
  press(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(c()->currentGroup(), "New Group2");
  EXPECT_TRUE(view()->renameButton()->isActive());

  // Renames refused: the same name, another group's, a blank one, one beyond Latin-1.
  ASSERT_NO_FATAL_FAILURE(rename("New Group2"));
  EXPECT_TRUE(snackBar("Update Failed", "Nothing changed"));
  EXPECT_TRUE(c()->isEditName());
  ASSERT_NO_FATAL_FAILURE(rename("Tambang"));
  EXPECT_TRUE(snackBar("Update Failed", "Group name has exist"));
  NotificationPopup::clearRecorded();
  ASSERT_NO_FATAL_FAILURE(rename(QString::fromUtf8("Saham \u20AC")));
  EXPECT_TRUE(snackBar("Update Failed", "Group name is not allowed"));
  ASSERT_NO_FATAL_FAILURE(rename("   "));
  EXPECT_EQ(c()->currentGroup(), "New Group2");
  // Escape leaves rename mode without renaming.
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(c()->isEditName());
  EXPECT_FALSE(view()->isRenameBarShown());

  // New Group2 -> "tmp" -> "New Group1" after New Group1 became "x": the
  // newest numbered name is the lower one, and the next is still free.
  showGroup("New Group1");
  ASSERT_NO_FATAL_FAILURE(rename("x"));
  EXPECT_TRUE(snackBar("Update Success", "Changed group name to x"));
  EXPECT_FALSE(c()->isEditName());
  showGroup("New Group2");
  ASSERT_NO_FATAL_FAILURE(rename("tmp"));
  ASSERT_NO_FATAL_FAILURE(rename("New Group1"));
  EXPECT_EQ(c()->groupNameList().mid(4), QStringList({"x", "New Group1"}));
  c()->addStock("BBCA");
  press(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(c()->currentGroup(), "New Group2");
  EXPECT_EQ(c()->editedGroups.find("New Group1")->size(), 1);  // kept its stock
  closePage(tag);
}

TEST_F(FavoritesScreen, SetDefaultSavesAndDeletingAGroupIsSentAsAnEmptyGroup) {
  open();
  // "Set Default" in the open list: saved at once, even without other edits.
  press(Qt::Key_QuoteLeft);
  DropdownSelector* s = view()->groupSelector();
  ASSERT_TRUE(waitUntil([&] { return s->isListOpen(); }));
  const int row = c()->groupNameList().indexOf("Tambang");
  auto* set = s->entry(row)->findChild<AppGenerateButton*>(QStringLiteral("setDefault"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(s->entry(c()->groupNameList().indexOf("Perbankan"))->findChild<AppGenerateButton*>("setDefault"), nullptr);
  click(set);
  EXPECT_EQ(service().selectedGroup(), "Tambang");
  EXPECT_EQ(c()->currentGroup(), "Tambang");
  ASSERT_TRUE(waitUntil([&] { return storedDefault() == "Tambang"; }));
  EXPECT_TRUE(waitUntil([&] { return !s->isListOpen(); }));
  EXPECT_FALSE(view()->deleteButton()->isActive());

  // Escape closes an open list and leaves the window.
  press(Qt::Key_QuoteLeft);
  ASSERT_TRUE(waitUntil([&] { return s->isListOpen(); }));
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(waitUntil([&] { return !s->isListOpen(); }));
  EXPECT_NE(findWindowController(tag), nullptr);

  // Another group deleted: the default group shows, and the save drops it on the server.
  showGroup("Konsumer");
  EXPECT_TRUE(press(Qt::Key_Delete, Qt::ControlModifier));
  EXPECT_EQ(c()->currentGroup(), "Tambang");
  EXPECT_FALSE(c()->groupNameList().contains("Konsumer"));
  EXPECT_TRUE(c()->canSave());
  click(view()->saveButton());
  EXPECT_TRUE(waitUntil([&] { return !stored().count("Konsumer"); }));
  EXPECT_EQ(storedDefault(), "Tambang");
  closePage(tag);
}

TEST_F(FavoritesScreen, TheSortHoldsWhilePricesMoveAndEnterOpensTheQuote) {
  const Keys before = heldKeys();
  open();
  const QStringList banks = c()->currentCodes();
  ASSERT_TRUE(waitUntil([&] { return c()->rowQuotes.back().lastPrice > 0; }));
  const int last = grid().columnOf("last");
  grid().sortDescending(last);
  auto sortedDescending = [&] {
    for (int p = 1; p < grid().shownCount(); ++p)
      if (c()->rowQuotes[size_t(grid().dataIndexAt(p - 1))].lastPrice <
          c()->rowQuotes[size_t(grid().dataIndexAt(p))].lastPrice)
        return false;
    return true;
  };
  EXPECT_TRUE(sortedDescending());
  auto& market = terminal->exchange().market();
  const qint64 price = market.quote(banks[0])->lastPrice;
  market.setLastPrice(banks[0], price + 5 * MarketUniverse::priceFraction(price));
  ASSERT_TRUE(waitUntil([&] { return c()->rowQuotes[0].lastPrice != price; }));
  spin(50);
  EXPECT_EQ(grid().sortOf(last), GridSort::Descending);
  EXPECT_EQ(grid().shownCount(), banks.size());

  // Enter on the current row opens its quote window; a delisted code only warns.
  clickRow(0);
  const QString first = c()->currentCodes()[grid().dataIndexAt(0)];
  EXPECT_TRUE(press(Qt::Key_Return));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(argumentsText(opened[0].second), "{stockCode: " + first + ", board: RG}");
  c()->addStock("GONE");
  grid().sortBySortIdx(last);
  clickRow(grid().shownCount() - 1);
  EXPECT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(snackBar("Warning", "stock GONE has been \ndelisted from the market"));
  // Arrow keys move the current row.
  EXPECT_TRUE(press(Qt::Key_Up));
  EXPECT_EQ(grid().currentRowPosition(), grid().shownCount() - 2);
  EXPECT_TRUE(press(Qt::Key_Down));
  EXPECT_EQ(grid().currentRowPosition(), grid().shownCount() - 1);
  // Ctrl+F rebuilds the rows from the codes, prices and sort kept, and is not the window's alone.
  grid().sortDescending(last);
  EXPECT_FALSE(press(Qt::Key_F, Qt::ControlModifier));
  EXPECT_EQ(grid().shownCount(), banks.size() + 1);
  EXPECT_EQ(grid().sortOf(last), GridSort::Descending);
  EXPECT_TRUE(sortedDescending());
  EXPECT_GT(c()->rowQuotes[0].lastPrice, 0);

  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->desk().activeAllWindows();
  // A code the exchange does not list may be refused.
  run().exchangeCaughtUp();
  EXPECT_TRUE(waitUntil([&] {
    return heldKeys() == quoteKeys(banks + QStringList{"GONE"}) || heldKeys() == quoteKeys(banks);
  }, 10000)) << holdsDifference(quoteKeys(banks), heldKeys());
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The whole terminal: a group saved, the user signed out and in again.
class StockFavoriteSignIn : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  void SetUp() override {
    provideMarketPages();
    ScreenFixture::SetUp();
  }
  static StockFavoriteController* window() {
    return dynamic_cast<StockFavoriteController*>(
        NavigationHelper::controllerFor<StockFavoriteWindow>(StockFavoriteController::kPage));
  }
  // From the menu, as a user opens it; the user's groups loaded.
  static bool openFavorites() {
    MainController* main = MainController::find();
    if (!main || !main->menuGroupData) return false;
    main->menuGroupData->clickMenu(StockFavoriteController::kPage);
    return waitUntil([] { return window() && WatchlistService::find()->stockGroups.size() > 1; });
  }
};

TEST_F(StockFavoriteSignIn, ASavedGroupIsThereAfterSigningInAgain) {
  ASSERT_TRUE(openFavorites());
  StockFavoriteController* c = window();
  c->addGroup();
  c->addStock("BBCA");
  c->addStock("TLKM");
  c->changeGroupName("Pilihan");
  ASSERT_EQ(c->currentGroup(), "Pilihan");
  c->saveFavoriteChanges();
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& g : app->exchange().watchlists().groups("ANDI"))
      if (g.name == "Pilihan") return true;
    return false;
  }));

  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login"; }));
  EXPECT_FALSE(WatchlistService::find()->stockGroups.contains("Pilihan"));  // the user's data went
  ASSERT_TRUE(reachMainWindow());
  ASSERT_TRUE(openFavorites());
  ASSERT_TRUE(waitUntil([] { return window()->groupNameList().contains("Pilihan"); }));
  EXPECT_EQ(*window()->editedGroups.find("Pilihan"), QStringList({"BBCA", "TLKM"}));
  window()->onSwitchGroup("Pilihan");
  EXPECT_TRUE(waitUntil([&] { return heldKeys().count("QT.TLKM.RG") == 1; }));
}

}  // namespace
}  // namespace tiller::test
