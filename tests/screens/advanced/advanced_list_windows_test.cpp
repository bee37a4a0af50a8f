// The "Break Order List" and "Trailing Order List" windows against the
// exchange, with their real widgets: the list of the selected account for the
// chosen status, the board and exact stock filters that ask for nothing, two
// accounts whose lists never mix, the cancel of an Open row for the account
// shown, the keys of the cancel dialog, and the holds they give back.
#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/session_handlers.h"
#include "exchange/trading/advanced_orders.h"
#include "order/order_message_handler.h"
#include "screens/advanced/advanced_window_fixture.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/controls/small_controls.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/tables/horizontal_table_widget.h"
#include "support/system_keys.h"
#include "ui/ui_events.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QWidgetAction>
#include <QTableView>

#include <algorithm>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::Request;

// What differs between the two windows.
struct Kind {
  QString page;
  int listPackage;
  int cancelPackage;
  // Places a waiting order (far from the market) for an account and stock.
  std::function<void(const QString& account, const QString& stock, qint64 price)> place;
  std::function<size_t(exchange::AdvancedOrders&, const QString& account, int filter)> listed;
};

qint64 today() {
  const QDate d = QDate::currentDate();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

const Kind kBreak{CtrlBreakOrderList::kPage, 144, 142,
                  [](const QString& account, const QString& stock, qint64 price) {
                    BreakOrderRequest r;
                    r.stockCode = stock;
                    r.lots = 1;
                    r.price = price;
                    r.priceConditionType = ConditionPrice::Last;
                    r.priceComparator = BreakCondition::PriceBelow;
                    r.conditionPrice = price / 2;
                    r.effectiveDate = today();
                    r.dueDate = QDate::currentDate().addDays(5).toString("yyyyMMdd").toLongLong();
                    OrderMessageHandler::reqBreakOrderMessage(account, r);
                  },
                  [](exchange::AdvancedOrders& d, const QString& account, int filter) {
                    return d.breakList(account, filter).size();
                  }};

const Kind kTrailing{CtrlTrailingOrderList::kPage, 145, 143,
                     [](const QString& account, const QString& stock, qint64 price) {
                       TrailingOrderRequest r;
                       r.stockCode = stock;
                       r.lots = 1;
                       r.dropPrice = price / 2;
                       r.effectiveDate = today();
                       r.dueDate = QDate::currentDate().addDays(5).toString("yyyyMMdd").toLongLong();
                       OrderMessageHandler::reqTrailingOrderMessage(account, r);
                     },
                     [](exchange::AdvancedOrders& d, const QString& account, int filter) {
                       return d.trailingList(account, filter).size();
                     }};

class AdvancedListWindows : public AdvancedWindowTest<AccountRequest> {
 protected:
  AdvancedListWindows() : AdvancedWindowTest({142, 143, 144, 145}, readAccountRequest) {}
  QString lastAccount(int id) const { return seen.last(id) ? seen.last(id)->account : QString(); }
  template <class W>
  W* find(const char* name) const {
    return view()->findChild<W*>(name);
  }
  QWidget* view() const { return terminal->pageView(tag); }
  HorizontalTableWidget* table() const { return find<HorizontalTableWidget>("listTable"); }
  int shownRows() const { return table() ? table()->itemCount() : -1; }

  // Opens the window, checks what it asked for, then drives every filter,
  // the account switch and the cancel as a user does.
  template <class C>
  void exercise(const Kind& k) {
    const auto before = heldKeys();
    tag = openUnlockedPage(k.page);
    ASSERT_FALSE(tag.isEmpty());
    auto* c = dynamic_cast<C*>(findWindowController(tag));
    ASSERT_NE(c, nullptr);
    // Opening with a validated PIN asks once, status 0, for the selected account.
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == 1; }));
    EXPECT_EQ(lastAccount(k.listPackage), kAccount);
    EXPECT_EQ(c->requestedStatus(), AdvancedListFilter::All);

    // Two waiting orders of the cash account, one of the margin account.
    auto& desk = terminal->exchange().advancedOrders();
    k.place(kAccount, "BBCA", marketQuote("BBCA").lastPrice);
    k.place(kAccount, "BBRI", marketQuote("BBRI").lastPrice);
    k.place(kMargin, "BBCA", marketQuote("BBCA").lastPrice);
    ASSERT_TRUE(waitUntil([&] {
      return k.listed(desk, kAccount, AdvancedListFilter::Open) == 2 && k.listed(desk, kMargin, AdvancedListFilter::Open) == 1;
    }));
    click(find<AnimatedRefreshIcon>("refreshList"));
    ASSERT_TRUE(waitUntil([&] { return shownRows() == 2; }));
    EXPECT_EQ(count(k.listPackage), 2);

    // Stock and board narrow on the client: nothing is asked for.
    typeInto(find<StockSearchWidget>("stockSearch")->lineEdit(), "BBRI");
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shownRows() == 1; }));
    EXPECT_EQ(c->filteredRows()[0].stockCode, "BBRI");
    c->changeBoard(Board::code(BoardEnum::TN));
    EXPECT_EQ(shownRows(), 0);
    EXPECT_EQ(find<BoardPopupMenuButton>("boardFilter")->chipText(), "TN");
    c->changeBoard(Board::code(BoardEnum::ALL));
    EXPECT_EQ(shownRows(), 1);
    c->changeStockCode("bbri");  // exact: letter case counts
    EXPECT_EQ(shownRows(), 0);
    c->changeStockCode("");
    EXPECT_EQ(shownRows(), 2);
    // A stock picked from the search's list with the mouse filters; Escape
    // closes the list and keeps the filter.
    auto* search = find<StockSearchWidget>("stockSearch");
    typeInto(search->lineEdit(), "BBC");
    ASSERT_TRUE(waitUntil([&] { return search->isListOpen(); }));
    const std::vector<StockModel> results = StockSearchWidget::search("BBC");
    const auto bbca = std::find_if(results.begin(), results.end(),
                                   [](const StockModel& s) { return s.code == QStringLiteral("BBCA"); });
    ASSERT_NE(bbca, results.end());
    QListView* list = search->list();
    click(list->viewport(), list->visualRect(list->model()->index(int(bbca - results.begin()), 0)).center());
    ASSERT_TRUE(waitUntil([&] { return shownRows() == 1; }));
    EXPECT_EQ(c->filteredRows()[0].stockCode, "BBCA");
    EXPECT_FALSE(search->isListOpen());
    typeInto(search->lineEdit(), "BBR");
    ASSERT_TRUE(waitUntil([&] { return search->isListOpen(); }));
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(search->isListOpen());
    EXPECT_EQ(c->stockFilter(), "BBCA");
    c->changeStockCode("");
    EXPECT_EQ(shownRows(), 2);
    EXPECT_EQ(count(k.listPackage), 2);

    // A status asks again; the same status asks nothing.
    auto* status = find<DropdownSelector>("statusFilter");
    status->choose(AdvancedListFilter::Withdrawn);
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == 3 && !c->isAwaitingReply(); }));
    EXPECT_EQ(shownRows(), 0);
    status->choose(AdvancedListFilter::Withdrawn);
    spin(100);
    EXPECT_EQ(count(k.listPackage), 3);
    status->choose(AdvancedListFilter::All);
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == 4 && shownRows() == 2; }));

    // Another account: its own rows only, and another window's reply for the
    // first account does not come through.
    chooseAccount(view(), kMargin);
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == 5 && shownRows() == 1; }));
    EXPECT_EQ(lastAccount(k.listPackage), kMargin);
    if (k.listPackage == 144)
      OrderMessageHandler::reqBreakOrderListMessage(kAccount, AdvancedListFilter::All);
    else
      OrderMessageHandler::reqTrailingOrderListMessage(kAccount, AdvancedListFilter::All);
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == 6; }));
    spin(200);
    EXPECT_EQ(shownRows(), 1);

    // The cancel button of the Open row; a letter does nothing, Escape closes.
    QTableView* left = table()->leftView();
    click(left->viewport(), left->visualRect(left->model()->index(0, 0)).center());
    ASSERT_TRUE(c->isWidgetDialogOpen());
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(c->keyboardHandler(letter));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(c->keyboardHandler(escape));
    EXPECT_FALSE(c->isWidgetDialogOpen());
    EXPECT_FALSE(c->keyboardHandler(escape));  // left to the application
    click(left->viewport(), left->visualRect(left->model()->index(0, 0)).center());
    // The card on screen: the one Escape closed stays, hidden, until the
    // event loop deletes it, and a click on it would hit the new one.
    QWidget* card = nullptr;
    for (QWidget* w : view()->findChildren<QWidget*>("cancelAdvancedOrder"))
      if (w->isVisible()) {
        ASSERT_EQ(card, nullptr) << "two cancel dialogs on screen";
        card = w;
      }
    ASSERT_NE(card, nullptr);
    click(card->findChild<AppGenerateButton*>("dialogConfirm"));
    EXPECT_FALSE(c->isWidgetDialogOpen());
    ASSERT_TRUE(waitUntil([&] { return k.listed(desk, kMargin, AdvancedListFilter::Withdrawn) == 1; }));
    EXPECT_EQ(count(k.cancelPackage), 1);
    EXPECT_EQ(lastAccount(k.cancelPackage), kMargin);
    EXPECT_EQ(k.listed(desk, kAccount, AdvancedListFilter::Withdrawn), 0u);
    // The cancel asks for nothing; the refresh shows the row withdrawn.
    const int beforeRefresh = count(k.listPackage);
    spin(AnimatedRefreshIcon::kRestMs);
    click(find<AnimatedRefreshIcon>("refreshList"));
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == beforeRefresh + 1 && !c->isAwaitingReply(); }));
    ASSERT_EQ(shownRows(), 1);
    EXPECT_EQ(c->filteredRows()[0].status, AdvancedOrderStatus::Withdrawn);

    closePage(tag);
    EXPECT_TRUE(holdsReturnTo(before));
    // Opened again on the account chosen last, it asks again and shows the
    // reply although it repeats the last one.
    const int sent = count(k.listPackage);
    tag = openUnlockedPage(k.page);
    ASSERT_FALSE(tag.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return count(k.listPackage) == sent + 1; }));
    EXPECT_EQ(lastAccount(k.listPackage), kMargin);
    EXPECT_TRUE(waitUntil([&] { return shownRows() == 1; }));
    closePage(tag);
    EXPECT_TRUE(holdsReturnTo(before));
    // Closed: a new PIN asks nothing for it.
    const int asked = count(k.listPackage);
    terminal->auth().validatedPin.set(QString());
    terminal->auth().validatedPin.set(pin());
    spin(200);
    EXPECT_EQ(count(k.listPackage), asked);
  }
};

