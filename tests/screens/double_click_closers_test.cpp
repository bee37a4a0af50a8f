// Users double-click by habit also where one click closes what they click
// on: an entry of a list, a search result, an entry of a popup menu, a
// dialog's own buttons, a tap beside a dialog or a list. The first click
// does what one click does and closes it; the second press would land on
// what lay under it, a control the user never aimed at, and reaches
// nothing. With the real widgets against the exchange, each double-click at
// its point of the window, where Qt finds what is under it; a click at that
// point afterwards shows what lies there and that it acts.
#include "core/text/string_formatters.h"
#include "exchange/trading/advanced_orders.h"
#include "harness/pointer.h"
#include "screens/advanced/advanced_order_form.h"
#include "screens/advanced/advanced_order_screen.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/desk_dialogs_fixture.h"
#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "screens/market/stock_favorite/stock_favorite_screen.h"
#include "screens/orders/order/order_form.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/card_container.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/popup_menus.h"
#include "ui/tables/grid_table_widget.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace tiller::test {
namespace {

class ClosingDoubleClick : public DeskDialogsTest {
 public:
  QWidget* window() const { return &terminal->deskWindow(); }
  // A double-click and a click at a point of the screen, in the desk's
  // window (what covers it there takes them, as on screen).
  void doubleClickAt(QPoint global) { harness::PointerDevice::doubleClick(window(), window()->mapFromGlobal(global)); }
  void clickAt(QPoint global) { harness::PointerDevice::click(window(), window()->mapFromGlobal(global)); }
  static QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }
  int windowsOf(const QString& page) const {
    int n = 0;
    for (const QString& t : terminal->desk().windowsByTag().keys()) n += t.startsWith(page + QLatin1Char('.'));
    return n;
  }

  // The Order window on BBCA, unlocked, with one lot at a price well under the bid.
  bool openOrderForm(QRectF geometry = QRectF(0, 0, 764, 499)) {
    if (openOrder({{"stockCode", "BBCA"}}, geometry).isEmpty() || !unlock()) return false;
    const qint64 bid = marketQuote().bidPrice;
    controller()->priceTextCtrl.setText(StringFormatters::formatCurrency(bid - 10 * step(bid - 1)));
    controller()->quantityController.setText(QStringLiteral("1"));
    return true;
  }
  QWidget* buyButton() const {
    auto* form = view()->findChild<OrderFormWidget*>("buyForm");
    return form ? form->orderButton() : nullptr;
  }
  QWidget* orderConfirmation() const {
    QWidget* d = view() ? view()->findChild<QWidget*>("orderConfirmation") : nullptr;
    return d && d->isVisible() ? d : nullptr;
  }
  // Scrolled into view once the form is laid out, where a click reaches it.
  bool reachable(QWidget* w) {
    return w && waitUntil([&] {
      harness::PointerDevice::settle();
      scrollTo(w);
      QWidget* under = window()->childAt(window()->mapFromGlobal(centreOf(w)));
      return under && (under == w || w->isAncestorOf(under));
    });
  }
  // BUY pressed: its confirmation, once shown.
  QWidget* confirmBuy() {
    if (!reachable(buyButton())) return nullptr;
    click(buyButton());
    waitUntil([&] { return orderConfirmation() != nullptr; });
    return orderConfirmation();
  }
  CtrlBreakOrder* breakOrder() const { return dynamic_cast<CtrlBreakOrder*>(findWindowController(tag)); }
  bool breakConfirmationOpen() const { return breakOrder() && breakOrder()->isWidgetDialogIdOpen(breakOrder()->confirmDialogId); }
  // The Break Order window on BBCA with BUY's confirmation open, a buy that
  // waits far under the market; its action bar.
  ActionBar* confirmBreakBuy(QRectF geometry) {
    tag = openUnlockedPage(CtrlBreakOrder::kPage, geometry);
    CtrlBreakOrder* c = breakOrder();
    if (!c) return nullptr;
    if (c->selectedStockCode() != "BBCA") c->onSwitchQuote("BBCA");
    if (!waitUntil([&] { return c->currentQuote().stockCode == "BBCA"; })) return nullptr;
    qint64 price = marketQuote().lastPrice;
    for (int i = 0; i < 20; ++i) price -= step(price - 1);
    c->conditionPriceCtrl.setText(StringFormatters::formatCurrency(price));
    auto* form = qobject_cast<AdvancedOrderForm*>(qobject_cast<AdvancedOrderScreen*>(view())->currentPage());
    if (!form || !reachable(form->orderButton())) return nullptr;
    click(form->orderButton());
    auto* card = view()->findChild<AdvancedOrderConfirmation*>("orderConfirmation");
    if (!breakConfirmationOpen() || !card || !waitUntil([&] { return card->confirmButton()->enable(); })) return nullptr;
    return card->findChild<ActionBar*>();
  }
  QWidget* openBarrier() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<BarrierDialog*>(w); b && b->isVisible()) return b;
    return nullptr;
  }
  // The in-window dialog of the window on show, or nullptr.
  QWidget* openPanel() const {
    for (QWidget* w : view() ? view()->findChildren<QWidget*>() : QList<QWidget*>())
      if (w->objectName().startsWith(QLatin1String("widgetDialog-")) && w->isVisible()) return w;
    return nullptr;
  }
  // What shows now (a dialog that shows again is another one) is the case's
  // dialog, and showing it again is what lies under the point does.
  void watchDialog(std::function<QWidget*()> shown) {
    const QPointer<QWidget> first = shown();
    isOpen = [first] { return first && first->isVisible(); };
    underActed = [first, shown] { return shown() && shown() != first; };
  }

  // What a case's opening sets: whether what closes is still open, whether
  // what lies under the point acted, and what the first click did.
  std::function<bool()> isOpen, underActed, firstDid;
};

