// The desk by mouse with real windows against the exchange: a press anywhere
// on a Quote window's title bar moves it (the stock card and the chips too,
// once the pointer moves beyond the drag distance, and then they do not
// act); a click without moving still acts; a click on a window that is not
// on top brings it forward and acts at once, and leaves a dialog open in it;
// a drag across the stock search selects its text; the keys go to the
// window on top, also one without a field of its own.
#include "screens/account/account_info/ctrl_account_info.h"
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_order_screen.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/market/index/index_composite_controller.h"
#include "screens/market/index/index_composite_main.h"
#include "screens/market/market_pages.h"
#include "screens/market/quote/book_table_view.h"
#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "screens/market/stock_favorite/stock_favorite_screen.h"
#include "screens/market/stock_sector/stock_sector_controller.h"
#include "screens/market/stock_sector/stock_sector_main.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "harness/pointer_extras.h"
#include "support/qt_wait.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/tables/horizontal_table_widget.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_window_fixture.h"
#include "ui/controls/card_container.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/window/pointer.h"
#include "core/text/string_formatters.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class DeskMouse : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideOtherScreens();
  }
  QString openQuote(const QString& code, QRectF at) {
    const QString tag = openPage(CtrlQuote::kPage, {{"stockCode", code}}, Layout::Desk, at);
    EXPECT_FALSE(tag.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return quote(tag) && quote(tag)->quote().lastPrice > 0; }));
    spin(20);
    return tag;
  }
  CtrlQuote* quote(const QString& tag) const { return dynamic_cast<CtrlQuote*>(findWindowController(tag)); }
  QuoteMain* quoteView(const QString& tag) const { return dynamic_cast<QuoteMain*>(terminal->pageView(tag)); }
  QWidget* window(const QString& tag) const { return terminal->pageWindow(tag); }
  QWidget* desk() const { return &terminal->deskWindow(); }

  // From a point of the desk's window.
  void drag(QPoint from, QPoint by) {
    pointer.drag(desk(), from, by);
    spin(2);
  }
  // A Break Order window on BBCA, unlocked, its quote in.
  CtrlBreakOrder* openBreak(QRectF at) {
    breakTag = openUnlockedPage(CtrlBreakOrder::kPage, at);
    EXPECT_FALSE(breakTag.isEmpty());
    auto* b = breakOrder();
    if (!b) return nullptr;
    if (b->selectedStockCode() != "BBCA") b->onSwitchQuote("BBCA");
    EXPECT_TRUE(waitUntil([&] { return b->currentQuote().stockCode == "BBCA" && b->currentQuote().lastPrice > 0; }));
    spin(20);
    return b;
  }
  CtrlBreakOrder* breakOrder() const { return dynamic_cast<CtrlBreakOrder*>(findWindowController(breakTag)); }
  AdvancedOrderScreen* breakView() const { return qobject_cast<AdvancedOrderScreen*>(terminal->pageView(breakTag)); }
  // A page from the menu, as its entry there opens it.
  void fromTheMenu(const QString& page) {
    ASSERT_NE(terminal->main().menuGroupData, nullptr);
    terminal->main().menuGroupData->clickMenu(page);
    spin(20);
  }
  void clickOn(QWidget* w, QPoint at = QPoint(-1, -1)) {
    ASSERT_NE(w, nullptr);
    if (at == QPoint(-1, -1)) at = w->rect().center();
    pointer.click(desk(), w->mapTo(desk(), at));
    spin(5);
  }

  Pointer pointer;
  QString breakTag;
};