TEST_F(AdvancedListWindows, BreakOrderListFiltersKeepsAccountsApartAndCancels) {
  exercise<CtrlBreakOrderList>(kBreak);
}

TEST_F(AdvancedListWindows, TrailingOrderListFiltersKeepsAccountsApartAndCancels) {
  exercise<CtrlTrailingOrderList>(kTrailing);
}

// The filters by mouse, at their points of the desk: the board chip's menu
// and the status list each open, close with Escape, open again, and choose.
class AdvancedListFilterClicks : public AdvancedListWindows {
 protected:
  QWidget* desk() const { return &terminal->deskWindow(); }
  void clickOnDesk(QWidget* w) { harness::click(desk(), w->mapTo(desk(), w->rect().center())); }
  static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  void escapeKey() {
    systemKey(Qt::Key_Escape, Qt::NoModifier, {}, desk());
    spin(40);
  }

  template <class C>
  void clickFilters(const Kind& k) {
    tag = openUnlockedPage(k.page);
    ASSERT_FALSE(tag.isEmpty());
    auto* c = dynamic_cast<C*>(findWindowController(tag));
    ASSERT_NE(c, nullptr);
    auto* chip = find<BoardPopupMenuButton>("boardFilter");
    ASSERT_NE(chip, nullptr);
    for (int round = 0; round < 2; ++round) {
      clickOnDesk(chip);
      ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; })) << "round " << round;
      escapeKey();
      EXPECT_EQ(openMenu(), nullptr);
    }
    clickOnDesk(chip);
    ASSERT_TRUE(waitUntil([] { return openMenu() != nullptr; }));
    QMenu* menu = openMenu();
    QAction* tn = nullptr;
    for (QAction* a : menu->actions())
      if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget()->accessibleName() == "TN") tn = a;
    ASSERT_NE(tn, nullptr);
    harness::click(menu, menu->actionGeometry(tn).center());
    EXPECT_TRUE(waitUntil([&] { return c->boardFilter() == Board::code(BoardEnum::TN); }));
    clickOnDesk(chip);
    EXPECT_TRUE(waitUntil([] { return openMenu() != nullptr; })) << "the chip opened nothing after a choice";
    escapeKey();

    auto* status = find<DropdownSelector>("statusFilter");
    ASSERT_NE(status, nullptr);
    for (int round = 0; round < 2; ++round) {
      clickOnDesk(status->field());
      ASSERT_TRUE(waitUntil([&] { return status->isListOpen(); })) << "round " << round;
      spin(20);
      escapeKey();
      EXPECT_FALSE(status->isListOpen());
    }
    clickOnDesk(status->field());
    ASSERT_TRUE(waitUntil([&] { return status->isListOpen(); }));
    spin(20);
    clickOnDesk(status->entry(1));
    EXPECT_TRUE(waitUntil([&] { return !status->isListOpen() && c->requestedStatus() == 1; }));
    clickOnDesk(status->field());
    EXPECT_TRUE(waitUntil([&] { return status->isListOpen(); }));
    escapeKey();
    closePage(tag);
  }
};

TEST_F(AdvancedListFilterClicks, BreakOrderListFiltersOpenAgainAndAgain) {
  clickFilters<CtrlBreakOrderList>(kBreak);
}

TEST_F(AdvancedListFilterClicks, TrailingOrderListFiltersOpenAgainAndAgain) {
  clickFilters<CtrlTrailingOrderList>(kTrailing);
}

}  // namespace
}  // namespace tiller::test
