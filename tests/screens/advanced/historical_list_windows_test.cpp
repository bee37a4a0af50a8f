// The "Historical Order List" and "Historical Trade List" windows against the
// exchange, with their real widgets: the days of a From/To range chosen in
// the pickers with their keys, the rows and totals of those days, two
// accounts whose lists never mix (a late reply for the previous account or
// range is not shown), the hand-over of an Open order to the "Order" window
// ("W" and "A"), and the holds they give back after close and layout switch.
#include "core/wire/byte_to_object.h"
#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "exchange/session_handlers.h"
#include "exchange/trading/order_history.h"
#include "order/advanced/history_packages.h"
#include "order/order_message_handler.h"
#include "screens/advanced/advanced_window_fixture.h"
#include "screens/advanced/historical_order_list/ctrl_historical_order_list.h"
#include "screens/advanced/historical_order_list/historical_order_list_main.h"
#include "screens/advanced/historical_totals/historical_totals_panels.h"
#include "screens/advanced/historical_trade_list/ctrl_historical_trade_list.h"
#include "screens/advanced/historical_trade_list/historical_trade_list_main.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pickers/stock_search.h"
#include "support/day_number.h"
#include "support/qt_print.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/date_box.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QFontMetricsF>
#include <QTableView>

#include <set>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using exchange::Channel;
using exchange::Request;

struct Asked {
  int id = 0;
  QString account;
  qint64 from = 0, to = 0;
};

Asked readAsked(int id, const Request& r) {
  Asked a{id, {}, 0, 0};
  try {
    const auto f = exchange::SessionHandlers::readPrefix(r.package);
    a.account = f.accountId;
    ByteToObject in(r.package, f.end);
    a.from = in.encrypt4();
    a.to = in.encrypt4();
  } catch (...) {
  }
  return a;
}

QString figure(qint64 v) { return StringFormatters::formattaCurrun(v); }

class HistoricalListWindows : public AdvancedWindowTest<Asked> {
 protected:
  HistoricalListWindows() : AdvancedWindowTest({134, 135}, readAsked) {}
  Asked last(int id) const { return seen.last(id) ? *seen.last(id) : Asked{}; }
  template <class W>
  W* find(const char* name) const {
    return view()->findChild<W*>(name);
  }
  QWidget* view() const { return terminal->pageView(tag); }
  HorizontalTableWidget* table() const { return find<HorizontalTableWidget>("listTable"); }
  int shownRows() const { return table() ? table()->itemCount() : -1; }
  exchange::OrderHistory& history() const { return terminal->exchange().history(); }

  // Opens a page at a size and enters the PIN when the gate asks for it.
  QString openUnlocked(const QString& page, QRectF geometry) {
    const QString opened = openPage(page, {}, Layout::Desk, geometry);
    QWidget* v = opened.isEmpty() ? nullptr : terminal->pageView(opened);
    auto* gate = v ? v->findChild<PinGate*>() : nullptr;
    if (!gate) return {};
    if (gate->state() == PinGateState::PinEntry) typePin(gate->pinField(), pin());
    return waitUntil([&] { return gate->state() == PinGateState::Open; }) ? opened : QString();
  }

  // Three trading days in a row before today, oldest first.
  std::vector<qint64> threeDays() const {
    auto days = history().pastTradingDays();
    return {days[4], days[3], days[2]};
  }