// What closes at a click, and what lies under the point of the click.
struct Closer {
  const char* name;
  // Opens it and sets the fixture's checks; the point of the screen to
  // double-click, null when it could not be opened.
  std::function<QPoint(ClosingDoubleClick&)> open;
};

const Closer kClosers[] = {
    // The expiry list of the order form: "Session" over "Max Cash", which fills in the
    // quantity (or warns about it).
    {"ListEntryOverMaxCash",
     [](ClosingDoubleClick& t) -> QPoint {
       if (!t.openOrderForm()) return {};
       QPointer<DropdownSelector> expiry = t.view()->findChild<DropdownSelector*>("typeExpiryMenu");
       if (!expiry) return {};
       click(expiry->field());
       if (!t.waitUntil([&] { return expiry->isListOpen(); })) return {};
       t.isOpen = [expiry] { return expiry && expiry->isListOpen(); };
       t.underActed = [&t] { return t.controller()->quantityController.text() != QLatin1String("1") || t.openBarrier(); };
       t.firstDid = [expiry] { return expiry && expiry->selectedText() == QLatin1String("Session"); };
       return ClosingDoubleClick::centreOf(expiry->entry(1));
     }},
    // Beside the expiry list: over BUY, which opens the order's confirmation.
    {"TapBesideAListOverBuy",
     [](ClosingDoubleClick& t) -> QPoint {
       if (!t.openOrderForm()) return {};
       QPointer<DropdownSelector> expiry = t.view()->findChild<DropdownSelector*>("typeExpiryMenu");
       if (!expiry) return {};
       scrollTo(t.buyButton());
       click(expiry->field());
       if (!t.waitUntil([&] { return expiry->isListOpen(); })) return {};
       t.isOpen = [expiry] { return expiry && expiry->isListOpen(); };
       t.underActed = [&t] { return t.orderConfirmation() != nullptr; };
       t.firstDid = [expiry] { return expiry && expiry->selectedText() == QLatin1String("Day Order"); };
       return ClosingDoubleClick::centreOf(t.buyButton());
     }},
    // The order window's stock search: the first result over the account selector, whose list opens.
    {"SearchResultOverTheAccountSelector",
     [](ClosingDoubleClick& t) -> QPoint {
       if (!t.openOrderForm()) return {};
       auto* picker = t.view()->findChild<AppbarSearchStock*>("stockPicker");
       if (!picker) return {};
       click(picker->card());
       QPointer<StockSearchWidget> search = picker->searchField();
       if (!t.waitUntil([&] { return picker->isSearch() && search && search->lineEdit()->hasFocus(); })) return {};
       typeKeys("tl");
       if (!t.waitUntil([&] { return search->isListOpen() && search->resultCount() > 0; })) return {};
       const QString first = search->results().front().code.value_or(QString());
       t.isOpen = [search] { return search && search->isListOpen(); };
       // The form takes a new stock with a new account selector.
       t.underActed = [&t] {
         for (auto* accounts : t.view()->findChildren<DropdownSelector*>("accountSelector"))
           if (accounts->isVisible() && accounts->isListOpen()) return true;
         return false;
       };
       t.firstDid = [&t, first] { return t.controller()->currentQuote().stockCode == first; };
       return search->list()->viewport()->mapToGlobal(search->list()->rowRect(0).center());
     }},
    // The Quote window's board menu: its second board over the quote's tabs, which switch.
    {"MenuEntryOverTheQuoteTabs",
     [](ClosingDoubleClick& t) -> QPoint {
       t.tag = t.openPage(QStringLiteral("Quote"), {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(0, 0, 764, 499));
       auto* chip = t.view() ? t.view()->findChild<BoardPopupMenuButton*>() : nullptr;
       auto* tabs = t.view() ? t.view()->findChild<SwitchButtonBar*>("quoteTabs") : nullptr;
       if (!chip || !tabs || !t.waitUntil([&] { return tabs->isVisible(); })) return {};
       click(chip);
       QPointer<QMenu> menu = chip->button()->menu();
       if (!t.waitUntil([&] { return menu && menu->isVisible(); }) || menu->actions().size() < 2) return {};
       const int tab = tabs->selectedIndex();
       const int board = Board::code(chip->listData()[1]);
       // A point of the second entry over a tab not on show.
       const QRect entry(menu->mapToGlobal(menu->actionGeometry(menu->actions()[1]).topLeft()),
                         menu->actionGeometry(menu->actions()[1]).size());
       QRect over;
       for (int i = 0; i < 4 && over.isEmpty(); ++i)
         if (i != tab) over = entry & QRect(tabs->mapToGlobal(tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
       if (over.isEmpty()) return {};
       t.isOpen = [menu] { return menu && menu->isVisible(); };
       t.underActed = [tabs, tab] { return tabs->selectedIndex() != tab; };
       t.firstDid = [chip, board] { return chip->selectedBoard() == board; };
       return over.center();
     }},
    // The order's confirmation: a tap beside its box over "Order List", which shows the day's orders.
    {"TapBesideADialogOverTheOrderListButton",
     [](ClosingDoubleClick& t) -> QPoint {
       if (!t.openOrderForm() || !t.confirmBuy()) return {};
       auto* form = t.view()->findChild<OrderFormWidget*>("buyForm");
       QWidget* orders = form ? form->findChild<QWidget*>("orderListButton") : nullptr;
       if (!orders) return {};
       const QPoint at = ClosingDoubleClick::centreOf(orders);
       // The confirmation's backdrop there, beside its box.
       if (t.window()->childAt(t.window()->mapFromGlobal(at)) != t.openPanel()) return {};
       t.watchDialog([&t] { return t.openPanel(); });
       t.firstDid = [] { return true; };
       return at;
     }},
    // A narrow order window: the confirmation's own close button over the window's.
    {"DialogCloseOverTheWindowsClose",
     [](ClosingDoubleClick& t) -> QPoint {
       if (!t.openOrderForm(QRectF(0, 0, 382, 374))) return {};
       QWidget* dialog = t.confirmBuy();
       auto* card = dialog ? dialog->findChild<DialogContainer*>() : nullptr;
       if (!card) return {};
       const QString tag = t.tag;
       t.isOpen = [&t] { return t.view() && t.orderConfirmation() != nullptr; };
       t.underActed = [&t, tag] { return t.terminal->pageView(tag) == nullptr; };
       t.firstDid = [] { return true; };
       return ClosingDoubleClick::centreOf(card->closeButton());
     }},
    // The break order's confirmation at the windows' size in the demo layout: Cancel over BUY.
    {"DialogCancelOverBuy",
     [](ClosingDoubleClick& t) -> QPoint {
       ActionBar* actions = t.confirmBreakBuy(QRectF(0, 0, 764, 499));
       if (!actions) return {};
       t.watchDialog([&t] { return t.openPanel(); });
       t.firstDid = [] { return true; };
       return ClosingDoubleClick::centreOf(actions->cancelButton());
     }},
    // A lower one: Confirm over the header of the window's list of break orders, which folds it.
    {"DialogConfirmOverTheListHeader",
     [](ClosingDoubleClick& t) -> QPoint {
       ActionBar* actions = t.confirmBreakBuy(QRectF(0, 0, 764, 420));
       if (!actions) return {};
       const bool expanded = t.breakOrder()->isListExpanded();
       t.isOpen = [&t] { return t.breakConfirmationOpen(); };
       t.underActed = [&t, expanded] { return t.breakOrder()->isListExpanded() != expanded; };
       auto& desk = t.terminal->exchange().advancedOrders();
       t.firstDid = [&desk] { return desk.breakList(ClosingDoubleClick::kAccount, AdvancedListFilter::All).size() == 1; };
       return ClosingDoubleClick::centreOf(actions->confirmButton());
     }},
    // Selling a stock the account does not hold: the "Max Stock Balance" warning, a
    // barrier dialog over the window; a tap on the barrier over the button that showed it.
    {"TapBesideABarrierDialogOverItsOpener",
     [](ClosingDoubleClick& t) -> QPoint {
       QWidget* max = t.maxStockBalanceOfAStockNotHeld();
       if (!max) return {};
       click(max);
       if (!t.waitUntil([&] { return t.openBarrier() != nullptr; })) return {};
       t.watchDialog([&t] { return t.openBarrier(); });
       t.firstDid = [] { return true; };
       return ClosingDoubleClick::centreOf(max);
     }},
};

class DoubleClickClosers : public ClosingDoubleClick, public ::testing::WithParamInterface<Closer> {};

TEST_P(DoubleClickClosers, TheFirstClickClosesItAndTheSecondReachesNothingUnder) {
  const QPoint at = GetParam().open(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(at.isNull()) << "it did not open";
  ASSERT_TRUE(isOpen());
  ASSERT_FALSE(underActed());

  doubleClickAt(at);
  EXPECT_TRUE(waitUntil([&] { return !isOpen() || underActed(); }));
  spin(50);  // whatever the second press set going has run
  EXPECT_FALSE(underActed()) << "the second press reached what lay under";
  EXPECT_FALSE(isOpen()) << "the first click did not close it";
  EXPECT_TRUE(waitUntil(firstDid)) << "the first click did not do its part";

  // What lies under the point is there and acts at a click.
  if (!underActed()) {
    clickAt(at);
    EXPECT_TRUE(waitUntil(underActed)) << "nothing that acts lies under the point";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, DoubleClickClosers, ::testing::ValuesIn(kClosers),
                         [](const auto& info) { return std::string(info.param.name); });

// Stock Favorite's group list lies over the grid: a double-click on another
// group shows it, and opens no Quote window for the row that came under the
// point (a double-click on a row opens one).
TEST_F(ClosingDoubleClick, AGroupPickedFromStockFavoritesListOpensNoQuoteForTheRowUnderIt) {
  tag = openPage(StockFavoriteController::kPage, {}, Layout::Desk,
                 QRectF(0, 0, 2 * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  auto* c = dynamic_cast<StockFavoriteController*>(findWindowController(tag));
  auto* screen = qobject_cast<StockFavoriteScreen*>(view());
  ASSERT_TRUE(c && screen);
  ASSERT_TRUE(waitUntil([&] { return c->groupNameList().size() > 1 && !c->currentGroup().isEmpty(); }));
  QPointer<DropdownSelector> groups = screen->groupSelector();
  click(groups->field());
  ASSERT_TRUE(waitUntil([&] { return groups->isListOpen(); }));
  // Another group than the one on show, low in the list, over the grid's rows.
  const int pick = c->currentGroup() == c->groupNameList()[2] ? 1 : 2;
  ASSERT_NE(groups->entry(pick), nullptr);
  const QString other = c->groupNameList()[pick];
  const QPoint at = centreOf(groups->entry(pick));
  const int quotes = windowsOf(QStringLiteral("Quote"));

  doubleClickAt(at);
  ASSERT_TRUE(waitUntil([&] { return c->currentGroup() == other && !groups->isListOpen(); }));
  // Its rows are in, one of them under the point.
  QTableView* grid = screen->grid()->view();
  ASSERT_TRUE(waitUntil([&] {
    const QModelIndex row = grid->indexAt(grid->viewport()->mapFromGlobal(at));
    return row.isValid() && grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(at));
  })) << "no row of " << other.toStdString() << " under the point";
  spin(50);  // whatever the second press set going has run
  EXPECT_EQ(windowsOf(QStringLiteral("Quote")), quotes) << "the second press opened a Quote window";

  // A double-click there opens the row's quote.
  doubleClickAt(at);
  EXPECT_TRUE(waitUntil([&] { return windowsOf(QStringLiteral("Quote")) == quotes + 1; }));
}

}  // namespace
}  // namespace tiller::test
