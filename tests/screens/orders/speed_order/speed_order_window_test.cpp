// The "Speed Order" window against the exchange, with its real widgets: the
// requests around the PIN, one-click orders on the ladder, drag to amend,
// double-click to withdraw, stock and board switches while the quote is
// still on its way, a reconnection, and two windows on one book.
#include "core/service/keyboard_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "core/wire/byte_to_object.h"
#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/session_handlers.h"
#include "exchange/trading/speed_orders.h"
#include "harness/pointer_extras.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/order/order_window_fixture.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "screens/orders/speed_order/speed_order_screen.h"
#include "screens/orders/speed_order/speed_order_table.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/card_container.h"
#include "support/paint_log.h"
#include "support/request_recorder.h"
#include "support/stock_search_pick.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/notify/snackbar.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"
#include "ui/window/app_widget_controller.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::PackageHandler;
using exchange::Request;
using exchange::RequestContext;
using Col = SpeedOrderTable::Column;

// What the terminal sent on the order channel, as far as these tests read it.
struct Sent {
  int id = 0;
  int board = -1;
  QString stock;
  int flag = -1;  // 32: 1 BIND, 0 UNBIND; the side: 128 buy 0, sell 1; 147 buy 1, sell 2
};

class SpeedOrderWindow : public OrderWindowTest {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.onExchangeStarted = [this](exchange::Exchange& ex) {
      sent.watch(ex, Channel::Order, {4, 27, 32, 128, 146, 147}, read);
      // Quotes can be held back, so that the book of a stock comes first.
      const PackageHandler* quote = ex.handlers().find(Channel::Request, 9);
      ex.handlers().add(Channel::Request, 9, [this, pass = *quote](RequestContext& ctx, const Request& r) {
        if (*holdQuotes)
          heldQuotes->push_back([pass, ctx, r]() mutable { pass(ctx, r); });
        else
          pass(ctx, r);
      });
    };
    return o;
  }

  static Sent read(int id, const Request& r) {
    Sent s;
    s.id = id;
    try {
      const exchange::OrderRequestFields f = exchange::SessionHandlers::readPrefix(r.package);
      ByteToObject in(r.package, f.end);
      if (id == 32 || id == 146 || id == 147 || id == 128) {
        s.board = in.encrypt1();
        if (id == 128) s.flag = in.encrypt1();
        s.stock = in.readString();
        if (id == 32 || id == 147) s.flag = in.encrypt1();
      }
    } catch (...) {
    }
    return s;
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const Sent& s : sent.all()) out.push_back(s.id);
    return out;
  }
  std::vector<Sent> sentOf(int id) const { return sent.of(id); }
  void releaseQuotes() {
    *holdQuotes = false;
    auto held = std::move(*heldQuotes);
    heldQuotes->clear();
    for (auto& f : held) f();
  }

  // A speed-order window on BBCA (the stock the quote starts with).
  QString openSpeed(const QRectF& geometry = QRectF(0, 0, 382, 499)) {
    LocalStorage::userPreferencesDB.lastStock = QStringLiteral("BBCA");
    LocalStorage::userPreferencesDB.lastBoard = QStringLiteral("RG");
    tag = openPage(SpeedOrderController::kPage, {}, Layout::Desk, geometry);
    return tag;
  }
  SpeedOrderController* speed(const QString& t = {}) const {
    return dynamic_cast<SpeedOrderController*>(findWindowController(t.isEmpty() ? tag : t));
  }
  SpeedOrderScreen* speedView(const QString& t = {}) const {
    return qobject_cast<SpeedOrderScreen*>(terminal->pageView(t.isEmpty() ? tag : t));
  }
  bool unlockSpeed() {
    typePin(speedView()->gate()->pinField(), pin());
    return waitUntil([&] { return speedView()->gate()->state() == PinGateState::Open; });
  }
  SpeedOrderTable* ladder(const QString& t = {}) const { return speedView(t)->ladder(); }
  // The ladder shows the book and the quote is in.
  bool ladderReady(const QString& t = {}) {
    return waitUntil([&] { return speed(t)->isQuoteCurrent() && ladder(t)->levelPrice(4, Col::BidPrice) > 0; });
  }
  // A window tall enough for every level, unlocked, its ladder filled.
  ::testing::AssertionResult openTallLadder() {
    if (openSpeed(QRectF(0, 0, 382, 2 * 499)).isEmpty()) return ::testing::AssertionFailure() << "not opened";
    if (!unlockSpeed()) return ::testing::AssertionFailure() << "the PIN was not taken";
    if (!ladderReady()) return ::testing::AssertionFailure() << "the ladder did not fill";
    return ::testing::AssertionSuccess();
  }
  QWidget* viewportOf(SpeedOrderTable* l, Col c) const {
    return (c < l->table()->leftCellCount() ? l->table()->leftView() : l->table()->rightView())->viewport();
  }
  QPoint centre(SpeedOrderTable* l, int row, Col c) const {
    l->table()->scrollToRow(row);
    return viewportOf(l, c)->mapFrom(l, l->cellRect(row, c).center());
  }
  void doubleClickCell(int row, Col c, const QString& t = {}) {
    SpeedOrderTable* l = ladder(t);
    const QPoint p = centre(l, row, c);
    doubleClick(viewportOf(l, c), p);
  }
  // Presses on one cell, moves over another and lets go there.
  void dragCell(int fromRow, Col from, int toRow, Col to, bool draggable = true) {
    SpeedOrderTable* l = ladder();
    QWidget* source = viewportOf(l, from);
    const QPoint start = centre(l, fromRow, from);
    const QPoint end = source->mapFromGlobal(viewportOf(l, to)->mapToGlobal(centre(l, toRow, to)));
    mouse(source, QEvent::MouseButtonPress, start);
    mouse(source, QEvent::MouseMove, start + QPoint(6, 6));
    ASSERT_EQ(l->isDragging(), draggable);
    mouse(source, QEvent::MouseMove, end);
    mouse(source, QEvent::MouseButtonRelease, end);
    EXPECT_FALSE(l->isDragging());
  }
  // An Order window beside the ladder, unlocked; its tag (tag stays the ladder's).
  QString openOrderBeside() {
    const QString ladderTag = tag;
    const QString other = openUnlockedPage(QStringLiteral("Order"), QRectF(382, 0, 764, 499));
    tag = ladderTag;
    return other;
  }
  int rowOfBid(qint64 price, const QString& t = {}) const {
    for (int r = 0; r < SpeedOrderLadder::kRows; ++r)
      if (ladder(t)->levelPrice(r, Col::BidPrice) == price) return r;
    return -1;
  }

  RequestRecorder<Sent> sent;
  std::shared_ptr<bool> holdQuotes = std::make_shared<bool>(false);
  std::shared_ptr<std::vector<std::function<void()>>> heldQuotes =
      std::make_shared<std::vector<std::function<void()>>>();
};

