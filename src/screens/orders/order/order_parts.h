#pragma once
// The pieces of the order window that come from the shared order-form
// panels, the quote window and the dialog shell, in the form the window
// uses them.

#include "core/base/enums.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tiller {
class OrderController;
}

namespace tiller::order_parts {

QWidget* orderTypeMenu(OrderController* c);
QWidget* expiryMenu(OrderController* c);
// Value, fee and nett of the form's price and lots on the side side() gives.
QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side);
QWidget* accountSelector(OrderController* c);
QWidget* tradingLimit(OrderController* c);
QWidget* quoteInfo(OrderController* c);
// The embedded quote's whole body (quote panel and its four tabs).
QWidget* quoteBody(OrderController* c);
// The change chip of the current quote, without arrow.
QWidget* changeChip(OrderController* c);

// An in-window dialog card: title, close button, body and an action row.
QWidget* dialogContainer(const QString& title, QWidget* body, std::function<void()> onClose,
                         QWidget* actions = nullptr);
// A label and its value ("-" for an empty value); trailing after the value.
QWidget* formLabel(const QString& label, const QString& value, QWidget* trailing = nullptr);
// "Cancel" and "Confirm".
QWidget* action2Button(std::function<void()> onCancel, std::function<void()> onConfirm);
// The card with a spinner that waits for a reply.
QWidget* loading();

}  // namespace tiller::order_parts
