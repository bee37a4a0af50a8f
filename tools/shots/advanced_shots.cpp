/*
 * Takes the pictures of the advanced order pages, their lists and the historical lists. Three
 * pairs of functions face the caller: one tells whether a page belongs to the group, the other
 * unlocks the terminal, puts orders into the test exchange, opens the page, waits for enough rows
 * and hands the grabbed windows to save. The orders have to exist before the page opens, because
 * the waits count its rows. Both advanced groups share the orders of ensureAdvancedOrders, which
 * are placed once per account and then found again.
 */
#include "shots/advanced_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "core/text/string_formatters.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/trading/advanced_orders.h"
#include "order/order_message_handler.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"
#include "screens/advanced/historical_order_list/ctrl_historical_order_list.h"
#include "screens/advanced/historical_trade_list/ctrl_historical_trade_list.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"
#include "shots/order_shots.h"

#include <QDate>
#include <QRegularExpression>
#include <QWidget>  // the controllers' focus nodes hold widgets

namespace tiller::shots {

namespace {

using harness::LiveTerminal;

// Writes a date as one number, year, month and day: 9 March 2026 is 20260000 + 300 + 9 = 20260309.
// The days are added to the date first, so a step over the end of a month comes out right.
qint64 day(int fromToday) {
  const QDate d = QDate::currentDate().addDays(fromToday);
  return d.year() * 10000 + d.month() * 100 + d.day();
}

// Goes n price steps down. The step is asked for p - 1, the price just below, so that at the edge
// of a price band the lower band's step counts. If the step were 5 under 2000 and 10 from there
// up, 2010 would go to 2000 and then to 1995.
qint64 stepsDown(qint64 p, int n) {
  for (int i = 0; i < n; ++i) p -= exchange::MarketUniverse::priceFraction(p - 1);
  return p;
}

// Three orders of each kind, once: one waiting, one fired (Done), one withdrawn.
void ensureAdvancedOrders(LiveTerminal& t, const QString& account) {
  auto& desk = t.exchange().advancedOrders();
  auto& market = t.exchange().market();
  // Three break orders under the All filter mean that an earlier picture has placed the whole set,
  // trailing orders included.
  if (desk.breakList(account, AdvancedListFilter::All).size() >= 3) return;
  const qint64 bbca = market.quote(QStringLiteral("BBCA"))->lastPrice;
  const qint64 tlkm = market.quote(QStringLiteral("TLKM"))->lastPrice;
  BreakOrderRequest b;
  b.effectiveDate = day(0);
  b.dueDate = day(7);
  b.priceConditionType = ConditionPrice::Last;
  // The condition lies three steps under the last price, so it does not hold yet and the order
  // stays open.
  b.priceComparator = BreakCondition::PriceBelow;
  b.stockCode = QStringLiteral("BBCA");
  b.price = stepsDown(bbca, 4);
  b.conditionPrice = stepsDown(bbca, 3);
  b.lots = 10;
  OrderMessageHandler::reqBreakOrderMessage(account, b);  // waits
  // The same request is changed and sent again, so what is not set here, such as the dates and the
  // price type, carries over from the order before.
  b.stockCode = QStringLiteral("TLKM");
  b.price = tlkm;
  b.priceComparator = BreakCondition::PriceAbove;
  // The last price is already two steps above this condition, so it holds when the order arrives.
  b.conditionPrice = stepsDown(tlkm, 2);
  b.lots = 5;
  OrderMessageHandler::reqBreakOrderMessage(account, b);  // fires at once
  b.stockCode = QStringLiteral("ASII");
  b.priceComparator = BreakCondition::PriceBelow;
  b.price = stepsDown(market.quote(QStringLiteral("ASII"))->lastPrice, 6);
  b.conditionPrice = stepsDown(market.quote(QStringLiteral("ASII"))->lastPrice, 5);
  // The volume condition is set on the last of the three requests, as the reused request would
  // otherwise carry it into the others.
  b.volumeConditionType = BreakCondition::TradedVolume;
  b.volumeComparator = BreakCondition::VolumeAtLeast;
  b.conditionLots = 500;
  OrderMessageHandler::reqBreakOrderMessage(account, b);  // withdrawn below

  TrailingOrderRequest tr;
  tr.effectiveDate = day(0);
  tr.dueDate = day(5);
  tr.stockCode = QStringLiteral("BBCA");
  tr.transaction = TypeTransaction::BUY;
  // Ten steps under the last price, further than anything below moves the market, so this order
  // keeps waiting.
  tr.dropPrice = stepsDown(bbca, 10);
  tr.lots = 8;
  OrderMessageHandler::reqTrailingOrderMessage(account, tr);  // waits for its drop price
  tr.stockCode = QStringLiteral("TLKM");
  tr.transaction = TypeTransaction::SELL;
  tr.priceType = ConditionPrice::Last;
  tr.trailingStep = 2;
  tr.startPriceOffset = 1;
  tr.lots = 20;
  OrderMessageHandler::reqTrailingOrderMessage(account, tr);  // fires on the fall below
  tr.stockCode = QStringLiteral("ASII");
  tr.transaction = TypeTransaction::BUY;
  tr.dropPrice = stepsDown(market.quote(QStringLiteral("ASII"))->lastPrice, 12);
  tr.lots = 4;
  OrderMessageHandler::reqTrailingOrderMessage(account, tr);  // withdrawn below
  // All six orders must be listed before the price moves and the cancels go out: a cancel needs
  // the order's id from the list, and the fall must find the trailing order in place.
  LiveTerminal::waitUntil([&] {
    return desk.breakList(account, AdvancedListFilter::All).size() >= 3 &&
           desk.trailingList(account, AdvancedListFilter::All).size() >= 3;
  }, 5000);
  // Three steps down, one more than the trailing step of 2. The price then lies under the TLKM
  // break order's condition, so that order has to fire before this line.
  market.setLastPrice(QStringLiteral("TLKM"), stepsDown(tlkm, 3));
  // Only open rows are asked for, and of those only ASII is withdrawn; the BBCA orders remain as
  // the waiting ones.
  for (const auto& r : desk.breakList(account, AdvancedListFilter::Open))
    if (r.stockCode == QLatin1String("ASII")) OrderMessageHandler::reqBreakCancelMessage(account, r.orderId);
  for (const auto& r : desk.trailingList(account, AdvancedListFilter::Open))
    if (r.stockCode == QLatin1String("ASII")) OrderMessageHandler::reqTrailingCancelMessage(account, r.orderId);
  LiveTerminal::spin(300);
}

}  // namespace

bool isAdvancedOrderPage(const QString& page) {
  return page == CtrlBreakOrder::kPage || page == TrailingOrderCtrl::kPage;
}

// Pictures the order form three times: filled in on the buy tab, with its confirmation dialog, and
// on the sell tab. One base controller serves both pages; only the break order's condition fields
// need the derived type.
bool advancedOrderWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout,
                         double cells, const std::function<bool(const QImage&, const QString&)>& save,
                         QString* error) {
  if (!unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  const QString account = t.auth().selectedAccount().accountId.value_or(QString());
  ensureAdvancedOrders(t, account);
  const QString tag =
      t.openPage(page, {}, layout, QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  // An empty tag and a controller of another type both end as null, so one test covers them.
  auto* c = tag.isEmpty() ? nullptr : dynamic_cast<AdvancedOrderController*>(findWindowController(tag));
  if (!c) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  if (c->selectedStockCode() != QLatin1String("BBCA")) c->onSwitchQuote(QStringLiteral("BBCA"));
  auto rows = [&] {
    if (auto* b = dynamic_cast<CtrlBreakOrder*>(c)) return b->listedRows().size();
    if (auto* tr = dynamic_cast<TrailingOrderCtrl*>(c)) return tr->listedRows().size();
    return size_t(0);
  };
  // Two waits of up to five seconds each. The second is needed because the condition price below
  // is worked out from the current quote, which must be BBCA's by then.
  if (!LiveTerminal::waitUntil([&] { return rows() >= 3; }, 5000) ||
      !LiveTerminal::waitUntil([&] { return c->currentQuote().stockCode == QLatin1String("BBCA"); }, 5000)) {
    *error = page + QStringLiteral(" shows no rows");
    t.closePage(tag);
    return false;
  }
  c->lotInputCtrl.setText(QStringLiteral("10"));
  c->setDueDate(c->today().addDays(7));
  if (auto* b = dynamic_cast<CtrlBreakOrder*>(c)) {
    b->priceType = ConditionPrice::Last;
    // Two steps under the last price, formatted as the field shows prices.
    b->conditionPriceCtrl.setText(StringFormatters::formatCurrency(stepsDown(c->currentQuote().lastPrice, 2)));
    b->setVolumeType(BreakCondition::TradedVolume);
    b->volumeComparator = BreakCondition::VolumeAtLeast;
    b->conditionVolumeCtrl.setText(QStringLiteral("1,000"));
  }
  c->isListExpanded = true;
  c->onSwitchTab(AdvancedOrderController::BuyTab);
  t.waitForLiveData(3000);
  LiveTerminal::spin(600);

  // The stem is the page's file name; the variants go after it.
  const QString stem = shot.section(QLatin1Char('-'), 0, 1);
  // The stem is the first two parts of the name: "break-order-dark-desktop" splits into
  // "break-order" and "-dark-desktop", and the confirmation becomes
  // "break-order-confirm-dark-desktop".
  const QString rest = shot.mid(stem.size());
  auto grab = [&] { return grabWindow(t, tag); };
  bool ok = save(grab(), shot);
  // Auto order is on for the confirmation picture only; it is switched off again before the sell
  // tab is shown.
  c->setAutoOrder(true);
  c->showOrderConfirmationDialog();
  ok &= save(grab(), stem + QStringLiteral("-confirm") + rest);
  c->closeWidgetDialog();
  c->setAutoOrder(false);
  c->onSwitchTab(AdvancedOrderController::SellTab);
  ok &= save(grab(), stem + QStringLiteral("-sell") + rest);
  // The tab and the list go back to the buy side and unexpanded before the page is closed.
  c->onSwitchTab(AdvancedOrderController::BuyTab);
  c->isListExpanded = false;
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

bool isAdvancedListPage(const QString& page) {
  return page == CtrlBreakOrderList::kPage || page == CtrlTrailingOrderList::kPage || page == CtrlHistoricalGtc::kPage;
}

bool advancedListWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout,
                        double cells, const std::function<bool(const QImage&, const QString&)>& save,
                        QString* error) {
  if (!unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  ensureAdvancedOrders(t, t.auth().selectedAccount().accountId.value_or(QString()));
  const QString tag =
      t.openPage(page, {}, layout, QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  auto* controller = tag.isEmpty() ? nullptr : findWindowController(tag);
  // Each page's controller has its own row type, so only the count is shared. A cast of a null
  // controller gives null, and the count is then 0.
  auto rows = [&] {
    if (auto* b = dynamic_cast<CtrlBreakOrderList*>(controller)) return b->filteredRows().size();
    if (auto* tr = dynamic_cast<CtrlTrailingOrderList*>(controller)) return tr->filteredRows().size();
    if (auto* g = dynamic_cast<CtrlHistoricalGtc*>(controller)) return g->filteredRows().size();
    return size_t(0);
  };
  if (!controller) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  // Three is the number of orders ensureAdvancedOrders places of each kind.
  if (!LiveTerminal::waitUntil([&] { return rows() >= 3; }, 5000)) {
    *error = page + QStringLiteral(" shows no rows");
    t.closePage(tag);
    return false;
  }
  LiveTerminal::spin(300);
  bool ok = save(grabWindow(t, tag), shot);
  if (auto* g = dynamic_cast<CtrlHistoricalGtc*>(controller)) {
    // The variants go after the page's stem: the cancel confirmation of an
    // Open row, and the sell side.
    const qsizetype at = shot.indexOf(QRegularExpression(QStringLiteral("-(dark|light)-")));
    // Split at the theme's name and not after a fixed number of hyphens:
    // "historical-gtc-dark-desktop" is cut at 14 into "historical-gtc" and "-dark-desktop".
    const QString stem = shot.left(at), rest = shot.mid(at);
    // Only the first open row is used. Without one there is no confirmation picture, and the
    // result does not change for that.
    for (const auto& r : g->filteredRows())
      if (r.status == AdvancedOrderStatus::Open) {
        g->showDialogCancel(r);
        LiveTerminal::spin(200);
        ok &= save(grabWindow(t, tag), stem + QStringLiteral("-confirm") + rest);
        // The dialog is closed without confirming, so the order stays open for later pictures.
        g->closeWidgetDialogId(g->cancelDialogId);
        break;
      }
    g->changeCommand(CtrlHistoricalGtc::SellRows);
    LiveTerminal::spin(200);
    ok &= save(grabWindow(t, tag), stem + QStringLiteral("-sell") + rest);
    g->changeCommand(CtrlHistoricalGtc::BuyRows);
  }
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

bool isHistoricalListPage(const QString& page) {
  return page == CtrlHistoricalOrderList::kPage || page == CtrlHistoricalTradeList::kPage;
}

// Pictures the order or trade history of the last week. The two controllers are handled side by
// side: one of the two pointers is set, and each step picks the call by it.
bool historicalListWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout,
                          double cells, const std::function<bool(const QImage&, const QString&)>& save,
                          QString* error) {
  if (!unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  ensureOrders(t, t.auth().selectedAccount().accountId.value_or(QString()));
  const QString tag =
      t.openPage(page, {}, layout, QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  auto* controller = tag.isEmpty() ? nullptr : findWindowController(tag);
  auto* orders = dynamic_cast<CtrlHistoricalOrderList*>(controller);
  auto* trades = dynamic_cast<CtrlHistoricalTradeList*>(controller);
  if (!orders && !trades) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  // From a week ago, as chosen in the From picker.
  const QDate from = QDate::currentDate().addDays(-7);
  orders ? orders->setHistoryDate(true, from) : trades->setHistoryDate(true, from);
  auto rows = [&] { return orders ? orders->filteredRows().size() : trades->filteredRows().size(); };
  auto waiting = [&] { return orders ? orders->isAwaitingReply() : trades->isAwaitingReply(); };
  // The row count alone is not enough: rows from before the date was changed could satisfy it
  // while the new reply is still on its way.
  if (!LiveTerminal::waitUntil([&] { return !waiting() && rows() >= 5; }, 5000)) {
    *error = page + QStringLiteral(" shows no rows");
    t.closePage(tag);
    return false;
  }
  LiveTerminal::spin(300);
  const bool ok = save(grabWindow(t, tag), shot);
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace tiller::shots