TEST_F(SpeedOrderWindow, NothingGoesOutBeforeThePinThenLimitBookAndBalanceInThatOrder) {
  const auto before = heldKeys();
  ASSERT_FALSE(openSpeed().isEmpty());
  SpeedOrderController* c = speed();
  EXPECT_EQ(c->volumeText.text(), "5");
  EXPECT_EQ(c->volume, 5);
  spin(300);
  EXPECT_TRUE(sent.all().empty()) << sent.all().size();
  ASSERT_TRUE(unlockSpeed());
  ASSERT_TRUE(waitUntil([&] { return sent.all().size() >= 3; }));
  spin(200);
  EXPECT_EQ(ids(), (std::vector<int>{4, 32, 27}));
  EXPECT_EQ(sentOf(32)[0].flag, 1);
  EXPECT_EQ(sentOf(32)[0].stock, "BBCA");
  EXPECT_EQ(c->accountId(), kAccount);
  EXPECT_TRUE(ladderReady());
  // The panel shows the limit from the reply and the lots of the balance.
  ASSERT_TRUE(waitUntil([&] { return orders().getTradingLimit(kAccount, "BBCA").has_value(); }));
  const auto figures = OrderWidgets::figuresShown(speedView()->limitPanel()->findChild<QWidget*>("tradingLimit"));
  ASSERT_EQ(figures.size(), 4u);
  EXPECT_EQ(figures[0].label, "Cash T+2");
  EXPECT_EQ(figures[3].label, "Stock");

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_TRUE(waitUntil([&] { return terminal->exchange().speedOrders().bindingCount() == 0; }));
  EXPECT_EQ(sentOf(32).back().flag, 0);
}

// The "Stock" figure follows the stock the user switches to: the lots held
// of the new stock, once the exchange has answered for it.
TEST_F(SpeedOrderWindow, TheStockFigureShowsTheLotsHeldOfTheStockSwitchedTo) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderController* c = speed();
  const auto stockShown = [&] {
    const auto figures = OrderWidgets::figuresShown(speedView()->limitPanel()->findChild<QWidget*>("tradingLimit"));
    return figures.size() == 4 && figures[3].label == "Stock" ? figures[3].text : QString();
  };
  // The lots the users file gives the account at the start of the day.
  const auto lotsHeld = [&](const char* stock) {
    for (const auto& a : terminal->exchange().accounts().find(terminal->loginId())->accounts)
      if (a.accountId == kAccount && a.holdings.count(stock))
        return QString::number(a.holdings.at(stock) / orders().lotSize());
    return QStringLiteral("0");
  };
  ASSERT_TRUE(waitUntil([&] { return stockShown() == lotsHeld("BBCA"); })) << stockShown().toStdString();

  // Switched in the title bar, as a user does: the code clicked, typed, picked.
  auto* picker = speedView()->findChild<AppbarSearchStock*>();
  ASSERT_NE(picker, nullptr);
  click(picker->card());
  ASSERT_TRUE(waitUntil([&] { return picker->isSearch() && picker->searchField()->lineEdit()->hasFocus(); }));
  spin(20);
  typeKeys("tlkm");
  ASSERT_NO_FATAL_FAILURE(clickSearchResult(picker->searchField(), "TLKM"));
  ASSERT_EQ(c->selectedStockCode(), "TLKM");
  ASSERT_TRUE(waitUntil([&] { return orders().getSingleStockBalance(kAccount, "TLKM").has_value(); }));
  EXPECT_TRUE(waitUntil([&] { return stockShown() == lotsHeld("TLKM"); })) << stockShown().toStdString();
  EXPECT_NE(lotsHeld("TLKM"), "0");
  closePage(tag);
}

