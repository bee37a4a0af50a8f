/*
 * Opens the order windows with real content and pictures them. The windows need an unlocked PIN
 * and orders on the account, so unlock and ensureOrders run before the pictures that depend on
 * them; both can be called again cheaply, because they look at the present state first.
 * Controllers are driven directly, in place of clicks, and the event loop is spun so that replies
 * and repaints arrive. grabWindow takes the images and applies a pending theme switch. The window
 * functions close their page on the failure paths after opening as well as at the end.
 */
#include "shots/order_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "order/order_message_handler.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "screens/orders/speed_order/speed_order_screen.h"
#include "screens/orders/speed_order/speed_order_table.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"

#include <QWidget>

namespace tiller::shots {

namespace {

using harness::LiveTerminal;

// A few orders of the day: three resting buys (one to amend, one to withdraw), a sell at
// the bid and a buy at the offer, both traded.
void placeOrders(LiveTerminal& t, const QString& account) {
  auto& market = t.exchange().market();
  // Places a buy the given number of price steps under the best bid, so that it rests instead of
  // trading. The quote is used without a check, so the market must know the code.
  auto buy = [&](const QString& code, int stepsBelow, qint64 lots) {
    qint64 p = market.quote(code)->bidPrice;
    // The step is looked up at p - 1 because the size that counts is the one just under p. Say it
    // is 10 below 5000 and 25 from there on: a bid of 5000 then moves to 4990, where a lookup at
    // 5000 itself would give 4975.
    for (int i = 0; i < stepsBelow; ++i) p -= exchange::MarketUniverse::priceFraction(p - 1);
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, 0, p, code, lots);
  };
  buy(QStringLiteral("BBCA"), 2, 10);
  buy(QStringLiteral("TLKM"), 3, 25);
  buy(QStringLiteral("ASII"), 1, 5);
  // Sold at the best bid and bought at the best offer: traded at once.
  OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::SELL, 0,
                                       market.quote(QStringLiteral("BBCA"))->bidPrice, QStringLiteral("BBCA"), 4);
  OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, 0,
                                       market.quote(QStringLiteral("BBRI"))->offerPrice, QStringLiteral("BBRI"), 12);
}
// Must equal the number of orders in placeOrders: three resting buys, one sell and one buy that
// trade. ensureOrders uses it both to decide whether to place them and to notice the extra row of
// the amendment.
constexpr size_t kPlaced = 5;

}  // namespace

// Gives the account its orders once and refreshes the terminal's lists on each call. Later calls
// find at least five rows and skip straight to the refresh, so pages can be pictured in turn
// without piling up orders.
void ensureOrders(LiveTerminal& t, const QString& account) {
  auto& desk = t.exchange().orders();
  // Counts the rows on the exchange's side, so the waits do not depend on what the terminal has
  // received.
  auto placed = [&] { return desk.orderList(account).size(); };
  if (placed() < kPlaced) {
    placeOrders(t, account);
    LiveTerminal::waitUntil([&] { return placed() >= kPlaced; }, 5000);
    for (const auto& r : desk.orderList(account)) {
      // Traded orders can be neither amended nor withdrawn, so they are passed over. Of the open
      // ones, TLKM goes from 25 lots to 20 at the same price and ASII is withdrawn, while BBCA
      // stays as placed.
      if (!r.isOpen()) continue;
      if (r.stockCode == QLatin1String("TLKM"))
        OrderMessageHandler::reqAmendMessage(account, BoardEnum::RG, TypeTransaction::BUY, r.idxId, r.price, 20,
                                             r.orderId, r.stockCode);
      if (r.stockCode == QLatin1String("ASII"))
        OrderMessageHandler::reqWithdrawMessage(account, BoardEnum::RG, TypeTransaction::BUY, r.idxId, r.orderId,
                                                r.price, r.stockCode);
    }
    // The amendment adds its row.
    LiveTerminal::waitUntil([&] { return placed() > kPlaced; }, 5000);
    LiveTerminal::spin(300);
  }
  OrderService& orders = *OrderService::find();
  // The old lists are dropped before new ones are requested. Otherwise the wait below would be met
  // at once by data from before the orders were placed.
  orders.dataOrderList.remove(account);
  orders.dataTradeList.set(TradeListModel{});
  OrderMessageHandler::reqOrderListMessage(account);
  OrderMessageHandler::reqTradeListMessage(account);
  LiveTerminal::waitUntil([&] { return orders.dataOrderList.contains(account) && orders.dataTradeList().list; }, 5000);
}

// Returns true without sending anything when the PIN is already valid. Otherwise the PIN is looked
// up on the exchange under the signed in login, so a user known to the exchange must be signed in;
// the answer is awaited for up to 5 seconds.
bool unlock(LiveTerminal& t) {
  AuthService& auth = t.auth();
  if (!auth.isPinValid()) auth.validatePin(0, t.exchange().accounts().find(auth.loginId())->pin);
  return LiveTerminal::waitUntil([&] { return auth.isPinValid(); }, 5000);
}

