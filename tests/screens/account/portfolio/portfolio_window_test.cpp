// The "Portfolio" window with its real widgets against the exchange, as a
// user works it: a holding bought shows after a pull of the page, its box
// ticked and "Quick Sell" confirmed sells it at the regular board's best
// bid and it is gone at the next pull; a code without a bid is skipped and
// named; a reply for another account is not shown; the layouts switch at
// 756 pixels; the quotes the confirmation asks for are given back.
#include "core/text/string_formatters.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/account/account_screens.h"
#include "screens/account/portfolio/portfolio_main.h"
#include "screens/common/change_price_widget.h"
#include "screens/orders/order/order_window_fixture.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_page.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class PortfolioWindow : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideAccountScreens();
  }
  void open(QRectF geometry = QRectF(0, 0, 764, 499)) {
    before = heldKeys();
    portfolioTag = openPage(Ctrlportfolio::kPage, {}, Layout::Desk, geometry);
    ASSERT_FALSE(portfolioTag.isEmpty());
    ASSERT_NE(portfolioView(), nullptr);
    if (portfolioView()->gate()->state() == PinGateState::PinEntry) typePin(portfolioView()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return portfolioView()->gate()->state() == PinGateState::Open; }));
    ASSERT_TRUE(waitUntil([&] { return portfolio()->portfolio().list.has_value(); }));
  }
  Ctrlportfolio* portfolio() const { return dynamic_cast<Ctrlportfolio*>(findWindowController(portfolioTag)); }
  PortfolioMain* portfolioView() const { return qobject_cast<PortfolioMain*>(terminal->pageView(portfolioTag)); }
  HorizontalTableWidget* positions() const { return portfolioView()->positionsTable(); }
  exchange::OrderDesk& desk() const { return terminal->exchange().orders(); }

  // The codes of the positions table, top to bottom.
  QStringList codes() const {
    QStringList out;
    for (int r = 0; r < positions()->itemCount(); ++r) out << positions()->cellAt(r, 1).text;
    return out;
  }
  int rowOf(const QString& code) const { return int(codes().indexOf(code)); }
  // The text of a column of a code's row.
  QString cell(const QString& code, const QString& title) const {
    for (int i = 0; i < positions()->cellCount(); ++i)
      if (positions()->options().dataCells[size_t(positions()->layoutCell(i).first)].title == title)
        return positions()->cellAt(rowOf(code), i).text;
    return {};
  }
  void tick(const QString& code) {
    const int row = rowOf(code);
    ASSERT_GE(row, 0) << code.toStdString();
    QTableView* v = positions()->leftView();
    click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
  }
  // Pulls the page down past its top with the wheel, as a refresh.
  void pull() {
    QWidget* v = portfolioView()->page()->viewport();
    for (int i = 0; i < 3; ++i) {
      const QPoint at(v->width() / 2, 10);
      QWheelEvent e(QPointF(at), QPointF(v->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(v, &e);
    }
    spin(PullRefreshArea::kWheelRestMs + 50);  // the pull ends
  }
  // Pulls and waits for the reply to show.
  void pullAndWait() {
    pull();
    ASSERT_TRUE(waitUntil([&] { return !portfolio()->loadState().isLoading; }));
  }
  DialogContainer* confirmation() const {
    QWidget* overlay = portfolioView()->dialogOverlay();
    for (auto* d : overlay->findChildren<DialogContainer*>("quickSellConfirmation"))
      if (d->isVisibleTo(overlay)) return d;
    return nullptr;
  }
  AppGenerateButton* confirmationButton(const char* name) const {
    return confirmation() ? confirmation()->findChild<AppGenerateButton*>(name) : nullptr;
  }
  QStringList texts(const char* name) const {
    QStringList out;
    if (!confirmation()) return out;
    for (auto* l : confirmation()->findChildren<ElidedLabel*>(name)) out << l->text();
    return out;
  }
  AppGenerateButton* quickSellButton() const {
    return portfolioView()->activeBody()->findChild<AppGenerateButton*>("quickSellButton");
  }
  // Bought at the best offer: traded at once.
  void buy(const QString& code, qint64 lots) {
    const size_t trades = desk().tradeList(kAccount).size();
    OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder,
                                         marketQuote(code).offerPrice, code, lots);
    ASSERT_TRUE(waitUntil([&] { return desk().tradeList(kAccount).size() > trades; }));
  }
  qint64 held(const QString& code) const {
    const auto h = desk().holdings(kAccount);
    const auto it = h.find(code);
    return it == h.end() ? 0 : it->second;
  }

  std::map<QString, int> before;
  QString portfolioTag;
};