TEST_F(SpeedOrderWindow, ABidDoubleClickedBuysTheOwnOrderIsDraggedToAmendAndDoubleClickedToWithdraw) {
  const auto before = heldKeys();
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  const qint64 price = l->levelPrice(2, Col::BidPrice);
  doubleClickCell(2, Col::BidPrice);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS ORDER") == 1; }));
  ASSERT_EQ(sentOf(128).size(), 1u);
  EXPECT_EQ(sentOf(128)[0].stock, "BBCA");
  EXPECT_EQ(sentOf(128)[0].flag, 0);  // buy
  // The own order on the row of its price, 5 lots, and in the footer.
  ASSERT_TRUE(waitUntil([&] { return rowOfBid(price) >= 0 && l->cellText(rowOfBid(price), Col::OwnBuy) == "5/5"; }));
  EXPECT_EQ(l->totals().buyFirst, 5);
  ASSERT_TRUE(rows().empty() || rows()[0].price == price);

  // Dropped back on its own price: nothing is sent.
  NotificationPopup::clearRecorded();
  int row = rowOfBid(price);
  dragCell(row, Col::OwnBuy, row, Col::BidPrice);
  EXPECT_EQ(snackbars("Amend not Executed"), 1);
  EXPECT_TRUE(sentOf(146).empty());
  // Two levels lower: amended there.
  const qint64 lower = l->levelPrice(row + 2, Col::BidPrice);
  dragCell(row, Col::OwnBuy, row + 2, Col::BidPrice);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS AMEND") == 1; }));
  ASSERT_TRUE(waitUntil([&] { return rowOfBid(lower) >= 0 && l->cellText(rowOfBid(lower), Col::OwnBuy) == "5/5"; }));
  EXPECT_TRUE(rowOfBid(price) < 0 || l->cellText(rowOfBid(price), Col::OwnBuy).isEmpty());

  // A double-click on the own order withdraws it.
  doubleClickCell(rowOfBid(lower), Col::OwnBuy);
  ASSERT_TRUE(waitUntil([&] { return snackbars("SUCCESS WITHDRAW") == 1; }));
  ASSERT_TRUE(waitUntil([&] { return l->totals().buyFirst == 0; }));
  ASSERT_EQ(sentOf(147).size(), 1u);
  EXPECT_EQ(sentOf(147)[0].flag, 1);
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(SpeedOrderWindow, AVolumeChangeRepaintsItsCellAndAMovedPriceItsSideOfTheRow) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  CtrlQuote* quote = speed()->quoteController();
  HeldRepaintBeats beats;
  ASSERT_TRUE(settled(beats, SpeedOrderTable::kRepaintIntervalMs));
  PaintLog left(l->table()->leftView()->viewport()), right(l->table()->rightView()->viewport());
  auto cellRegion = [&](int row, Col c) {
    QWidget* v = viewportOf(l, c);
    return QRegion(QRect(v->mapFrom(l, l->cellRect(row, c).topLeft()), l->cellRect(row, c).size()) & v->rect());
  };
  ASSERT_EQ(l->table()->leftCellCount(), 1);  // the own-buy column stays put

  OrderBookModel b = quote->orderBook();
  ASSERT_GE(b.bids.size(), 4u);
  b.bids[3].volume += 700;
  quote->orderBook = b;
  // Its repaint, then the turns of the loop after it: a quiet ladder repaints at once, and once.
  ASSERT_TRUE(waitUntil([&] { return right.paints > 0; }));
  spin(50);
  EXPECT_EQ(left.paints, 0);
  EXPECT_EQ(right.painted, cellRegion(3, Col::BidVolume));
  EXPECT_EQ(l->cellText(3, Col::BidVolume), StringFormatters::formatCurrency(b.bids[3].volume));

  // The fourth bid's price moves: its price, volume and own-order cells, on the next beat.
  left.clear();
  right.clear();
  b.bids[3].price -= 1;
  quote->orderBook = b;
  beats.beat(SpeedOrderTable::kRepaintIntervalMs);
  ASSERT_TRUE(waitUntil([&] { return left.paints > 0 && right.paints > 0; }));
  spin(50);
  EXPECT_EQ(left.painted, cellRegion(3, Col::OwnBuy));
  EXPECT_EQ(right.painted, cellRegion(3, Col::BidVolume) + cellRegion(3, Col::BidPrice));
  closePage(tag);
}

