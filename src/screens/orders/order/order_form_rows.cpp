/*
 * Connects the shared order form widgets to one OrderController. Each function passes callbacks
 * that read the controller's current values or forward a choice to it, and subscriptions that
 * redraw the widget when those values change. A choice thus travels through a controller method
 * and comes back as a change of an observable. Callbacks that may run later hold the controller in
 * a QPointer and do nothing, or give an empty result, once it is gone.
 */
#include "screens/orders/order/order_form_rows.h"

#include "core/service/order_service.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/view_support.h"
#include "screens/orders/order/order_controller.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"

#include <QPointer>

namespace tiller::order_view {

// The text and the focus node are the controller's own members, so what was typed stays there when
// the field is destroyed. The step rule makes the step follow the price fractions; the lots field
// sets no such rule.
QuantityTextField* priceField(OrderController* c) {
  QuantityTextField* field =
      numberField(&c->priceTextCtrl, &c->priceFocusNode, TextFormFieldType::price, QStringLiteral("priceField"));
  field->setStepRule(QuantityTextField::priceFractionSteps());
  return field;
}

QuantityTextField* lotsField(OrderController* c) {
  return numberField(&c->quantityController, &c->quantityFocusNode, TextFormFieldType::volume,
                     QStringLiteral("quantityField"));
}

// The call inside picks the shared overload, since its first argument is a lambda and not a
// controller. side() is asked at every redraw, not once, so it may depend on the loaded order;
// that is why amendOrder redraws too, even when price and quantity stay the same.
QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side) {
  QPointer<OrderController> self = c;
  return estimate(
      [self, side] { return self ? EstimateInput{self->price(), side(), self->quantity()} : EstimateInput{}; },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        bag.add(c->price.listen([redraw](qint64) { redraw(); }));
        bag.add(c->quantity.listen([redraw](qint64) { redraw(); }));
        bag.add(c->amendOrder.listen([redraw](const ArrayOrderListModel&) { redraw(); }));
      });
}

// The selector receives the observable itself for display, but a choice goes through
// onSwitchAccount(), so the controller can do the rest of the switch.
QWidget* accountSelector(OrderController* c) {
  QPointer<OrderController> self = c;
  return accountSelector(c->selectedAccount, [self](const LinkAccount& account) {
    if (self) self->onSwitchAccount(account);
  });
}

// The limit is looked up by account and stock, so it can change without new data arriving: a
// redraw follows the quote and the account as well as the limit list. Without a controller or an
// order service the result is nullopt, not a limit of zero.
QWidget* tradingLimit(OrderController* c) {
  QPointer<OrderController> self = c;
  return tradingLimit(
      [self]() -> std::optional<TradingLimitModel> {
        if (!self || !self->orderService) return std::nullopt;
        return self->orderService->getTradingLimit(self->selectedAccount().accountId, self->stockCode());
      },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        if (c->orderService)
          bag.add(c->orderService->listTradingLimitData.listen([redraw](const auto&) { redraw(); }));
        bag.add(c->quoteChanged.listen([redraw] { redraw(); }));
        bag.add(c->selectedAccount.listen([redraw](const LinkAccount&) { redraw(); }));
      });
}

QWidget* orderTypeMenu(OrderController* c) {
  QPointer<OrderController> self = c;
  DropdownSelector* menu = OrderWidgets::typeOrderMenu(
      [self](int i) {
        if (self) self->chooseOrderType(i);
      },
      c->orderTypeIndex());
  QPointer<DropdownSelector> m = menu;
  // Keeps the menu right when the controller changes the type itself. The items never depend on
  // the type, so the menu's own list is passed back.
  bagOf(menu).add(c->orderTypeIndex.listen([m](int i) {
    if (m) show(m, i, m->options().items);
  }));
  return menu;
}

QWidget* expiryMenu(OrderController* c) {
  QPointer<OrderController> self = c;
  DropdownSelector* menu = OrderWidgets::typeExpiryOrderMenu(
      [self](int i) {
        if (self) self->chooseExpiry(i);
      },
      c->expiryIndex(), c->orderTypeIndex());
  QPointer<DropdownSelector> m = menu;
  // The list of expiries depends on the order type, so the items are rebuilt along with the index.
  // If the type goes from 0 to 1 while the expiry index stays 0, only the first subscription below
  // fires, and it still replaces the items.
  auto refresh = [self, m] {
    if (self && m) show(m, self->expiryIndex(), OrderWidgets::expiryItems(self->orderTypeIndex()));
  };
  auto& bag = bagOf(menu);
  bag.add(c->orderTypeIndex.listen([refresh](int) { refresh(); }));
  bag.add(c->expiryIndex.listen([refresh](int) { refresh(); }));
  return menu;
}

// The button callbacks run long after this function returns, so the dialog id is captured by value
// and not through the reference parameter.
void fillConfirmation(QWidget* host, OrderController* c, const QString& dialogId, const QString& title,
                      QWidget* body) {
  QPointer<OrderController> self = c;
  fillConfirmation(
      host,
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      },
      [self] {
        if (self) self->confirmOrder();
      },
      title, body);
}

}  // namespace tiller::order_view