  // Chooses the From (Ctrl+F) or To (Ctrl+T) date in its picker and OK.
  template <class C>
  void chooseDate(C* c, bool from, QDate day) {
    ASSERT_TRUE(c->isFocus());
    pressKey(from ? Qt::Key_F : Qt::Key_T, Qt::ControlModifier);
    auto* picker = view()->findChild<AppDatePicker*>(from ? "fromDatePicker" : "toDatePicker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->chooseDay(day));
    click(picker->okButton());
    ASSERT_TRUE(waitUntil([&] { return view()->findChild<AppDatePicker*>() == nullptr; }));
  }

  // The Order window the hand-over opened: its arguments, or none.
  const MdiControllerWrapper::WindowData* orderWindow() const {
    for (const auto& [t, data] : terminal->desk().windowsByTag())
      if (data->page.name() == "Order") return data.get();
    return nullptr;
  }
  QString orderWindowTag() const {
    for (const auto& [t, data] : terminal->desk().windowsByTag())
      if (data->page.name() == "Order") return t;
    return {};
  }
};

// Order totals worked out here from the rows: price times remaining plus
// traded shares of Open, Matched and Withdrawn rows, lots of 100.
struct OrderSums {
  qint64 buy = 0, sell = 0, buyShares = 0, sellShares = 0;
  explicit OrderSums(const std::vector<ArrayHistoricalOrderListModel>& rows) {
    for (const auto& r : rows) {
      if (r.status != 1 && r.status != 2 && r.status != 5) continue;
      const qint64 shares = r.remainingVolume + r.tradedVolume;
      (r.command == 1 || r.command == 3 ? sell : buy) += r.price * shares;
      (r.command == 1 || r.command == 3 ? sellShares : buyShares) += shares;
    }
  }
};

TEST_F(HistoricalListWindows, OrderHistoryOverThreeDaysKeepsAccountsApartAndHandsOpenRowsOver) {
  const auto before = heldKeys();
  // An Open order of today, ten steps under the bid.
  qint64 price = terminal->exchange().market().quote(QStringLiteral("BBCA"))->bidPrice;
  for (int i = 0; i < 10; ++i) price -= exchange::MarketUniverse::priceFraction(price - 1);
  terminal->auth().validatePin(std::nullopt, pin());
  ASSERT_TRUE(waitUntil([&] { return terminal->auth().isPinValid(); }));
  OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder, price,
                                       QStringLiteral("BBCA"), 3);
  ASSERT_TRUE(waitUntil([&] { return terminal->exchange().orders().orderList(kAccount).size() == 1; }));

  tag = openUnlockedPage(CtrlHistoricalOrderList::kPage);
  ASSERT_FALSE(tag.isEmpty());
  auto* c = dynamic_cast<CtrlHistoricalOrderList*>(findWindowController(tag));
  ASSERT_NE(c, nullptr);
  // Today as both dates, asked once for the selected account.
  const qint64 today = dayNumber(QDate::currentDate());
  ASSERT_TRUE(waitUntil([&] { return count(134) == 1 && shownRows() == 1; }));
  EXPECT_EQ(last(134).account, kAccount);
  EXPECT_EQ(last(134).from, today);
  EXPECT_EQ(last(134).to, today);
  EXPECT_EQ(find<DatePickerWidget>("fromDate")->shownText(), QDate::currentDate().toString("yyyy/MM/dd"));
  EXPECT_EQ(c->filteredRows()[0].status, OrderStatus::Open);
  EXPECT_EQ(find<DatePickerWidget>("fromDate")->toolTip(), "Ctrl + F to set from date");