// A book changing faster than the ladder repaints is taken once per repaint,
// the last one shown; read in between, the rows are already the new ones.
TEST_F(SpeedOrderWindow, ABookChangingFasterThanTheRepaintsIsTakenOncePerRepaint) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  CtrlQuote* quote = speed()->quoteController();
  HeldRepaintBeats beats;
  ASSERT_TRUE(settled(beats, SpeedOrderTable::kRepaintIntervalMs));
  const int rebuilds = l->rebuilds(), repaints = l->table()->repaints();
  OrderBookModel b = quote->orderBook();
  ASSERT_GE(b.bids.size(), 4u);
  for (int i = 0; i < 10; ++i) {
    b.bids[3].volume += 100;
    quote->orderBook = b;
  }
  ASSERT_TRUE(waitUntil([&] { return l->table()->repaints() > repaints; }));
  spin(50);
  EXPECT_EQ(l->rebuilds() - rebuilds, 1);
  EXPECT_EQ(l->table()->repaints() - repaints, 1);
  EXPECT_EQ(l->cellText(3, Col::BidVolume), StringFormatters::formatCurrency(b.bids[3].volume));

  b.bids[3].volume += 100;
  quote->orderBook = b;
  EXPECT_EQ(l->cellText(3, Col::BidVolume), StringFormatters::formatCurrency(b.bids[3].volume));
  EXPECT_EQ(l->rebuilds() - rebuilds, 2);
  beats.beat(SpeedOrderTable::kRepaintIntervalMs);
  ASSERT_TRUE(waitUntil([&] { return l->table()->repaints() - repaints == 2; }));
  EXPECT_EQ(l->rebuilds() - rebuilds, 2);  // taken when read, not again for the repaint
  closePage(tag);
}

// A book changing every level all the time repaints the ladder once a beat
// (ten times a second), not at every change; after a quiet spell a change
// shows at once.
TEST_F(SpeedOrderWindow, ABusyBookRepaintsOnceABeatAndAQuietOneAtOnce) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  CtrlQuote* quote = speed()->quoteController();
  HeldRepaintBeats beats;
  ASSERT_TRUE(settled(beats, SpeedOrderTable::kRepaintIntervalMs));
  OrderBookModel b = quote->orderBook();
  ASSERT_GE(b.bids.size(), 4u);
  const int before = l->table()->repaints();
  // A hundred changes, each on a turn of the loop of its own; a beat after every tenth.
  for (int change = 1; change <= 100; ++change) {
    b.bids[3].volume += 100;
    quote->orderBook = b;
    QCoreApplication::processEvents();
    if (change % 10 == 0) beats.beat(SpeedOrderTable::kRepaintIntervalMs);
  }
  EXPECT_EQ(l->table()->repaints() - before, 11);  // the first at once, then one a beat
  EXPECT_EQ(l->cellText(3, Col::BidVolume), StringFormatters::formatCurrency(b.bids[3].volume));

  beats.beat(SpeedOrderTable::kRepaintIntervalMs);  // nothing waits: the spell is over
  const int quiet = l->table()->repaints();
  b.bids[3].volume += 100;
  quote->orderBook = b;
  EXPECT_TRUE(waitUntil([&] { return l->table()->repaints() - quiet == 1; }));
  closePage(tag);
}