TEST_F(PortfolioWindow, ABoughtHoldingShowsAfterAPullAndIsGoneOnceQuickSold) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_TRUE(portfolioView()->isWide());
  EXPECT_EQ(codes(), QStringList({"ASII", "BBCA", "TLKM"}));  // the users file's holdings

  ASSERT_NO_FATAL_FAILURE(buy("BBRI", 5));
  EXPECT_EQ(codes().size(), 3);  // nothing asked yet
  ASSERT_NO_FATAL_FAILURE(pullAndWait());
  ASSERT_TRUE(codes().contains("BBRI"));
  EXPECT_EQ(cell("BBRI", "vol"), "5");
  EXPECT_EQ(cell("BBRI", "Balance"), "5");
  EXPECT_EQ(cell("BBRI", "Action"), "[ ]");

  ASSERT_NO_FATAL_FAILURE(tick("BBRI"));
  EXPECT_EQ(cell("BBRI", "Action"), "[x]");
  click(quickSellButton());
  ASSERT_NE(confirmation(), nullptr);
  EXPECT_EQ(confirmation()->title(), "Quick Sell");
  // The regular board's quote is asked for while the confirmation shows.
  const QString key = QStringLiteral("QT.BBRI.RG");
  const int was = before.count(key) ? before.at(key) : 0;
  EXPECT_TRUE(waitUntil([&] {
    const auto now = heldKeys();
    return now.count(key) && now.at(key) == was + 1;
  }));
  const qint64 bid = marketQuote("BBRI").bidPrice;
  ASSERT_TRUE(waitUntil([&] {
    return texts("quickSellPrice") == QStringList{"(P) " + StringFormatters::formatCurrency(bid) + " - (Q) 5"};
  })) << texts("quickSellPrice").join('|').toStdString();
  EXPECT_TRUE(confirmation()->findChild<ElidedLabel*>("quickSellSkipped")->isHidden());
  // One entry shows whole, without a scroll bar beside it.
  auto* list = confirmation()->findChild<QScrollArea*>();
  ASSERT_NE(list, nullptr);
  spin(50);
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);

  click(confirmationButton("dialogConfirm"));
  EXPECT_EQ(confirmation(), nullptr);
  // Sold at the best bid on the regular board, for the account shown: it trades.
  ASSERT_TRUE(waitUntil([&] { return held("BBRI") == 0; }));
  const ArrayOrderListModel sold = desk().orderList(kAccount).front();
  EXPECT_EQ(sold.stockCode, "BBRI");
  EXPECT_EQ(sold.board, "RG");
  EXPECT_EQ(sold.price, bid);
  EXPECT_EQ(sold.orderVolume, 500);
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_EQ(cell("BBCA", "Action"), "[ ]");  // the boxes clear

  ASSERT_NO_FATAL_FAILURE(pullAndWait());
  EXPECT_FALSE(codes().contains("BBRI"));
  closePage(portfolioTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(PortfolioWindow, AtTheDefaultSizeTheSettlementTableShowsWhole) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(portfolioView()->isWide());
  ASSERT_EQ(codes().size(), 3);  // the users file's holdings
  spin(100);
  // Its last row, "Nett", inside the window's page: not cut by its bottom edge.
  HorizontalTableWidget* settlement = portfolioView()->settlementTable();
  ASSERT_NE(settlement, nullptr);
  ASSERT_EQ(settlement->itemCount(), 4);
  QTableView* left = settlement->leftView();
  const QRect nett = left->visualRect(left->model()->index(3, 0));
  QWidget* page = portfolioView()->page()->viewport();
  const QRect shown(left->viewport()->mapTo(page, nett.topLeft()), nett.size());
  EXPECT_TRUE(page->rect().contains(shown)) << shown.y() << "+" << shown.height() << " in " << page->height();
  EXPECT_EQ(settlement->cellAt(3, 0).text, "Nett");
}

