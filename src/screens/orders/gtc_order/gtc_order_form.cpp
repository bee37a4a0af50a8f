/*
 * Builds the order form for one side, the order list dialog and the confirmation dialog. The form
 * keeps no order values of its own: its fields edit the controller's text controllers, and its
 * order button calls submit. The confirmation instead shows pendingOrder, the copy the controller
 * took before opening it, and its Confirm button calls confirmOrder, which sends that same copy.
 * Dialog callbacks reach the controller through guarded pointers and close a dialog by its ID.
 */
#include "screens/orders/gtc_order/gtc_order_form.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/order_form/stock_balance_table.h"
#include "screens/common/order_frame/kept_order_parts.h"
#include "screens/common/view_support.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/gtc_order/gtc_live_table.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::follow;
using order_view::kRowHeight;
using order_view::smallButton;
using order_view::text;
using order_view::autoOrderValue;
using order_view::formRow;

namespace {

// Any side other than SELL reads as BUY.
QString sideName(TypeTransaction side) {
  return side == TypeTransaction::SELL ? QStringLiteral("SELL") : QStringLiteral("BUY");
}

// An invalid date gives an empty text, so its row shows no value.
QString dateText(QDate d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }

// The layout is installed on the widget by its constructor, so a caller gets it back through
// layout().
QWidget* column() {
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  return body;
}

}  // namespace

GtcOrderFormWidget::GtcOrderFormWidget(GtcOrderController* controller, TypeTransaction side, QWidget* parent)
    : QWidget(parent), c_(controller), side_(side) {
  // The side sets the object name, the Max buttons and the action panel. The text controllers
  // belong to the controller, so two forms on the same controller share one price and one
  // quantity: a price typed in the buy form is also the sell form's.
  setObjectName(side == TypeTransaction::SELL ? QStringLiteral("sellForm") : QStringLiteral("buyForm"));
  QVBoxLayout* col = order_view::scrollingColumn(this, QStringLiteral("gtcFormPage"));
  GtcOrderController* c = controller;
  QPointer<GtcOrderController> self = c;

  // 1: price, in the exchange's price steps.
  price_ = order_view::numberField(&c->priceInputCtrl, &c->priceNode, TextFormFieldType::price,
                                   QStringLiteral("priceField"));
  price_->setStepRule(QuantityTextField::priceFractionSteps());
  col->addWidget(formRow(QStringLiteral("Price"), price_));

  // 2: lots and the Max buttons.
  quantity_ = order_view::numberField(&c->lotInputCtrl, &c->lotNode, TextFormFieldType::volume,
                                      QStringLiteral("quantityField"));
  col->addWidget(formRow(QStringLiteral("Quantity"), quantity_, order_view::keptMaxButtons(c, side)));

  // 3: the dates.
  col->addWidget(formRow(QStringLiteral("Expiry"), order_view::keptExpiryDates(c, subs_)));

  // 4: automatic order with its step.
  col->addWidget(formRow(QStringLiteral("Automatic\nOrder"), order_view::keptAutoOrderField(c, subs_)));

  // 5: the estimate, then the list buttons and the order button.
  const order_view::KeptActionPanel panel = order_view::keptActionPanel(
      c, side, QStringLiteral("Order\nList"), 52, [c] { return c->orderPrice(); },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        // The panel gets the price through the callback above; this listener redraws it when the
        // price changes, so the estimate does not stay at an old price.
        bag.add(c->orderPrice.listen([redraw](qint64) { redraw(); }));
      },
      [self] {
        if (self) self->submit();
      });
  orderButton_ = panel.orderButton;
  col->addWidget(panel.card);
  // The stretch takes the spare height and keeps the rows at the top.
  col->addStretch(1);
}

QWidget* GtcOrderFormWidget::showDialogGTCOrderList(GtcOrderController* c, const QString& dialogId) {
  QPointer<GtcOrderController> self = c;
  auto* w = DialogWidgets::container(
      [self, dialogId] {
        // The ID is captured by value, so the button closes this list dialog and not another one
        // that may be open.
        if (self) self->closeWidgetDialogId(dialogId);
      },
      gtcLiveTable(c, 4), QStringLiteral("GTC Order List"));
  w->setObjectName(QStringLiteral("gtcListDialog"));
  return w;
}

// ------------------------------------------------------------ confirmations

GtcOrderConfirmationDialog::GtcOrderConfirmationDialog(GtcOrderController* controller, QString dialogId,
                                                       QWidget* parent)
    : QWidget(parent), c_(controller), id_(std::move(dialogId)) {
  setObjectName(QStringLiteral("gtcOrderConfirmation"));
  // Read only while the dialog is being built: the rows hold formatted texts, so later edits in
  // the form do not change what is shown.
  const PendingGtcOrder& o = controller->pendingOrder;
  QWidget* body = column();
  auto* col = body->layout();
  col->addWidget(order_view::confirmationRow(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Stock"), o.stockCode));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Board"), o.board));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Price"), StringFormatters::formatCurrency(o.price)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Qty"), StringFormatters::formatCurrency(o.lots)));
  // The text is left empty because the value is a widget made from the flag and the step. With
  // automatic order off, currentOrder has already set the step to 0.
  col->addWidget(order_view::confirmationRow(QStringLiteral("Auto Order"), QString(),
                                             autoOrderValue(o.autoOrder, o.autoStep)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Effective Date"), dateText(o.effectiveDate)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Due Date"), dateText(o.dueDate)));
  QPointer<GtcOrderController> self = controller;
  // The callback carries its own copy of the ID instead of pointing to this dialog, so it does not
  // depend on the dialog while closing it.
  const QString id = id_;
  confirm_ = order_view::fillConfirmation(
      this,
      [self, id] {
        if (self) self->closeWidgetDialogId(id);
      },
      [self] {
        // No close is needed here: confirmOrder closes the dialog itself once it accepts, and
        // leaves it open when it refuses.
        if (self) self->confirmOrder();
      },
      sideName(o.side) + QStringLiteral(" Confirmation"), body);
  // Confirm waits for the quote of the stock that goes out.
  order_view::enableWhenQuoted(controller, confirm_, subs_);
}

}  // namespace tiller