// The ladder's rows are painted over the window's surface colour by the
// ladder itself: a repainted cell repaints nothing of the window under it.
TEST_F(SpeedOrderWindow, ARepaintedCellRepaintsNothingUnderTheLadder) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  CtrlQuote* quote = speed()->quoteController();
  QWidget* right = l->table()->rightView()->viewport();
  std::vector<QRect> areas;  // the ladder's rows, in the window's coordinates
  for (QTableView* side : {l->table()->leftView(), l->table()->rightView()})
    areas.emplace_back(side->viewport()->mapTo(speedView(), QPoint()), side->viewport()->size());
  QRegion rows;
  for (const QRect& a : areas) rows += a;
  // Watched from here on: a busy machine may still be painting the window's opening.
  PaintRounds rounds(speedView()->window());
  for (QWidget* w : {static_cast<QWidget*>(speedView()), static_cast<QWidget*>(l->table()), right}) rounds.watch(w);
  OrderBookModel b = quote->orderBook();
  ASSERT_GE(b.bids.size(), 4u);
  b.bids[3].volume += 700;
  const int changed = rounds.round();
  quote->orderBook = b;
  const QRect cell(right->mapFrom(l, l->cellRect(3, Col::BidVolume).topLeft()), l->cellRect(3, Col::BidVolume).size());
  int shown = -1;  // the paint of the window that shows the new volume
  ASSERT_TRUE(waitUntil([&] {
    for (int r : rounds.roundsOf(right))
      if (r > changed && rounds.of(right, r).intersects(cell)) return (shown = r) > 0;
    return false;
  }));
  EXPECT_TRUE((rounds.of(speedView(), shown) & rows).isEmpty()) << "the window painted under the ladder";
  EXPECT_TRUE((rounds.of(l->table(), shown).translated(l->table()->mapTo(speedView(), QPoint())) & rows).isEmpty())
      << "the table painted under its rows";

  // What it paints the rows over is what the window shows there without it.
  const QColor surface = GlobalStyle::themeColors().surface;
  ASSERT_EQ(surface.alpha(), 255);
  l->table()->hide();
  const QImage under = speedView()->grab().toImage();
  l->table()->show();
  for (const QRect& a : areas)
    for (int y = a.top(); y <= a.bottom(); y += 3)
      for (int x = a.left(); x <= a.right(); x += 3)
        ASSERT_EQ(under.pixelColor(x, y).rgb(), surface.rgb()) << x << "," << y;
  closePage(tag);
}

TEST_F(SpeedOrderWindow, CtrlSellsOnABidAndTheFooterWithdrawsAWholeSide) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  // Ctrl held: a bid sells (at once, against the bid).
  KeyboardService::instance().isCtrlPressed = true;
  doubleClickCell(3, Col::BidPrice);
  KeyboardService::instance().isCtrlPressed = false;
  ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == 1; }));
  EXPECT_EQ(sentOf(128)[0].flag, 1);  // sell
  doubleClickCell(3, Col::OfferPrice);
  doubleClickCell(5, Col::OfferPrice);
  ASSERT_TRUE(waitUntil([&] { return l->totals().sellFirst >= 10; }));
  // Nothing on the buy side: its footer does nothing.
  doubleClick(l->footerBuy());
  spin(200);
  EXPECT_TRUE(sentOf(147).empty());
  // The sell total, under the own-sell column at the footer's right end.
  doubleClick(l->footerSell(), QPoint(l->footerSell()->width() - 8, l->footerSell()->height() / 2));
  ASSERT_TRUE(waitUntil([&] { return sentOf(147).size() == 1 && l->totals().sellFirst == 0; }));
  EXPECT_EQ(sentOf(147)[0].flag, 2);
  closePage(tag);
}

// The sell side's footer holds the words "Total Speed Order" and then the
// total under the own-sell column: only the total withdraws the side.
TEST_F(SpeedOrderWindow, TheFootersLabelWithdrawsNothingOnlyTheSellTotalDoes) {
  ASSERT_TRUE(openTallLadder());
  SpeedOrderTable* l = ladder();
  doubleClickCell(3, Col::OfferPrice);
  ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == 1 && l->totals().sellFirst > 0; }));
  QWidget* footer = l->footerSell();
  ASSERT_NE(footer, nullptr);
  // The label spans the four middle columns, the total the last one.
  const int y = footer->height() / 2;
  doubleClick(footer, QPoint(footer->width() * 2 / 5, y));
  // A later order goes out behind anything the label sent.
  doubleClickCell(5, Col::OfferPrice);
  ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == 2; }));
  EXPECT_TRUE(sentOf(147).empty()) << "the label withdrew the sell side";
  ASSERT_TRUE(waitUntil([&] { return l->totals().sellFirst >= 2; }));

  footer = l->footerSell();
  doubleClick(footer, QPoint(footer->width() - 8, y));
  ASSERT_TRUE(waitUntil([&] { return sentOf(147).size() == 1 && l->totals().sellFirst == 0; }));
  EXPECT_EQ(sentOf(147)[0].flag, 2);
  closePage(tag);
}

