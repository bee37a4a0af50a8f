#pragma once
// The form pieces and dialogs of the windows of orders the broker keeps (GTC,
// break, trailing): the Max buttons, the automatic order, the dates, the
// estimate and action row, the stock-balance dialog, the date pickers and the
// Confirm that waits for the quote. They keep no state: every control shows
// the controller's values and calls it back.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QString>

#include <functional>

class QWidget;

namespace tiller {

class AppGenerateButton;
class KeptOrderController;

namespace order_view {

// "Max Stock Balance" (Sell) or "Max Cash" and "Max Limit" (Buy), beside the lots.
QWidget* keptMaxButtons(KeptOrderController* c, TypeTransaction side);
// "Automatic Order": the tick and its step field.
QWidget* keptAutoOrderField(KeptOrderController* c, SubscriptionBag& bag);
// The effective and due dates; a click opens the date's picker.
QWidget* keptExpiryDates(KeptOrderController* c, SubscriptionBag& bag);

struct KeptActionPanel {
  QWidget* card = nullptr;
  AppGenerateButton* orderButton = nullptr;
};
// The estimate of price() on side (redrawn by priceWatch and the lots), then
// listLabel when given (listWidth wide), "Stock Balance" (Sell) and BUY or
// SELL calling onOrder, in a panel card.
KeptActionPanel keptActionPanel(KeptOrderController* c, TypeTransaction side, const QString& listLabel, int listWidth,
                                std::function<qint64()> price,
                                const std::function<void(SubscriptionBag&, std::function<void()>)>& priceWatch,
                                std::function<void()> onOrder);

// The dialogs: the account's stock balance (a row picks its stock), and the
// picker of the effective or the due date within its range.
QWidget* keptStockBalanceDialog(KeptOrderController* c, const QString& dialogId);
QWidget* keptDatePicker(KeptOrderController* c, const QString& dialogId, bool effective);

// Confirm waits for the quote of the stock that goes out.
void enableWhenQuoted(KeptOrderController* c, AppGenerateButton* confirm, SubscriptionBag& bag);

}  // namespace order_view
}  // namespace tiller
