/*
 * Shows one loaded order for amending or withdrawing and, in a second widget, asks to confirm the
 * result. The form follows the controller's amendOrder: each change runs refresh(), which rewrites
 * the labels and decides what can be used. The price and quantity fields edit the controller's own
 * text, so Confirm has no values to pass and just calls submit(). The confirmation reads
 * pendingOrder from the controller, which must be filled before the dialog is built.
 */
#include "screens/orders/order/amend_withdraw_form.h"

#include "core/text/string_formatters.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/view_support.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_form_rows.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/quantity_fields.h"

#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::confirmationRow;
using order_view::follow;
using order_view::kRowHeight;
using order_view::text;

namespace {

constexpr int kLabelWidth = 90;

// The names of the commands this page knows; the price-stabilisation buy is not one of them.
// No row (no order id) names none: the empty record's command 0 is no order.
QString commandName(const ArrayOrderListModel& row) {
  if (row.orderId.isEmpty()) return {};
  // The range test counts on the known commands being numbered next to each other, from Buy up to
  // ShortSell; a command numbered outside that range gives an empty name.
  return row.command >= OrderCommand::Buy && row.command <= OrderCommand::ShortSell ? OrderCommand::name(row.command)
                                                                                     : QString();
}

QString orDash(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }

QWidget* labelled(const QString& label, QWidget* field) {
  QWidget* row = order_view::labelled(label, field, kLabelWidth);
  row->setMinimumHeight(26);
  return row;
}

}  // namespace

AmendWithdrawFormWidget::AmendWithdrawFormWidget(OrderController* controller, TypeTransaction transaction,
                                                 QWidget* parent)
    : QWidget(parent), c_(controller), transaction_(transaction) {
  const bool amend = transaction == TypeTransaction::AMEND;
  setObjectName(amend ? QStringLiteral("amendForm") : QStringLiteral("withdrawForm"));
  QVBoxLayout* col = order_view::scrollingColumn(this);
  OrderController* c = controller;

  // These labels are also the keys of values_, and refresh() looks them up by the same spelling. A
  // mismatch would make the map insert a null pointer there, and setText() would be called on it.
  for (const QString& label : {QStringLiteral("Stock"), QStringLiteral("Order ID"), QStringLiteral("IDX ID."),
                               QStringLiteral("Order Type")}) {
    auto* value = text(QString(), 13, 600);
    values_[label] = value;
    col->addWidget(labelled(label, value));
  }
  price_ = order_view::priceField(c);
  col->addWidget(labelled(QStringLiteral("Price"), price_));
  quantity_ = order_view::lotsField(c);
  col->addWidget(labelled(QStringLiteral("Quantity"), quantity_));

  // The estimate of the row's own side: a sell order shows the fee taken off.
  col->addWidget(order_view::estimate(c, [c] { return OrderController::sideOfRow(c->amendOrder()); }));

  auto* label = colored(QStringLiteral("Confirm"), [] { return QColor(Qt::white); }, 14, 700);
  label->setAlignment(Qt::AlignCenter);
  // Both pages make the same call without saying which one they are, so the choice between amend
  // and withdraw rests on the controller's state.
  confirm_ = amend ? AppButtons::solidWarningButton(label, [c] { c->submit(); })
                   : AppButtons::solidPrimaryButton(label, [c] { c->submit(); });
  confirm_->setObjectName(QStringLiteral("confirmButton"));
  confirm_->setBoxSize(std::nullopt, kRowHeight);
  col->addWidget(confirm_);
  col->addStretch(1);

  // Comes after all the widgets are made, because refresh() uses them without testing for null.
  follow(subs_, c->amendOrder, [this](const ArrayOrderListModel&) { refresh(); });
}

// An unknown label gives an empty text and, unlike a lookup with [], adds no entry to the map.
QString AmendWithdrawFormWidget::shown(const QString& label) const {
  auto it = values_.find(label);
  return it == values_.end() ? QString() : it->second->text();
}

void AmendWithdrawFormWidget::refresh() {
  if (!c_) return;
  const ArrayOrderListModel& row = c_->amendOrder();
  const bool loaded = !row.orderId.isEmpty();
  values_[QStringLiteral("Stock")]->setText(row.stockCode + QStringLiteral(" - ") + row.board);
  values_[QStringLiteral("Order ID")]->setText(orDash(row.orderId));
  values_[QStringLiteral("IDX ID.")]->setText(orDash(row.idxId));
  values_[QStringLiteral("Order Type")]->setText(commandName(row));
  // The Withdraw page shows the figures but keeps them locked; with no row loaded both pages are
  // locked, and Confirm with them.
  const bool editable = loaded && transaction_ == TypeTransaction::AMEND;
  price_->setFieldEnabled(editable);
  quantity_->setFieldEnabled(editable);
  confirm_->setEnable(loaded);
}

// ------------------------------------------------------------ confirmation

AmendWithdrawConfirmationDialog::AmendWithdrawConfirmationDialog(QString dialogId, OrderController* controller,
                                                                 QWidget* parent)
    : QWidget(parent), id_(std::move(dialogId)), c_(controller) {
  setObjectName(QStringLiteral("amendWithdrawConfirmation"));
  // The rows are filled once from the pending order and follow no later change. Price and quantity
  // come from the pending order itself rather than from its row.
  const PendingOrder& o = controller->pendingOrder;
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(confirmationRow(QStringLiteral("Order Id"), o.row.orderId));
  col->addWidget(confirmationRow(QStringLiteral("IDX Id"), o.row.idxId));
  col->addWidget(confirmationRow(QStringLiteral("Order Type"), commandName(o.row)));
  col->addWidget(confirmationRow(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(confirmationRow(QStringLiteral("Stock"), o.row.stockCode));
  col->addWidget(confirmationRow(QStringLiteral("Board"), o.row.board));
  col->addWidget(confirmationRow(QStringLiteral("Price"), StringFormatters::formatCurrency(o.price)));
  col->addWidget(confirmationRow(QStringLiteral("Qty"), StringFormatters::formatCurrency(o.lots)));
  // Any transaction other than AMEND is titled as a withdrawal.
  const QString title = o.transaction == TypeTransaction::AMEND ? QStringLiteral("AMEND Confirmation")
                                                                 : QStringLiteral("WITHDRAW Confirmation");
  order_view::fillConfirmation(this, controller, id_, title, body);
}

}  // namespace tiller