// On the desk, with the market moving between the two clicks of every
// double-click and another window on top before the first: each bid
// double-clicked goes out, and the buy total double-clicked withdraws the
// whole side at the exchange, every time.
TEST_F(SpeedOrderWindow, EveryDoubleClickActsWithTheMarketMovingBetweenTheClicks) {
  ASSERT_TRUE(openTallLadder());
  const QString speedTag = tag;
  SpeedOrderTable* l = ladder();
  const QString other = openOrderBeside();
  ASSERT_FALSE(other.isEmpty());
  QWidget* otherTitle = terminal->pageWindow(other)->findChild<QWidget*>("windowTitle");
  ASSERT_NE(otherTitle, nullptr);
  auto marketMoves = [&] {
    terminal->exchange().market().step();
    spin(40);
  };
  auto otherOnTop = [&] {
    click(otherTitle);
    ASSERT_TRUE(waitUntil([&] { return !speed()->isFocus(); }));
  };
  size_t bids = 0, withdrawals = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (int row : {3, 5}) {
      otherOnTop();
      const QPoint at = centre(l, row, Col::BidPrice);
      ASSERT_TRUE(harness::doubleClickWith(viewportOf(l, Col::BidPrice), at, marketMoves));
      ++bids;
      ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == bids; })) << "bid row " << row;
    }
    ASSERT_TRUE(waitUntil([&] { return l->totals().buyFirst > 0; }));
    otherOnTop();
    ASSERT_TRUE(harness::doubleClickWith(l->footerBuy(), l->footerBuy()->rect().center(), marketMoves));
    ++withdrawals;
    ASSERT_TRUE(waitUntil([&] { return sentOf(147).size() == withdrawals; })) << "the footer did not withdraw";
    EXPECT_EQ(sentOf(147).back().flag, 1);  // the buy side
    ASSERT_TRUE(waitUntil([&] { return l->totals().buyFirst == 0; })) << "bids left at the exchange";
  }
  closePage(other);
  closePage(speedTag);
}

// A dialog of another window that closes between the two clicks (as a reply
// or a timer closes one) takes nothing from a double-click on the ladder:
// only what the first click closes holds the second press back.
TEST_F(SpeedOrderWindow, ABidDoubleClickedWhileAnotherWindowsDialogClosesStillBuys) {
  ASSERT_TRUE(openTallLadder());
  const QString speedTag = tag;
  SpeedOrderTable* l = ladder();
  const QString other = openOrderBeside();
  ASSERT_FALSE(other.isEmpty());
  AppWidgetController* orderWindow = findWindowController(other);
  ASSERT_NE(orderWindow, nullptr);
  QPointer<QWidget> orderList;
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget* b : terminal->pageView(other)->findChildren<QWidget*>("orderListButton"))
      if (b->isVisible()) orderList = b;
    return orderList != nullptr;
  }));
  click(orderList);
  ASSERT_TRUE(waitUntil([&] { return orderWindow->isWidgetDialogOpen(); }));

  const QPoint at = centre(l, 3, Col::BidPrice);
  ASSERT_TRUE(harness::doubleClickWith(viewportOf(l, Col::BidPrice), at, [&] { orderWindow->closeWidgetDialog(); }));
  EXPECT_FALSE(orderWindow->isWidgetDialogOpen());
  EXPECT_TRUE(waitUntil([&] { return sentOf(128).size() == 1; })) << "the bid was not bought";
  closePage(other);
  closePage(speedTag);
}

// On the desk a snack bar rests at the bottom right, over whatever window
// stands there: the "SUCCESS ORDER" of a bid just placed lies beside the
// ladder's buy total, and a double-click on the total still withdraws the
// side (the room of the card's shadow does not take it).
TEST_F(SpeedOrderWindow, TheBuyTotalBesideASnackBarWithdrawsTheSide) {
  SnackbarHost cards;
  cards.setHostWindow(&terminal->deskWindow());
  cards.install();
  ASSERT_FALSE(openSpeed(QRectF(0, 0, 382, 600)).isEmpty());
  ASSERT_TRUE(unlockSpeed());
  ASSERT_TRUE(ladderReady());
  SpeedOrderTable* l = ladder();
  QWidget* deskWindow = &terminal->deskWindow();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The cards of the round before gone (stacked up, they would cover the bids).
    cards.closeSnackbars();
    spin(SnackbarHost::kAnimationMs + 100);
    doubleClickCell(1, Col::BidPrice);
    ASSERT_TRUE(waitUntil([&] { return l->totals().buyFirst > 0 && !cards.snackbars().isEmpty(); }));
    // Where the card comes to rest, once it has slid in.
    ASSERT_TRUE(waitUntil([&] {
      SnackbarCard* c = cards.snackbars().back();
      return c->pos() + QPoint(SnackbarCard::kShadow, SnackbarCard::kShadow) == cards.restingRect(c).topLeft();
    }));
    const QRect card = cards.restingRect(cards.snackbars().back());
    if (round == 0) {
      // The window moves so that its buy total lies just left of the card.
      QWidget* total = l->footerBuy();
      const QPoint now = total->mapTo(deskWindow, total->rect().center());
      const QPoint want(card.left() - 6, card.center().y());
      for (ParameterWindow p : terminal->desk().getListWindow())
        if (p.title == SpeedOrderController::kPage) {
          p.x += want.x() - now.x();
          p.y += want.y() - now.y();
          terminal->desk().updatePosition(tag, p);
        }
      spin(50);
      ASSERT_EQ(total->mapTo(deskWindow, total->rect().center()), want);
    }
    QWidget* total = l->footerBuy();
    ASSERT_TRUE(cards.snackbars().back()->geometry().contains(total->mapTo(deskWindow, total->rect().center())));
    const size_t withdrawals = sentOf(147).size();
    doubleClick(total);
    ASSERT_TRUE(waitUntil([&] { return sentOf(147).size() == withdrawals + 1; })) << "the footer did not withdraw";
    ASSERT_TRUE(waitUntil([&] { return l->totals().buyFirst == 0; }));
  }
  closePage(tag);
  cards.uninstall();
}