// With a fourth holding the page is taller than the window at its default
// size: its scroll bar shows, and the wheel brings "Nett" whole into view.
TEST_F(PortfolioWindow, WithFourHoldingsTheScrollBarShowsAndTheWheelReachesNett) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(portfolioView()->isWide());
  buy("BBRI", 1);
  pullAndWait();
  ASSERT_TRUE(waitUntil([&] { return codes().size() == 4; })) << codes().join(',').toStdString();
  spin(100);
  PullRefreshArea* page = portfolioView()->page();
  QScrollBar* bar = page->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the page fits: nothing to scroll";
  EXPECT_TRUE(bar->isVisible());
  // The thumb, the theme's thickness, stands inside the page's edge: not
  // against the window's border, where it would read as a part of it.
  QStyleOptionSlider o;
  o.initFrom(bar);
  o.orientation = Qt::Vertical;
  o.minimum = bar->minimum();
  o.maximum = bar->maximum();
  o.sliderPosition = o.sliderValue = bar->value();
  o.pageStep = bar->pageStep();
  o.singleStep = bar->singleStep();
  o.subControls = QStyle::SC_All;
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
  ASSERT_TRUE(thumb.isValid());
  EXPECT_EQ(thumb.width(), GlobalStyle::theme().scrollBar.thickness);
  const QRect onPage(bar->mapTo(page, thumb.topLeft()), thumb.size());
  EXPECT_LE(onPage.right(), page->width() - 1 - PullRefreshArea::kBarInset);
  EXPECT_GE(onPage.top(), PullRefreshArea::kBarInset);
  EXPECT_GT(onPage.left(), portfolioView()->settlementTable()->mapTo(page, QPoint(0, 0)).x() +
                               portfolioView()->settlementTable()->width());  // beside the content

  HorizontalTableWidget* settlement = portfolioView()->settlementTable();
  QTableView* left = settlement->leftView();
  QWidget* viewport = page->viewport();
  const auto nettShown = [&] {
    const QRect nett = left->visualRect(left->model()->index(3, 0));
    return QRect(left->viewport()->mapTo(viewport, nett.topLeft()), nett.size());
  };
  EXPECT_FALSE(viewport->rect().contains(nettShown()));
  // The wheel turned down over the middle of the page as the window system
  // gives it: to the widget under the pointer, then to each parent in turn
  // while the one before lets it pass (a table with nothing to scroll).
  QWidget* top = viewport->window();
  const QPoint at = viewport->mapTo(top, viewport->rect().center());
  const auto wheelDown = [&] {
    for (QWidget* w = top->childAt(at); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
      QWheelEvent e(QPointF(w->mapFrom(top, at)), QPointF(top->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      e.ignore();
      QApplication::sendEvent(w, &e);
      if (e.isAccepted()) return;
    }
  };
  for (int i = 0; i < 10 && !viewport->rect().contains(nettShown()); ++i) {
    wheelDown();
    spin(20);
  }
  EXPECT_TRUE(viewport->rect().contains(nettShown())) << nettShown().y() << " in " << viewport->height();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(settlement->cellAt(3, 0).text, "Nett");
}

TEST_F(PortfolioWindow, ACodeWithoutABidOnTheRegularBoardIsSkippedAndNamed) {
  terminal->exchange().market().clearBids("ASII");
  ASSERT_NO_FATAL_FAILURE(open(QRectF(0, 0, 382, 499)));
  EXPECT_FALSE(portfolioView()->isWide());
  ASSERT_NO_FATAL_FAILURE(tick("ASII"));
  ASSERT_NO_FATAL_FAILURE(tick("TLKM"));
  NotificationPopup::clearRecorded();
  click(quickSellButton());
  ASSERT_NE(confirmation(), nullptr);
  const qint64 bid = marketQuote("TLKM").bidPrice;
  ASSERT_TRUE(waitUntil([&] {
    return texts("quickSellPrice") ==
           QStringList({"(P) - - (Q) 200", "(P) " + StringFormatters::formatCurrency(bid) + " - (Q) 1,000"});
  })) << texts("quickSellPrice").join('|').toStdString();
  EXPECT_EQ(texts("quickSellSkipped"), QStringList{"No best bid on the regular board, not sent: ASII"});

  const size_t orders = desk().orderList(kAccount).size();
  click(confirmationButton("dialogConfirm"));
  ASSERT_TRUE(waitUntil([&] { return desk().orderList(kAccount).size() > orders; }));
  spin(200);
  const auto list = desk().orderList(kAccount);
  ASSERT_EQ(list.size(), orders + 1);  // TLKM only
  EXPECT_EQ(list.front().stockCode, "TLKM");
  EXPECT_EQ(list.front().price, bid);
  EXPECT_EQ(snackbars("Quick Sell"), 1);
  EXPECT_TRUE(holdsReturnTo(before));
  closePage(portfolioTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(PortfolioWindow, AReplyForAnotherAccountIsNotShown) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(codes().size(), 3);
  // Another window asks for the margin account, which holds nothing.
  OrderMessageHandler::reqPortfolio(kMargin, auth().loginId(), auth().validatedPin());
  // A later reply on the same channel: the portfolio's has been read by then.
  orders().dataTradeList.set(TradeListModel{});
  OrderMessageHandler::reqTradeListMessage(kAccount);
  ASSERT_TRUE(waitUntil([&] { return orders().dataTradeList().list.has_value(); }));
  EXPECT_EQ(portfolio()->portfolio().accountId, kAccount);
  EXPECT_EQ(codes().size(), 3);

  // Chosen in the selector, the margin account empties the table at once and shows its own.
  ASSERT_NO_FATAL_FAILURE(chooseAccount(portfolioView(), kMargin));
  EXPECT_EQ(positions()->itemCount(), 0);
  ASSERT_TRUE(waitUntil([&] { return portfolio()->portfolio().accountId == kMargin; }));
  EXPECT_EQ(positions()->itemCount(), 0);
  ASSERT_NO_FATAL_FAILURE(chooseAccount(portfolioView(), kAccount));
  ASSERT_TRUE(waitUntil([&] { return positions()->itemCount() == 3; }));
}

TEST_F(PortfolioWindow, TheLayoutsSwitchAtSevenHundredFiftySixAndTheFiguresAreTheServers) {
  ASSERT_NO_FATAL_FAILURE(open());
  QWidget* body = portfolioView()->findChild<QWidget*>("portfolioBody");
  ASSERT_NE(body, nullptr);
  body->resize(756, 400);
  EXPECT_TRUE(portfolioView()->isWide());
  body->resize(755, 400);
  EXPECT_FALSE(portfolioView()->isWide());
  body->resize(756, 400);
  EXPECT_TRUE(portfolioView()->isWide());

  // The strip shows the reply's figures as they come.
  const PortfolioModel p = portfolio()->portfolio();
  auto figure = [&](const char* name) {
    auto* l = portfolioView()->activeBody()->findChild<ElidedLabel*>(name);
    return l ? l->text() : QStringLiteral("(none)");
  };
  EXPECT_EQ(figure("cash"), StringFormatters::formatCurrency(p.cash));
  EXPECT_EQ(figure("tradingLimit"), StringFormatters::formatCurrency(p.tradingLimit));
  EXPECT_EQ(figure("currentRatio"), ChangePriceWidget::percentText(p.currentRatio));
  EXPECT_EQ(portfolioView()->settlementTable()->itemCount(), 4);

  // The "Portfolio" panel folded stays folded through a reply and a switch of layouts.
  auto panel = [&] { return portfolioView()->activeBody()->findChild<ExpansionCard*>("portfolioPanel"); };
  ASSERT_NE(panel(), nullptr);
  click(panel()->header());
  EXPECT_FALSE(panel()->isExpanded());
  EXPECT_FALSE(portfolio()->isPortfolioExpanded());
  ASSERT_NO_FATAL_FAILURE(pullAndWait());
  EXPECT_FALSE(panel()->isExpanded());
  body->resize(755, 400);
  body->resize(756, 400);
  ASSERT_NE(panel(), nullptr);
  EXPECT_FALSE(panel()->isExpanded());
  EXPECT_TRUE(portfolioView()->activeBody()->findChild<ExpansionCard*>("settlementPanel")->isExpanded());
  click(panel()->header());

  // The "Reload" of a failed request asks again.
  terminal->exchange().sessionHandlers().answerWithError(10, 2);
  pull();
  ASSERT_TRUE(waitUntil([&] { return portfolio()->loadState().isError; }));
  LoadStateWidget* state = portfolioView()->loadStateWidget();
  ASSERT_EQ(state->shown(), LoadStateWidget::Shown::Error);
  click(state->errorPanel()->reloadButton());
  ASSERT_TRUE(waitUntil([&] { return state->shown() == LoadStateWidget::Shown::Content; }));
  EXPECT_EQ(codes().size(), 3);
}

TEST_F(PortfolioWindow, SellFromTheCodeMenuOpensTheOrderWindowWithTheRowsLots) {
  ASSERT_NO_FATAL_FAILURE(open());
  QTableView* v = positions()->leftView();
  click(v->viewport(), v->visualRect(v->model()->index(rowOf("BBCA"), 1)).center());
  // The small Buy / Sell menu at the pointer.
  AppGenerateButton* sell = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* b = w->findChild<AppGenerateButton*>("Sell")) sell = b;
  ASSERT_NE(sell, nullptr);
  click(sell);

  QString orderTag;
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& [t, data] : terminal->desk().windowsByTag())
      if (data->page.name() == OrderController::kPage) orderTag = t;
    return !orderTag.isEmpty();
  }));
  tag = orderTag;
  ASSERT_NE(controller(), nullptr);
  EXPECT_EQ(controller()->tabIndex(), OrderController::SellTab);
  EXPECT_EQ(controller()->stockCode(), "BBCA");
  EXPECT_EQ(controller()->board(), "RG");
  EXPECT_EQ(controller()->selectedAccount().accountId, kAccount);
  EXPECT_EQ(controller()->quantity(), 500);  // 50,000 shares
  closePage(orderTag);
  closePage(portfolioTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(PortfolioWindow, ALayoutSwitchClosesTheConfirmationAndGivesItsQuotesBack) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(tick("TLKM"));
  click(quickSellButton());
  ASSERT_NE(confirmation(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return heldKeys().count(QStringLiteral("QT.TLKM.RG")) > 0; }));

  // The single page: the desk's windows are deactivated.
  terminal->setLayout(Layout::SinglePage);
  EXPECT_FALSE(portfolio()->isQuickSellOpen());
  EXPECT_TRUE(portfolio()->quickSellRows.empty());
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->setLayout(Layout::Desk);
  closePage(portfolioTag);

  // Opened as the single page, it works there too, and gives everything back.
  const QString single = openPage(Ctrlportfolio::kPage, {}, Layout::SinglePage);
  ASSERT_FALSE(single.isEmpty());
  portfolioTag = single;
  ASSERT_TRUE(waitUntil([&] { return positions()->itemCount() == 3; }));
  ASSERT_NO_FATAL_FAILURE(tick("BBCA"));
  click(quickSellButton());
  ASSERT_NE(confirmation(), nullptr);
  click(confirmationButton("dialogCancel"));
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_TRUE(holdsReturnTo(before));
  closePage(single);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(PortfolioWindow, TheInformationIconAndEscape) {
  ASSERT_NO_FATAL_FAILURE(open());
  auto* info = portfolioView()->activeBody()->findChild<AppGenerateButton*>("informationButton");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->tooltipMessage(),
            "Info :\n  - you'r can only quick sell if your balance is at least 1 lot.\n"
            "  - if you'r balance is negative(minus) you'll buy back the stock.\n"
            "  - If you quick sell the price will be a set to best bid offer.");
  click(info);
  EXPECT_TRUE(portfolio()->isWidgetDialogIdOpen(portfolio()->informationDialogId));
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(portfolio()->isWidgetDialogOpen());

  // Nothing ticked: the wide layout's warning.
  NotificationPopup::clearRecorded();
  click(quickSellButton());
  EXPECT_EQ(snackbars("Qucik Sell"), 1);
  EXPECT_EQ(confirmation(), nullptr);
}