  // "W" (upper half of the action cell) opens the Order window on its
  // withdraw tab with the row, its stock and board, and the account shown.
  const ArrayOrderListModel open = c->filteredRows()[0];
  QTableView* left = table()->leftView();
  const QRect cell = left->visualRect(left->model()->index(0, 0));
  click(left->viewport(), QPoint(cell.center().x(), cell.top() + cell.height() / 4));
  ASSERT_TRUE(waitUntil([&] { return orderWindow() != nullptr; }));
  {
    const WindowArguments& a = *orderWindow()->argument;
    EXPECT_EQ(a.find("typeOrder")->toInt(), CtrlHistoricalOrderList::kWithdrawTab);
    EXPECT_EQ(a.find("stockCode")->toString(), "BBCA");
    EXPECT_EQ(a.find("board")->toString(), "RG");
    EXPECT_EQ(a.find("accountId")->toString(), kAccount);
    EXPECT_EQ(a.find("dataAmendWithdraw")->value<ArrayOrderListModel>(), open);
    auto* order = dynamic_cast<OrderController*>(findWindowController(orderWindowTag()));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->tabIndex(), OrderController::WithdrawTab);
    EXPECT_EQ(order->amendOrder().orderId, open.orderId);
  }
  closePage(orderWindowTag());
  ASSERT_TRUE(waitUntil([&] { return orderWindow() == nullptr; }));
  // "A" (lower half): the amend tab.
  click(left->viewport(), QPoint(cell.center().x(), cell.bottom() - cell.height() / 4));
  ASSERT_TRUE(waitUntil([&] { return orderWindow() != nullptr; }));
  EXPECT_EQ(orderWindow()->argument->find("typeOrder")->toInt(), CtrlHistoricalOrderList::kAmendTab);
  EXPECT_EQ(orderWindow()->argument->find("stockCode")->toString(), "BBCA");
  closePage(orderWindowTag());
  ASSERT_TRUE(waitUntil([&] { return orderWindow() == nullptr; }));

  // Three past days through the pickers: their rows, and totals of those rows.
  const auto days = threeDays();
  chooseDate(c, true, dateOf(days[0]));
  ASSERT_TRUE(waitUntil([&] { return count(134) == 2 && !c->isAwaitingReply(); }));
  chooseDate(c, false, dateOf(days[2]));
  ASSERT_TRUE(waitUntil([&] { return count(134) == 3 && !c->isAwaitingReply(); }));
  EXPECT_EQ(last(134).from, days[0]);
  EXPECT_EQ(last(134).to, days[2]);
  const auto expected = history().orders(kAccount, days[0], days[2]);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(c->filteredRows(), expected);
  std::set<qint64> daysShown;
  for (const auto& r : c->filteredRows()) daysShown.insert(r.orderDate);
  EXPECT_EQ(daysShown, (std::set<qint64>{days[0], days[1], days[2]}));
  EXPECT_EQ(find<ElidedLabel>("totalCount")->text(), "Total : " + QString::number(expected.size()));
  const OrderSums sums(expected);
  const QStringList figures{figure(sums.buy), figure(sums.buyShares / 100), figure(sums.sell),
                            figure(sums.sellShares / 100), figure(sums.buy + sums.sell)};
  auto* wide = find<TotalValue2Size>("totalValue2Size");
  auto* strip = find<TableTotalHistoricalOrderlist>("tableTotalHistoricalOrderlist");
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(wide->figureTexts(), figures);
  EXPECT_EQ(strip->figureTexts(), (QStringList{figures[4], figures[0], figures[2], figures[1], figures[3]}));
  // The client filters narrow rows and totals without asking.
  const QString code = expected[0].stockCode;
  typeInto(find<StockSearchWidget>("stockSearch")->lineEdit(), code);
  pressKey(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c->stockFilter() == code; }));
  std::vector<ArrayHistoricalOrderListModel> ofCode;
  for (const auto& r : expected)
    if (r.stockCode == code) ofCode.push_back(r);
  EXPECT_EQ(c->filteredRows(), ofCode);
  EXPECT_EQ(wide->figureTexts().last(), figure(OrderSums(ofCode).buy + OrderSums(ofCode).sell));
  c->changeStockCode("");
  EXPECT_EQ(shownRows(), int(expected.size()));
  EXPECT_EQ(count(134), 3);

  // Two ranges asked in a row: only the reply to the later one shows.
  c->setHistoryDate(true, dateOf(days[2]));
  c->setHistoryDate(true, dateOf(days[1]));
  ASSERT_TRUE(waitUntil([&] { return count(134) == 5 && !c->isAwaitingReply(); }));
  EXPECT_EQ(c->filteredRows(), history().orders(kAccount, days[1], days[2]));

  // Another account: its own rows only. A late reply for the first account
  // (asked before the switch, or by someone else after it) is not shown.
  c->setHistoryDate(true, dateOf(days[0]));
  chooseAccount(view(), kMargin);
  ASSERT_TRUE(waitUntil([&] { return count(134) == 7 && !c->isAwaitingReply(); }));
  EXPECT_EQ(last(134).account, kMargin);
  const auto margin = history().orders(kMargin, days[0], days[2]);
  ASSERT_NE(margin, expected);
  EXPECT_EQ(c->filteredRows(), margin);
  EXPECT_EQ(c->shownAccount(), kMargin);
  OrderMessageHandler::reqhistoricalListMessage(kAccount, days[0], "ANDI", pin(), days[2], kHistoricalOrders);
  ASSERT_TRUE(waitUntil([&] { return count(134) == 8 && orders().historicalOrderlist().accountId == kAccount; }));
  spin(100);
  EXPECT_EQ(c->filteredRows(), margin);

  // Keys: Escape closes a picker; the board chip's list stops the date keys.
  QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(c->keyboardHandler(ctrlF));
  EXPECT_TRUE(c->isWidgetDialogOpen());
  EXPECT_TRUE(c->keyboardHandler(escape));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(c->keyboardHandler(ctrlB));
  EXPECT_TRUE(c->boardSelectorKey.isOpen());
  EXPECT_TRUE(c->dropdownOpen);
  EXPECT_FALSE(c->keyboardHandler(ctrlF));
  EXPECT_FALSE(c->isWidgetDialogOpen());
  c->boardSelectorKey.setOpen(false);
  EXPECT_FALSE(c->dropdownOpen);

  // A layout switch and back, then close: every hold returns, and being
  // made active again asks for nothing.
  const int beforeSwitch = count(134);
  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  spin(200);
  EXPECT_EQ(count(134), beforeSwitch);
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
  // Closed: a new PIN asks nothing for it.
  const int sent = count(134);
  terminal->auth().validatedPin.set(QString());
  terminal->auth().validatedPin.set(pin());
  spin(200);
  EXPECT_EQ(count(134), sent);
}