TEST_F(DeskMouse, AQuoteWindowMovesByAPressAnywhereOnItsTitleBar) {
  const QString tag = openQuote("BBCA", QRectF(100, 100, 382, 499));
  QWidget* w = window(tag);
  QWidget* bar = w->findChild<QWidget*>("titleBar");
  ASSERT_NE(bar, nullptr);
  CtrlQuote* c = quote(tag);
  const QPoint home = w->pos();
  const QPoint by(37, 23);
  int points = 0;
  // Every 12 pixels along the bar, clear of the resize edges: there and back.
  for (int x = 6; x < bar->width() - 6; x += 12) {
    const QPoint inBar(x, bar->height() / 2);
    QWidget* under = desk()->childAt(bar->mapTo(desk(), inBar));
    const std::string name = under ? under->metaObject()->className() + std::string(" ") + under->objectName().toStdString()
                                   : "(nothing)";
    drag(bar->mapTo(desk(), inBar), by);
    EXPECT_EQ(w->pos(), home + by) << "pressed at x " << x << " on " << name;
    drag(bar->mapTo(desk(), inBar), -by);
    EXPECT_EQ(w->pos(), home) << "pressed at x " << x << " on " << name;
    ++points;
  }
  EXPECT_GE(points, 30);
  // Moving, none of them acted: no search opened, the window is still there.
  EXPECT_FALSE(c->searchOpen());
  EXPECT_NE(quote(tag), nullptr);

  // A click on the stock card without moving opens the search.
  AppbarSearchStock* picker = quoteView(tag)->picker();
  ASSERT_NE(picker, nullptr);
  pointer.click(desk(), picker->card()->mapTo(desk(), picker->card()->rect().center()));
  EXPECT_TRUE(waitUntil([&] { return c->searchOpen() && picker->isSearch(); }));
  EXPECT_EQ(w->pos(), home);
  closePage(tag);
}

TEST_F(DeskMouse, AClickOnAWindowBehindActsAtOnce) {
  const QString behind = openQuote("BBCA", QRectF(0, 0, 382, 499));
  const QString onTop = openQuote("TLKM", QRectF(400, 0, 382, 499));
  ASSERT_TRUE(quote(onTop)->isFocus());
  ASSERT_FALSE(quote(behind)->isFocus());

  // A tab of the window behind: it comes forward and shows the tab.
  SwitchButtonBar* tabs = quoteView(behind)->quoteBody()->tabBar();
  ASSERT_NE(tabs, nullptr);
  pointer.click(desk(), tabs->mapTo(desk(), tabs->tabRect(CtrlQuote::TradeBookTab).center()));
  EXPECT_TRUE(quote(behind)->isFocus());
  EXPECT_FALSE(quote(onTop)->isFocus());
  EXPECT_EQ(quote(behind)->selectedTab(), CtrlQuote::TradeBookTab);

  // The stock card of the other one, now behind: it comes forward and its search opens.
  AppbarSearchStock* picker = quoteView(onTop)->picker();
  pointer.click(desk(), picker->card()->mapTo(desk(), picker->card()->rect().center()));
  EXPECT_TRUE(quote(onTop)->isFocus());
  EXPECT_TRUE(waitUntil([&] { return quote(onTop)->searchOpen(); }));
  closePage(onTop);
  closePage(behind);
}

// A click into a field of an Order window behind: the window comes forward
// and the typing goes where the user clicked, not to the field the window
// chooses when it comes forward by other means.
TEST_F(DeskMouse, AClickIntoAFieldOfAnOrderWindowBehindKeepsTheFocusThere) {
  openOrder({{"stockCode", "BBCA"}}, QRectF(0, 0, 764, 499));
  ASSERT_TRUE(unlock());
  const QString quoteTag = openQuote("TLKM", QRectF(800, 0, 382, 499));
  ASSERT_TRUE(quote(quoteTag)->isFocus());
  ASSERT_FALSE(controller()->isFocus());
  auto* form = view()->findChild<OrderFormWidget*>(QStringLiteral("buyForm"));
  ASSERT_NE(form, nullptr);
  QLineEdit* lots = form->quantityField()->lineEdit();
  pointer.click(desk(), lots->mapTo(desk(), lots->rect().center()));
  EXPECT_TRUE(controller()->isFocus());
  // The window's own choices of field, had it made one, would have come by
  // now: on coming forward, and the price's focus a moment after the PIN.
  spin(400);
  EXPECT_TRUE(lots->hasFocus());

  // Brought forward by the keyboard, it still chooses the price itself.
  pointer.click(desk(), quoteView(quoteTag)->quoteBody()->mapTo(desk(), QPoint(100, 100)));
  ASSERT_TRUE(quote(quoteTag)->isFocus());
  controller()->makeTopWidget();
  EXPECT_TRUE(waitUntil([&] { return form->priceField()->lineEdit()->hasFocus(); }));
  closePage(quoteTag);
}

