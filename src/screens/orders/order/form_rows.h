#pragma once
// What the order window's pages share: their scrolling column, the labelled
// rows, the price and lots fields on the controller, and the shared order-form
// panels bound to the controller so that they follow its state.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace tiller {

class AppGenerateButton;
class FocusNode;
class OrderController;
class QuantityTextField;
class TextController;

namespace order_view {

constexpr int kRowHeight = 34;

// Fills owner with a scrolling page and returns the page's column.
QVBoxLayout* scrollingColumn(QWidget* owner, const QString& pageName = {});
// A label of fixed width, its control filling the rest of the row, and trailing.
QWidget* labelled(const QString& label, QWidget* field, int labelWidth, QWidget* trailing = nullptr);
// A number field on text and focus; a tap selects its whole text.
QuantityTextField* numberField(TextController* text, FocusNode* focus, TextFormFieldType type, const QString& name);
// A small button of one or two lines ("Max\nCash") in a colour of the theme.
AppGenerateButton* smallButton(const QString& label, std::function<void()> onTap, std::function<QColor()> color,
                               int width);
// A card of the window's panels around child.
QWidget* panelCard(QWidget* child);

// The pieces every order form shows, on the values of any window:
// The account selector on account; a choice goes to onSwitch.
QWidget* accountSelector(Rx<LinkAccount>& account, std::function<void(const LinkAccount&)> onSwitch);
// The trading limit read() gives, redrawn whenever watch's sources change.
using Watch = std::function<void(SubscriptionBag&, std::function<void()> redraw)>;
QWidget* tradingLimit(std::function<std::optional<TradingLimitModel>()> read, const Watch& watch);
// The estimate of price, side and lots as read() gives them, redrawn likewise.
struct EstimateInput {
  qint64 price = 0;
  TypeTransaction side = TypeTransaction::BUY;
  qint64 lots = 0;
};
QWidget* estimate(std::function<EstimateInput()> read, const Watch& watch);
// Fills host with a confirmation dialog's card: title, close button, body,
// then "Cancel" (close) and "Confirm" (confirm); returns the Confirm button.
AppGenerateButton* fillConfirmation(QWidget* host, std::function<void()> close, std::function<void()> confirm,
                                    const QString& title, QWidget* body);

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

// A confirmation's row: the label and the value ("-" when empty), or trailing in its place.
QWidget* confirmationRow(const QString& label, const QString& value, QWidget* trailing = nullptr);
// Fills host with a confirmation dialog's card: title, close button, body,
// then "Cancel" and "Confirm" (the controller's confirmOrder); closing closes
// dialog dialogId.
void fillConfirmation(QWidget* host, OrderController* c, const QString& dialogId, const QString& title,
                      QWidget* body);

// The rows of the forms that wait on the broker's side (GTC, break, trailing):
// A label of one or more lines ("Automatic\nOrder") in 80 pixels, its control, then trailing.
QWidget* formRow(const QString& label, QWidget* field, QWidget* trailing = nullptr);
// The same with an information mark after the label that shows the note's
// title and text in an information snack bar.
struct InfoNote {
  QString title, text;
};
QWidget* formRow(const QString& label, QWidget* field, const InfoNote& note);
// A date box showing date as dd/MM/yyyy; a tap calls onTap.
AppGenerateButton* dateBox(SubscriptionBag& bag, Rx<QDate>& date, std::function<void()> onTap, const QString& name);
// The effective and due date boxes with "-" between, named effectiveDateBox and dueDateBox.
QWidget* expiryDates(SubscriptionBag& bag, Rx<QDate>& effective, Rx<QDate>& due, std::function<void()> onEffective,
                     std::function<void()> onDue);
// The "Start Date" (effective) or "End Date" picker from first to last: OK
// calls set with the day, then close; "Cancel" calls close.
QWidget* expiryPicker(bool effective, QDate initial, QDate first, QDate last, std::function<void(QDate)> set,
                      std::function<void()> close);
// A confirmation's automatic-order value: "Active" in the rise colour with
// "<stepLabel><step>)" after it, or "Inactive" in the fall colour.
QWidget* autoOrderValue(bool active, qint64 step, const QString& stepLabel = QStringLiteral(" (Price Step : "));

}  // namespace order_view
}  // namespace tiller