// Shared between main, which sets and clears it around a page, and beforePicture, which reads it.
// Empty means that no switch is wanted, which differs from false, the light theme.
std::optional<bool>& switchedTarget() {
  static std::optional<bool> target;
  return target;
}

// Does nothing without a target or when the theme already matches, so of several pictures of one
// page only the first causes a switch.
void beforePicture() {
  const std::optional<bool> dark = switchedTarget();
  if (!dark || AppTheme::isDark() == *dark) return;
  AppTheme::setDark(*dark);
  LiveTerminal::spin(300);  // the colour changes run their course
}

// The switch comes before the wait, so that the window is repainted in its final colours when the
// desk is grabbed and cut to the window's rectangle.
QImage grabWindow(LiveTerminal& t, const QString& tag) {
  beforePicture();
  LiveTerminal::spin(300);
  QWidget* window = t.pageWindow(tag);
  return t.deskWindow().grab(QRect(window->mapTo(&t.deskWindow(), QPoint(0, 0)), window->size())).toImage();
}

bool orderWindow(LiveTerminal& t, const QString& theme, harness::Layout layout,
                 const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  const QString tag = t.openPage(OrderController::kPage, {{"stockCode", "BBCA"}}, layout,
                                 QRectF(0, 0, 2 * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = QStringLiteral("Order did not open");
    return false;
  }
  // The cast gives null for a missing controller as well as for one of another type. The page is
  // open by now, so this path has to close it.
  auto* c = dynamic_cast<OrderController*>(findWindowController(tag));
  if (!c || !unlock(t)) {
    *error = QStringLiteral("Order did not unlock");
    t.closePage(tag);
    return false;
  }
  ensureOrders(t, c->selectedAccount().accountId.value_or(QString()));
  // The form is filled with the current best bid and 10 lots, so that it is pictured as if about
  // to be sent; nothing here submits it.
  c->priceTextCtrl.setText(StringFormatters::formatCurrency(t.exchange().market().quote("BBCA")->bidPrice));
  c->quantityController.setText(QStringLiteral("10"));
  c->isListExpanded = true;
  t.waitForLiveData(3000);
  LiveTerminal::spin(600);

  bool ok = true;
  auto grab = [&] { return grabWindow(t, tag); };
  const QString suffix = QLatin1Char('-') + theme + QLatin1Char('-') + harness::layoutName(layout);
  c->onTypeSwitcher(OrderController::BuyTab);
  // The &= operator does not short-circuit, so the sell picture is still taken when the buy
  // picture failed, and one failure is enough to make the result false.
  ok &= save(grab(), QStringLiteral("order") + suffix);
  c->onTypeSwitcher(OrderController::SellTab);
  c->isShowMore = true;
  ok &= save(grab(), QStringLiteral("order-sell") + suffix);
  c->isShowMore = false;
  c->isListExpanded = false;
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

bool gtcOrderWindow(LiveTerminal& t, const QString& theme, harness::Layout layout,
                    const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  const QString tag = t.openPage(GtcOrderController::kPage, {}, layout,
                                 QRectF(0, 0, 2 * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = QStringLiteral("GTC Order did not open");
    return false;
  }
  auto* c = dynamic_cast<GtcOrderController*>(findWindowController(tag));
  if (!c || !unlock(t)) {
    *error = QStringLiteral("GTC Order did not unlock");
    t.closePage(tag);
    return false;
  }
  // The stock is switched only when another one is selected. The waits that follow need both
  // listed rows and the quote of BBCA itself, so the form is not filled while the quote of the
  // former stock is still showing.
  if (c->selectedStockCode() != QLatin1String("BBCA")) c->onSwitchQuote(QStringLiteral("BBCA"));
  if (!LiveTerminal::waitUntil([&] { return !c->listedRows().empty(); }, 5000) ||
      !LiveTerminal::waitUntil([&] { return c->currentQuote().stockCode == QLatin1String("BBCA"); }, 5000)) {
    *error = QStringLiteral("GTC Order shows no rows");
    t.closePage(tag);
    return false;
  }
  c->priceInputCtrl.setText(StringFormatters::formatCurrency(t.exchange().market().quote("BBCA")->bidPrice));
  c->lotInputCtrl.setText(QStringLiteral("10"));
  // Counted from the controller's own today: on the 3rd of a month the order takes effect on the
  // 4th and falls due on the 17th.
  c->setEffectiveDate(c->today().addDays(1));
  c->setDueDate(c->today().addDays(14));
  c->isListExpanded = true;
  t.waitForLiveData(3000);
  LiveTerminal::spin(600);

  bool ok = true;
  auto grab = [&] { return grabWindow(t, tag); };
  const QString suffix = QLatin1Char('-') + theme + QLatin1Char('-') + harness::layoutName(layout);
  c->listFilter = GtcOrderController::BuyRows;
  c->onSwitchTab(GtcOrderController::BuyTab);
  ok &= save(grab(), QStringLiteral("gtc-order") + suffix);
  // Auto order is turned on before submit and off again after the dialog closes, so only the
  // confirmation picture is taken with it. The dialog is closed without being accepted.
  c->setAutoOrder(true);
  c->submit();
  ok &= save(grab(), QStringLiteral("gtc-order-confirm") + suffix);
  c->closeWidgetDialog();
  c->setAutoOrder(false);
  c->listFilter = GtcOrderController::SellRows;
  c->onSwitchTab(GtcOrderController::SellTab);
  ok &= save(grab(), QStringLiteral("gtc-order-sell") + suffix);
  c->listFilter = GtcOrderController::BuyRows;
  c->isListExpanded = false;
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

// Unlocks and places orders before the window opens, so a failed unlock has no page to close.
// Serves both day lists; the steps for ticking and withdrawing apply only where the controller is
// a CtrlOrderListWidget.
bool dayListWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout, double cells,
                   const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  if (!unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  const QString account = t.auth().selectedAccount().accountId.value_or(QString());
  ensureOrders(t, account);
  const QString tag = t.openPage(page, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  auto* table = t.pageView(tag) ? t.pageView(tag)->findChild<HorizontalTableWidget*>() : nullptr;
  if (!table || !LiveTerminal::waitUntil([&] { return table->itemCount() > 0; }, 5000)) {
    *error = page + QStringLiteral(" shows no rows");
    t.closePage(tag);
    return false;
  }
  // Two Open orders ticked, as before a withdraw, once the window's own request is answered.
  LiveTerminal::spin(500);
  if (auto* list = dynamic_cast<CtrlOrderListWidget*>(findWindowController(tag))) {
    int ticked = 0;
    // isOpen is tested first, so the counter moves on open rows only. For open, traded, open, open
    // it ticks the first and third rows and leaves the fourth alone.
    for (const auto& r : list->rows())
      if (r.isOpen() && ticked++ < 2) list->handleChange(r);
  }
  bool ok = save(grabWindow(t, tag), shot);
  // "order-list-dark-desktop" -> "order-list-withdraw-dark-desktop": the confirmation of the ticked orders.
  if (auto* list = dynamic_cast<CtrlOrderListWidget*>(findWindowController(tag))) {
    // Comes after the plain picture, which must not show the dialog. The dialog is then closed
    // without confirming, so the ticked orders stay open for later pages.
    list->onWithdraw();
    ok &= save(grabWindow(t, tag), shot.section(QLatin1Char('-'), 0, 1) + QStringLiteral("-withdraw-") +
                                       shot.section(QLatin1Char('-'), 2));
    list->closeWithdrawDialog();
  }
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

bool speedOrderWindow(LiveTerminal& t, const QString& shot, harness::Layout layout, double cells,
                      const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  if (!unlock(t)) {
    *error = QStringLiteral("Speed Order did not unlock");
    return false;
  }
  // On a stock the user holds, so that the sell side has orders too.
  LocalStorage::userPreferencesDB.lastStock = QStringLiteral("BBCA");
  LocalStorage::userPreferencesDB.lastBoard = QStringLiteral("RG");
  const QString tag = t.openPage(SpeedOrderController::kPage, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  // Each step runs only if the one before gave something, so a null ladder stands for a page that
  // did not open, a wrong controller or a wrong view. That is why the failure path checks the tag
  // before closing.
  auto* c = tag.isEmpty() ? nullptr : dynamic_cast<SpeedOrderController*>(findWindowController(tag));
  auto* view = c ? qobject_cast<SpeedOrderScreen*>(t.pageView(tag)) : nullptr;
  SpeedOrderTable* ladder = view ? view->ladder() : nullptr;
  if (!ladder || !LiveTerminal::waitUntil([&] {
        // A bid at level 6 lies deeper than levels 1 and 4, which the buys below use, so their
        // prices are there to be read.
        return c->isQuoteCurrent() && ladder->levelPrice(6, SpeedOrderTable::BidPrice) > 0;
      }, 5000)) {
    *error = QStringLiteral("Speed Order shows no ladder");
    if (!tag.isEmpty()) t.closePage(tag);
    return false;
  }
  // Own orders once per run: two bids and an offer resting on the ladder.
  if (ladder->totals().buyFirst == 0) {
    c->onBuySellAction(TypeTransaction::BUY, ladder->levelPrice(1, SpeedOrderTable::BidPrice));
    c->onBuySellAction(TypeTransaction::BUY, ladder->levelPrice(4, SpeedOrderTable::BidPrice));
    c->onBuySellAction(TypeTransaction::SELL, ladder->levelPrice(2, SpeedOrderTable::OfferPrice));
    // Two buys should bring the buy total to 10 and one sell the other total to 5, that is five
    // for each order. If the wait runs out, the picture is taken all the same.
    LiveTerminal::waitUntil([&] { return ladder->totals().buyFirst >= 10 && ladder->totals().sellFirst >= 5; }, 5000);
  }
  LiveTerminal::spin(600);
  const bool ok = save(grabWindow(t, tag), shot);
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace tiller::shots