// The BUY button of an Order window behind a Quote window: one click brings
// the window forward and opens its confirmation, which Enter then confirms.
TEST_F(DeskMouse, ABuyClickedInAnOrderWindowBehindOpensItsConfirmationAtOnce) {
  openOrder({{"stockCode", "BBCA"}}, QRectF(0, 0, 764, 499));
  ASSERT_TRUE(unlock());
  OrderController* c = controller();
  const qint64 bid = marketQuote().bidPrice;
  c->priceTextCtrl.setText(StringFormatters::formatCurrency(bid));
  c->quantityController.setText("2");
  const QString quoteTag = openQuote("TLKM", QRectF(800, 0, 382, 499));
  ASSERT_TRUE(quote(quoteTag)->isFocus());
  ASSERT_FALSE(c->isFocus());

  auto* form = view()->findChild<OrderFormWidget*>(QStringLiteral("buyForm"));
  ASSERT_NE(form, nullptr);
  QWidget* buy = form->orderButton();
  scrollTo(buy);
  pointer.click(desk(), buy->mapTo(desk(), buy->rect().center()));
  EXPECT_TRUE(c->isFocus());
  EXPECT_FALSE(quote(quoteTag)->isFocus());
  ASSERT_TRUE(c->isWidgetDialogIdOpen(c->confirmDialogId));
  EXPECT_EQ(c->pendingOrder.stockCode, "BBCA");
  EXPECT_EQ(c->pendingOrder.price, bid);
  EXPECT_EQ(c->pendingOrder.lots, 2);

  spin(50);  // whatever the window does as it comes forward has been done
  EXPECT_TRUE(c->isWidgetDialogIdOpen(c->confirmDialogId));
  EXPECT_TRUE(harness::pressKey(Qt::Key_Return));
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->confirmDialogId));
  EXPECT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  closePage(quoteTag);
}

// Break Order's confirmation, open in a window another has covered: a click
// on its title, or on the blurred form, brings the window forward with the
// confirmation and what it holds, and so does a double-click there (its
// second press is no tap outside); only then does a tap outside close it.
TEST_F(DeskMouse, AClickThatBringsBreakOrderForwardKeepsItsConfirmation) {
  CtrlBreakOrder* b = openBreak(QRectF(0, 0, 764, 499));
  ASSERT_NE(b, nullptr);
  b->lotInputCtrl.setText("2");
  b->conditionPriceCtrl.setText(StringFormatters::formatCurrency(marketQuote().lastPrice - 500));
  auto* form = breakView()->currentPage();
  ASSERT_NE(form, nullptr);
  QWidget* buy = form->findChild<QWidget*>("orderButton");
  ASSERT_NE(buy, nullptr);
  scrollTo(buy);
  clickOn(buy);
  ASSERT_TRUE(b->isWidgetDialogIdOpen(b->confirmDialogId));
  const QString confirmation = b->confirmDialogId;

  const QString quoteTag = openQuote("TLKM", QRectF(800, 0, 382, 499));
  QWidget* quoteBody = quoteView(quoteTag)->quoteBody();
  QWidget* title = window(breakTag)->findChild<QWidget*>("windowTitle");
  ASSERT_NE(title, nullptr);
  const struct {
    const char* where;
    QPoint at;  // in the Break Order window
    bool twice;
  } presses[] = {
      {"its title", title->mapTo(window(breakTag), title->rect().center()), false},
      {"the form under the blur", QPoint(30, window(breakTag)->height() - 30), false},
      {"the form under the blur, double-clicked", QPoint(30, window(breakTag)->height() - 30), true},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.where);
    clickOn(quoteBody, QPoint(100, 100));
    ASSERT_TRUE(quote(quoteTag)->isFocus());
    if (p.twice)
      doubleClick(window(breakTag), p.at);
    else
      clickOn(window(breakTag), p.at);
    EXPECT_TRUE(b->isFocus());
    spin(50);  // whatever the window does as it comes forward has been done
    EXPECT_TRUE(b->isWidgetDialogIdOpen(confirmation));
  }
  // On top: a tap outside closes it.
  clickOn(window(breakTag), QPoint(30, window(breakTag)->height() - 30));
  EXPECT_FALSE(b->isWidgetDialogOpen());
  closePage(quoteTag);
  closePage(breakTag);
}