TEST_F(HistoricalListWindows, TradeHistoryOverThreeDaysKeepsAccountsApartWithoutRowAction) {
  const auto before = heldKeys();
  tag = openUnlockedPage(CtrlHistoricalTradeList::kPage);
  ASSERT_FALSE(tag.isEmpty());
  auto* c = dynamic_cast<CtrlHistoricalTradeList*>(findWindowController(tag));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(waitUntil([&] { return count(135) == 1 && !c->isAwaitingReply(); }));
  EXPECT_EQ(last(135).account, kAccount);
  EXPECT_EQ(find<DatePickerWidget>("fromDate")->toolTip(), "Ctrl + F to from date");

  const auto days = threeDays();
  QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(c->keyboardHandler(ctrlF));
  auto* picker = view()->findChild<AppDatePicker*>("fromDatePicker");
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->findChildren<QWidget*>().size() > 0);
  EXPECT_EQ(c->fromPickerTitle, "Form Date");
  click(picker->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return view()->findChild<AppDatePicker*>() == nullptr; }));
  EXPECT_EQ(count(135), 1);  // Cancel asks nothing
  chooseDate(c, true, dateOf(days[0]));
  chooseDate(c, false, dateOf(days[2]));
  ASSERT_TRUE(waitUntil([&] { return count(135) == 3 && !c->isAwaitingReply(); }));
  const auto expected = history().trades(kAccount, days[0], days[2]);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(c->filteredRows(), expected);
  qint64 buy = 0, sell = 0, buyShares = 0, sellShares = 0;
  for (const auto& t : expected) {
    EXPECT_TRUE(t.tradeDate >= days[0] && t.tradeDate <= days[2]);
    (OrderCommand::isSell(t.command) ? sell : buy) += t.price * t.volume;
    (OrderCommand::isSell(t.command) ? sellShares : buyShares) += t.volume;
  }
  auto* wide = find<SummaryTradeList>("summaryTradeList");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->figureTexts(),
            (QStringList{figure(buy), figure(buyShares / 100), figure(sell - buy), figure(sell), figure(sellShares / 100),
                         figure(sellShares / 100 - buyShares / 100), figure(buy + sell)}));
  auto* strip = find<SummaryTradeListDefault>("summaryTradeListDefault");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->figureTexts().first(), figure(buy + sell));

  // No row action: a press on a row opens nothing.
  QTableView* left = table()->leftView();
  click(left->viewport(), left->visualRect(left->model()->index(0, 0)).center());
  spin(100);
  EXPECT_EQ(orderWindow(), nullptr);

  // The other account, then back: each shows its own trades; another
  // window's reply for the first account is not shown meanwhile.
  chooseAccount(view(), kMargin);
  ASSERT_TRUE(waitUntil([&] { return count(135) == 4 && !c->isAwaitingReply(); }));
  const auto margin = history().trades(kMargin, days[0], days[2]);
  EXPECT_EQ(c->filteredRows(), margin);
  OrderMessageHandler::reqhistoricalListMessage(kAccount, days[0], "ANDI", pin(), days[2], kHistoricalTrades);
  ASSERT_TRUE(waitUntil([&] { return count(135) == 5 && orders().historicalTradelist().accountId == kAccount; }));
  spin(100);
  EXPECT_EQ(c->filteredRows(), margin);
  // Back to the first account: the reply repeats the last one word for
  // word, and still shows.
  chooseAccount(view(), kAccount);
  ASSERT_TRUE(waitUntil([&] { return count(135) == 6 && !c->isAwaitingReply(); }));
  EXPECT_EQ(c->filteredRows(), expected);

  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The order history has its own table: Action, Status over "Order ID" and
