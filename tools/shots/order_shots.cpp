#include "shots/order_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "order/order_message_handler.h"
#include "screens/orders/order/order_controller.h"

#include <QWidget>

namespace tiller::shots {

namespace {

using harness::LiveTerminal;

// A few orders of the day: two resting buys, one amended, one withdrawn, a matched sell.
void placeOrders(LiveTerminal& t, const QString& account) {
  auto& market = t.exchange().market();
  auto buy = [&](const QString& code, int stepsBelow, qint64 lots) {
    qint64 p = market.quote(code)->bidPrice;
    for (int i = 0; i < stepsBelow; ++i) p -= exchange::MarketUniverse::priceFraction(p - 1);
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, 0, p, code, lots);
  };
  buy(QStringLiteral("BBCA"), 2, 10);
  buy(QStringLiteral("TLKM"), 3, 25);
  buy(QStringLiteral("ASII"), 1, 5);
  OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::SELL, 0, 0, QStringLiteral("BBCA"), 4);
}

}  // namespace

bool orderWindow(LiveTerminal& t, const QString& theme, harness::Layout layout,
                 const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  const QString tag = t.openPage(OrderController::kPage, {{"stockCode", "BBCA"}}, layout,
                                 QRectF(0, 0, 2 * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = QStringLiteral("Order did not open");
    return false;
  }
  auto* c = dynamic_cast<OrderController*>(findWindowController(tag));
  AuthService& auth = t.auth();
  if (!auth.isPinValid()) auth.validatePin(0, t.exchange().accounts().find(auth.loginId())->pin);
  if (!c || !LiveTerminal::waitUntil([&] { return auth.isPinValid(); }, 5000)) {
    *error = QStringLiteral("Order did not unlock");
    t.closePage(tag);
    return false;
  }
  const QString account = c->selectedAccount().accountId.value_or(QString());
  OrderService& orders = *OrderService::find();
  auto count = [&] {
    const OrderListModel* l = orders.dataOrderList.find(account);
    return l && l->list ? l->list->size() : size_t(0);
  };
  if (count() < 4) {
    placeOrders(t, account);
    LiveTerminal::waitUntil([&] { return count() >= 4; }, 5000);
    // One amended, one withdrawn.
    const auto rows = *orders.dataOrderList.find(account)->list;
    for (const auto& r : rows) {
      if (!r.isOpen()) continue;
      if (r.stockCode == QLatin1String("TLKM"))
        OrderMessageHandler::reqAmendMessage(account, BoardEnum::RG, TypeTransaction::BUY, r.idxId, r.price,
                                             20, r.orderId, r.stockCode);
      if (r.stockCode == QLatin1String("ASII"))
        OrderMessageHandler::reqWithdrawMessage(account, BoardEnum::RG, TypeTransaction::BUY, r.idxId, r.orderId,
                                                r.price, r.stockCode);
    }
    LiveTerminal::waitUntil([&] { return count() >= 5; }, 5000);
  }
  c->priceTextCtrl.setText(StringFormatters::formatCurrency(t.exchange().market().quote("BBCA")->bidPrice));
  c->quantityController.setText(QStringLiteral("10"));
  c->isListExpanded = true;
  t.waitForLiveData(3000);
  LiveTerminal::spin(600);

  bool ok = true;
  QWidget* window = t.pageWindow(tag);
  auto grab = [&] {
    LiveTerminal::spin(300);
    return t.deskWindow().grab(QRect(window->mapTo(&t.deskWindow(), QPoint(0, 0)), window->size())).toImage();
  };
  const QString suffix = QLatin1Char('-') + theme + QLatin1Char('-') + harness::layoutName(layout);
  c->onTypeSwitcher(OrderController::BuyTab);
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

}  // namespace tiller::shots