// The window's size changes (the ladder lays itself out again and makes its
// footer anew) and a double-click on a total comes at once, as the window
// system hands over clicks that were waiting: press, release, press, release
// at that point of the window, Qt finding the widget under it. The side is
// withdrawn at the exchange every time.
TEST_F(SpeedOrderWindow, ATotalDoubleClickedRightAfterTheLadderWasLaidOutAgainWithdrawsItsSide) {
  ASSERT_FALSE(openSpeed(QRectF(0, 0, 382, 998)).isEmpty());
  ASSERT_TRUE(unlockSpeed());
  ASSERT_TRUE(ladderReady());
  SpeedOrderTable* l = ladder();
  QWidget* deskWindow = &terminal->deskWindow();
  const struct {
    const char* what;
    TypeTransaction side;
    int dx, dy;
  } cases[] = {
      {"buy, wider", TypeTransaction::BUY, 60, 0},
      {"buy, narrower", TypeTransaction::BUY, -60, 0},
      {"buy, shorter", TypeTransaction::BUY, 0, -40},
      {"sell, wider", TypeTransaction::SELL, 60, 0},
      {"sell, narrower", TypeTransaction::SELL, -60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool buy = c.side == TypeTransaction::BUY;
    doubleClickCell(1, buy ? Col::BidPrice : Col::OfferPrice);
    ASSERT_TRUE(waitUntil([&] { return buy ? l->totals().buyFirst > 0 : l->totals().sellFirst > 0; }));
    spin(20);
    const QPointer<QWidget> before = buy ? l->footerBuy() : l->footerSell();
    for (ParameterWindow p : terminal->desk().getListWindow())
      if (p.title == SpeedOrderController::kPage) {
        p.width += c.dx;
        p.height += c.dy;
        terminal->desk().updatePosition(tag, p);
      }
    ASSERT_NE(before, buy ? l->footerBuy() : l->footerSell()) << "the footer was not made anew";
    // The total's place in the laid out ladder: the footer row, under the column of that side.
    HorizontalTableWidget* t = l->table();
    QTableView* side = buy ? t->leftView() : t->rightView();
    const int x = buy ? side->width() / 2 : side->width() - 30;
    const QPoint global = side->mapToGlobal(QPoint(x, 0)) + QPoint(0, t->mapToGlobal(QPoint(0, t->height())).y() -
                                                                        side->mapToGlobal(QPoint(0, 0)).y() -
                                                                        SpeedOrderTable::kFooterHeight / 2);
    const size_t withdrawals = sentOf(147).size();
    const int presses = AppWidgetController::desktopPresses;
    harness::PointerDevice::pause();
    for (int i = 0; i < 2; ++i) {
      harness::PointerDevice::pressAt(deskWindow, global, Qt::LeftButton);
      harness::PointerDevice::releaseAt(deskWindow, global, Qt::LeftButton);
    }
    // The desk took the two presses, not the double-click as a third.
    EXPECT_EQ(AppWidgetController::desktopPresses, presses + 2);
    ASSERT_TRUE(waitUntil([&] { return sentOf(147).size() == withdrawals + 1; })) << "the total did not withdraw";
    EXPECT_EQ(sentOf(147).back().flag, buy ? 1 : 2);
    ASSERT_TRUE(waitUntil([&] { return buy ? l->totals().buyFirst == 0 : l->totals().sellFirst == 0; }))
        << "orders left at the exchange";
  }
  closePage(tag);
}

TEST_F(SpeedOrderWindow, NoLotsIsRefused) {
  ASSERT_TRUE(openTallLadder());
  auto* field = speedView()->findChild<QuantityTextField*>("volumeField");
  ASSERT_NE(field, nullptr);
  field->lineEdit()->selectAll();
  typeInto(field->lineEdit(), "0");
  EXPECT_EQ(speed()->volume, 0);
  doubleClickCell(4, Col::BidPrice);
  EXPECT_EQ(snackbars("Quantity not valid"), 1);
  spin(200);
  EXPECT_TRUE(sentOf(128).empty());
  closePage(tag);
}

TEST_F(SpeedOrderWindow, AfterAStockOrBoardSwitchNothingGoesOutUntilTheNewQuoteHasCome) {
  const auto before = heldKeys();
  ASSERT_TRUE(openTallLadder());
  SpeedOrderController* c = speed();

  // Another stock: its book comes, its quote is held back.
  *holdQuotes = true;
  c->onSwitchQuote("TLKM");
  ASSERT_TRUE(waitUntil([&] {
    return c->quoteController()->orderBook().stockCode == "TLKM" && ladder()->levelPrice(4, Col::BidPrice) > 0;
  }));
  EXPECT_FALSE(c->isQuoteCurrent());
  doubleClickCell(4, Col::BidPrice);
  dragCell(4, Col::BidPrice, 5, Col::BidPrice, false);  // no own order there
  spin(300);
  EXPECT_TRUE(sentOf(128).empty());
  EXPECT_TRUE(sentOf(146).empty());
  EXPECT_TRUE(sentOf(147).empty());
  // The book went over to the new stock at once.
  EXPECT_EQ(sentOf(32).back().stock, "TLKM");
  releaseQuotes();
  ASSERT_TRUE(waitUntil([&] { return c->isQuoteCurrent(); }));
  doubleClickCell(4, Col::BidPrice);
  ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == 1; }));
  EXPECT_EQ(sentOf(128)[0].stock, "TLKM");
  EXPECT_EQ(sentOf(128)[0].board, 0);  // RG

  // The same code on another board: its quote held back too.
  *holdQuotes = true;
  c->onSwitchQuote("TLKM", "NG");
  EXPECT_EQ(c->board(), BoardEnum::NG);
  EXPECT_FALSE(c->isQuoteCurrent());
  const qint64 price = marketQuote("TLKM").bidPrice;
  c->onBuySellAction(TypeTransaction::BUY, price);
  c->sendWithdrawAction(TypeTransaction::BUY, {price});
  c->sendAmendAction({{price, price - 5}}, TypeTransaction::BUY);
  spin(300);
  EXPECT_EQ(sentOf(128).size(), 1u);
  EXPECT_TRUE(sentOf(146).empty());
  EXPECT_TRUE(sentOf(147).empty());
  releaseQuotes();
  ASSERT_TRUE(waitUntil([&] { return c->isQuoteCurrent(); }));
  c->onBuySellAction(TypeTransaction::BUY, price);
  ASSERT_TRUE(waitUntil([&] { return sentOf(128).size() == 2; }));
  EXPECT_EQ(sentOf(128)[1].board, Board::code(BoardEnum::NG));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(SpeedOrderWindow, AReconnectionBindsTheBookAgain) {
  ASSERT_TRUE(openTallLadder());
  auto& speedOrders = terminal->exchange().speedOrders();
  ASSERT_TRUE(waitUntil([&] { return speedOrders.bindingCount() == 1; }));
  terminal->exchange().dropSockets();
  ASSERT_TRUE(waitUntil([&] { return speedOrders.bindingCount() == 0; }));
  ASSERT_TRUE(waitUntil([&] { return speedOrders.bindingCount() == 1; }));
  EXPECT_TRUE(speed()->isSpeedBookBound());
  // And the book is live: an order shows on the ladder.
  ASSERT_TRUE(ladderReady());
  doubleClickCell(3, Col::BidPrice);
  ASSERT_TRUE(waitUntil([&] { return ladder()->totals().buyFirst == 5; }));
  closePage(tag);
}

