// The desk by mouse with real windows against the exchange: a press anywhere
// on a Quote window's title bar moves it (the stock card and the chips too,
// once the pointer moves beyond the drag distance, and then they do not
// act); a click without moving still acts; a click on a window that is not
// on top brings it forward and acts at once.
#include "screens/market/market_pages.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pickers/appbar_pickers.h"
#include "support/qt_wait.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_window_fixture.h"
#include "ui/controls/card_container.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/window/pointer.h"
#include "core/text/string_formatters.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class DeskMouse : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideMarketPages();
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
  Pointer pointer;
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

}  // namespace
}  // namespace tiller::test