// Order's price has the keys; a window without a field of its own comes
// forward from the menu: typing goes to that window, never into the covered
// price. The same over Break Order's price, and over a window brought forward
// by a click on a bare part of it.
TEST_F(DeskMouse, KeysTypedAfterAWindowWithoutAFieldComesForwardLeaveTheCoveredPriceAlone) {
  openOrder({{"stockCode", "BBCA"}}, QRectF(0, 0, 764, 499));
  ASSERT_TRUE(unlock());
  OrderController* c = controller();
  ASSERT_TRUE(waitUntil([&] { return c->priceFocusNode.hasFocus(); }));
  const QString price = c->priceTextCtrl.text();
  fromTheMenu(CtrlAccountInfo::kPage);
  const QString infoTag = terminal->desk().windowsByTag().entries().back().first;
  auto* info = dynamic_cast<CtrlAccountInfo*>(findWindowController(infoTag));
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->isFocus());
  // Beside the order windows, where a click finds a bare part of it.
  for (ParameterWindow p : terminal->desk().getListWindow())
    if (p.title == CtrlAccountInfo::kPage) {
      p.x = 800;
      p.y = 0;
      terminal->desk().updatePosition(infoTag, p);
    }
  spin(300);  // past the order window's own delayed focus
  typeKeys("99");
  EXPECT_EQ(c->priceTextCtrl.text(), price);

  CtrlBreakOrder* b = openBreak(QRectF(0, 500, 764, 499));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(waitUntil([&] { return b->priceNode.hasFocus(); }));
  const QString breakPrice = b->priceInputCtrl.text();
  fromTheMenu(CtrlAccountInfo::kPage);  // open already: it comes forward
  ASSERT_TRUE(info->isFocus());
  spin(300);
  typeKeys("12");
  EXPECT_EQ(b->priceInputCtrl.text(), breakPrice);
  EXPECT_EQ(c->priceTextCtrl.text(), price);

  // Into the break price again by a click, then Account Info by a click on its body.
  auto* priceField = breakView()->currentPage()->findChild<QuantityTextField*>("priceField");
  ASSERT_NE(priceField, nullptr);
  clickOn(priceField->lineEdit());
  ASSERT_TRUE(b->isFocus());
  ASSERT_TRUE(waitUntil([&] { return b->priceNode.hasFocus(); }));
  clickOn(window(infoTag), QPoint(window(infoTag)->width() / 2, window(infoTag)->height() - 40));
  ASSERT_TRUE(info->isFocus());
  spin(50);
  typeKeys("3");
  EXPECT_EQ(b->priceInputCtrl.text(), breakPrice);
  closePage(infoTag);
  closePage(breakTag);
}

// The stock search open in Break Order's title bar: a drag across what was
// typed selects it, and the window stays where it is.
TEST_F(DeskMouse, ADragAcrossTheOpenStockSearchSelectsItsText) {
  ASSERT_NE(openBreak(QRectF(100, 100, 764, 499)), nullptr);
  QWidget* w = window(breakTag);
  auto* picker = breakView()->findChild<AppbarSearchStock*>();
  ASSERT_NE(picker, nullptr);
  clickOn(picker->card());
  ASSERT_TRUE(waitUntil([&] { return picker->searchField() && picker->searchField()->isVisible(); }));
  auto* field = picker->searchField()->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
  typeKeys("BB");
  ASSERT_EQ(field->text(), "BB");
  spin(20);
  const QPoint home = w->pos();
  // The first press closes the list of results that came with the typing.
  ASSERT_TRUE(picker->searchField()->isListOpen());
  clickOn(field, QPoint(2, field->height() / 2));
  ASSERT_FALSE(picker->searchField()->isListOpen());
  ASSERT_TRUE(field->isVisible());
  field->deselect();
  pointer.drag(desk(), field->mapTo(desk(), QPoint(2, field->height() / 2)), QPoint(150, 3));
  spin(5);
  EXPECT_EQ(w->pos(), home);
  EXPECT_EQ(field->selectedText(), "BB");
  closePage(breakTag);
}