TEST_F(SpeedOrderWindow, TwoWindowsShareOneBookAndClosingOneKeepsTheOtherLive) {
  const auto before = heldKeys();
  const QString first = openSpeed(QRectF(0, 0, 382, 2 * 499));
  ASSERT_TRUE(unlockSpeed());
  ASSERT_TRUE(ladderReady(first));
  const QString second = openSpeed(QRectF(382, 0, 382, 2 * 499));
  ASSERT_NE(first, second);
  ASSERT_TRUE(waitUntil([&] { return speedView(second)->gate()->state() == PinGateState::Open; }));
  ASSERT_TRUE(ladderReady(second));
  EXPECT_EQ(SpeedOrderController::bookHolders(kAccount, BoardEnum::RG, "BBCA"), 2);
  EXPECT_TRUE(waitUntil([&] { return terminal->exchange().speedOrders().bindingCount() == 1; }));
  EXPECT_EQ(sentOf(32).size(), 1u);  // one BIND for both

  closePage(first);
  spin(300);
  EXPECT_EQ(SpeedOrderController::bookHolders(kAccount, BoardEnum::RG, "BBCA"), 1);
  EXPECT_EQ(terminal->exchange().speedOrders().bindingCount(), 1);
  tag = second;
  doubleClickCell(3, Col::BidPrice, second);
  ASSERT_TRUE(waitUntil([&] { return ladder(second)->totals().buyFirst == 5; }));
  closePage(second);
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_TRUE(waitUntil([&] { return terminal->exchange().speedOrders().bindingCount() == 0; }));
}

}  // namespace
}  // namespace tiller::test