// Stock over Board stay frozen; the exchange's ids come first on the
// scrolling side, wide enough for a history id, and "O Volume" counts shares.
TEST_F(HistoricalListWindows, TheOrderHistoryShowsItsOwnColumns) {
  tag = openUnlocked(CtrlHistoricalOrderList::kPage, QRectF(0, 0, 764, 499));
  ASSERT_FALSE(tag.isEmpty());
  auto* c = dynamic_cast<CtrlHistoricalOrderList*>(findWindowController(tag));
  ASSERT_NE(c, nullptr);
  const auto days = threeDays();
  chooseDate(c, true, dateOf(days[0]));
  ASSERT_TRUE(waitUntil([&] { return !c->isAwaitingReply() && shownRows() > 0; }));
  HorizontalTableWidget* t = table();
  const auto& cols = t->options().dataCells;
  auto titleOf = [&](int cell) {
    const HorizontalLayoutCell& l = t->layoutCell(cell);
    const QString upper = cols[size_t(l.first)].title;
    return l.isPair() ? upper + " / " + cols[size_t(l.second)].title : upper;
  };
  QStringList frozen, scrolling;
  for (int i = 0; i < t->cellCount(); ++i) (i < t->leftCellCount() ? frozen : scrolling) << titleOf(i);
  EXPECT_EQ(frozen, (QStringList{"Action", "Status / Order ID", "Stock / Board"}));
  EXPECT_EQ(scrolling, (QStringList{"IDX Id / Amend Id", "Order Date / Order Time", "Command / Expiry",
                                    "Send Time / Ex Code", "Price / O Volume", "R Vol / T Vol", "Ctr Party / SID",
                                    "Input User / Source Id"}));

  auto cellOf = [&](const QString& upper) {
    for (int i = 0; i < t->cellCount(); ++i)
      if (cols[size_t(t->layoutCell(i).first)].title == upper) return i;
    return -1;
  };
  const int ids = cellOf("IDX Id"), prices = cellOf("Price"), volumes = cellOf("R Vol");
  ASSERT_GE(ids, 0);
  const QFontMetricsF metrics(TextStyle{std::nullopt, 12, 400}.font());
  const QMargins padding = cols[size_t(t->layoutCell(ids).first)].cellPadding();
  for (int row = 0; row < t->itemCount(); ++row) {
    const auto& r = c->filteredRows()[size_t(row)];
    const QString id = t->cellAt(row, ids).text;
    EXPECT_EQ(id, r.idxId);
    EXPECT_LE(metrics.horizontalAdvance(id) + padding.left() + padding.right(), t->layoutCell(ids).width) << id;
    EXPECT_EQ(t->cellAt(row, prices, true).text, StringFormatters::formatCurrency(r.orderVolume));
    EXPECT_EQ(t->cellAt(row, volumes).text, StringFormatters::formatCurrencyForLot(r.remainingVolume));
  }
  closePage(tag);
}

// Opened in a narrow window the totals stand as a strip over the table; in a
// wide one beside the filters.
TEST_F(HistoricalListWindows, TotalsTakeTheFormTheWidthAsksFor) {
  for (const QString& page : {CtrlHistoricalOrderList::kPage, CtrlHistoricalTradeList::kPage}) {
    for (const int width : {420, 1000}) {
      tag = openUnlocked(page, QRectF(0, 0, width, 499));
      ASSERT_FALSE(tag.isEmpty());
      spin(50);
      auto* wide = find<TotalsWidePanel>(page == CtrlHistoricalOrderList::kPage ? "totalValue2Size" : "summaryTradeList");
      auto* strip = find<TotalsNarrowStrip>(page == CtrlHistoricalOrderList::kPage ? "tableTotalHistoricalOrderlist"
                                                                                  : "summaryTradeListDefault");
      ASSERT_NE(wide, nullptr);
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(wide->isVisibleTo(view()), width > 800) << page.toStdString() << " " << width;
      EXPECT_EQ(strip->isVisibleTo(view()), width < 800) << page.toStdString() << " " << width;
      closePage(tag);
    }
  }
}

}  // namespace
}  // namespace tiller::test