// Every double-click that acts on the desk, on a window that another one
// covers at the first click and with the market moving between the two:
// the prices of a quote's book and of an order window's book, the rows of
// the favourites and of an index's members, a sector's stocks. (The order
// ladder's cells and totals: speed_order_window_test.cpp.)
TEST_F(DeskMouse, EveryDoubleClickActsWithTheMarketMovingBetweenTheClicks) {
  const QString coverTag = openQuote("TLKM", QRectF(1146, 0, 382, 499));
  QWidget* cover = quoteView(coverTag)->quoteBody();
  auto marketMoves = [&] {
    terminal->exchange().market().step();
    spin(40);
  };
  using Target = std::pair<QWidget*, QPoint>;
  // A cell's middle on its side of a table.
  auto cellOf = [](HorizontalTableWidget* t, int row, int column) -> Target {
    QTableView* side = column < t->leftCellCount() ? t->leftView() : t->rightView();
    return {side->viewport(), side->visualRect(side->model()->index(row, column)).center()};
  };
  auto bookBid = [&](BookTableView* book) -> Target {
    if (!book || book->panel().columns.size() < 3 || book->panel().columns[2].cell(0).text.isEmpty()) return {};
    return cellOf(book->table(), 0, 2);
  };
  int fired = 0;
  auto record = [&](const QString&, const WindowArguments&) { ++fired; };
  QString tag;
  CtrlBreakOrder* brk = nullptr;
  struct Case {
    const char* what;
    std::function<void()> open;
    // Where the double-click goes, found again each time (a window may lay itself out anew).
    std::function<Target()> locate;
  };
  const Case cases[] = {
      {"a price of a quote's book",
       [&] {
         tag = openQuote("BBCA", QRectF(0, 0, 382, 499));
         quote(tag)->bidTapCallback = [&](qint64 price) { fired += price > 0; };
       },
       [&] { return bookBid(quoteView(tag)->quoteBody()->table(CtrlQuote::OrderBookTab)); }},
      {"a price of Break Order's book",
       [&] {
         brk = openBreak(QRectF(0, 0, 764, 499));
         tag = breakTag;
       },
       [&] {
         auto* body = breakView()->findChild<QuoteBody*>();
         return body ? bookBid(body->table(CtrlQuote::OrderBookTab)) : Target{};
       }},
      {"a row of the favourites",
       [&] {
         tag = openPage(StockFavoriteController::kPage, {}, Layout::Desk, QRectF(0, 0, 764, 499));
         if (auto* c = dynamic_cast<StockFavoriteController*>(findWindowController(tag))) c->clickMenu = record;
       },
       [&] {
         auto* v = qobject_cast<StockFavoriteScreen*>(terminal->pageView(tag));
         QTableView* rows = v ? v->grid()->view() : nullptr;
         if (!rows || rows->model()->rowCount() == 0) return Target{};
         return Target{rows->viewport(), rows->visualRect(rows->model()->index(0, 1)).center()};
       }},
      {"a member of an index",
       [&] {
         tag = openPage(IndexCompositeController::kPage, {}, Layout::Desk, QRectF(0, 0, 764, 998));
         if (auto* c = dynamic_cast<IndexCompositeController*>(findWindowController(tag))) c->clickMenu = record;
       },
       [&] {
         auto* v = qobject_cast<IndexCompositeMain*>(terminal->pageView(tag));
         HorizontalTableWidget* members = v ? v->memberTable() : nullptr;
         if (!members || !members->isVisible() || members->itemCount() == 0) return Target{};
         return cellOf(members, 0, 1);
       }},
      {"a stock of a sector",
       [&] {
         tag = openPage(StockSectorController::kPage, {}, Layout::Desk, QRectF(0, 0, 382, 998));
         if (auto* c = dynamic_cast<StockSectorController*>(findWindowController(tag))) c->clickMenu = record;
       },
       [&] {
         auto* v = qobject_cast<StockSectorMain*>(terminal->pageView(tag));
         if (!v || v->industryCards().empty()) return Target{};
         ExpansionCard* industry = v->industryCards().front();
         if (!industry->isExpanded()) industry->setExpanded(true);
         auto* sector = industry->findChild<ExpansionCard*>("sectorCard");
         if (sector && !sector->isExpanded()) sector->setExpanded(true);
         spin(20);
         for (auto* tile : v->findChildren<StockSectorTile*>())
           if (tile->isVisible()) return Target{tile, tile->rect().center()};
         return Target{};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_FALSE(tag.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return c.locate().first != nullptr; })) << "nothing to double-click";
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      clickOn(cover, QPoint(100, 100));
      ASSERT_TRUE(quote(coverTag)->isFocus());
      const auto [target, at] = c.locate();
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(desk()->childAt(target->mapTo(desk(), at)), target) << "covered";
      if (brk) brk->priceInputCtrl.setText("0");
      fired = 0;
      ASSERT_TRUE(harness::doubleClickWith(target, at, marketMoves));
      spin(20);
      if (brk)
        EXPECT_NE(brk->priceInputCtrl.text(), "0");
      else
        EXPECT_EQ(fired, 1);
    }
    closePage(tag);
    brk = nullptr;
    spin(20);
  }
  closePage(coverTag);
}

}  // namespace
}  // namespace tiller::test
