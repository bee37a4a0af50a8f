#pragma once
// The shared order-form rows bound to the "Order" window's controller, so
// that they follow its state.

#include "core/base/enums.h"

#include <QString>

#include <functional>

class QWidget;

namespace tiller {

class OrderController;
class QuantityTextField;

namespace order_view {

// The price field (price steps of the exchange) and the lots field on the
// controller's text controllers and focus nodes; a tap selects the whole text.
QuantityTextField* priceField(OrderController* c);
QuantityTextField* lotsField(OrderController* c);

// The estimate of the form's price and lots on the side side() gives.
QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side);
// The account selector on the controller's account.
QWidget* accountSelector(OrderController* c);
// The trading limit of the account and stock shown.
QWidget* tradingLimit(OrderController* c);
// The order-type and expiry menus on the controller's choices.
QWidget* orderTypeMenu(OrderController* c);
QWidget* expiryMenu(OrderController* c);

// Fills host with a confirmation dialog's card: title, close button, body,
// then "Cancel" and "Confirm" (the controller's confirmOrder); closing closes
// dialog dialogId.
void fillConfirmation(QWidget* host, OrderController* c, const QString& dialogId, const QString& title,
                      QWidget* body);

}  // namespace order_view
}  // namespace tiller