// Whether a line of the dialog shows its whole text: nothing cut off at its
// end, no wrapped line cut off at its bottom.
::testing::AssertionResult wholeLine(QWidget* w) {
  if (auto* e = qobject_cast<ElidedLabel*>(w)) {
    if (e->shownText() == e->text()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows \"" << e->shownText().toStdString() << "\"";
  }
  auto* l = qobject_cast<QLabel*>(w);
  if (!l) return ::testing::AssertionFailure() << "no text";
  const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
  const int wide = QFontMetrics(l->font()).horizontalAdvance(l->text());
  if (l->height() < needed) return ::testing::AssertionFailure() << l->height() << " high for " << needed;
  if (!l->wordWrap() && l->width() < wide) return ::testing::AssertionFailure() << l->width() << " wide for " << wide;
  if (!l->visibleRegion().boundingRect().contains(l->rect()))
    return ::testing::AssertionFailure() << "covered or cut by its box";
  return ::testing::AssertionSuccess();
}

// The "Information" dialog shows each of its three lines whole, on the desk
// and as the single page.
TEST_F(PortfolioWindow, TheInformationDialogShowsEveryLineWhole) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (Layout layout : {Layout::Desk, Layout::SinglePage}) {
    SCOPED_TRACE(harness::layoutName(layout).toStdString());
    if (layout == Layout::SinglePage) {
      closePage(portfolioTag);
      portfolioTag = openPage(Ctrlportfolio::kPage, {}, Layout::SinglePage);
      ASSERT_FALSE(portfolioTag.isEmpty());
      ASSERT_TRUE(waitUntil([&] { return portfolioView()->gate()->state() == PinGateState::Open; }));
      ASSERT_TRUE(waitUntil([&] { return positions() && positions()->itemCount() == 3; }));
    }
    auto* info = portfolioView()->activeBody()->findChild<AppGenerateButton*>("informationButton");
    ASSERT_NE(info, nullptr);
    click(info);
    ASSERT_TRUE(portfolio()->isWidgetDialogIdOpen(portfolio()->informationDialogId));
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      dialog = portfolioView()->dialogOverlay()->findChild<QWidget*>("informationDialog");
      return dialog && dialog->isVisible();
    }));
    spin(20);  // laid out
    for (const QString& line : PortfolioMain::kInformation) {
      SCOPED_TRACE(line.toStdString());
      QWidget* shown = nullptr;
      for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const auto* e = qobject_cast<ElidedLabel*>(w);
        const auto* l = qobject_cast<QLabel*>(w);
        if ((e && e->text() == line) || (l && l->text() == line)) shown = w;
      }
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
      EXPECT_TRUE(wholeLine(shown));
      // The window has room for the dialog to hold it on one line.
      EXPECT_LT(shown->height(), 2 * QFontMetrics(shown->font()).height());
    }
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_FALSE(portfolio()->isWidgetDialogOpen());
  }
}

}  // namespace
}  // namespace tiller::test
