/*
 * Shows the details of one GTC order and asks the user to confirm its cancellation. The
 * constructor builds everything: the rows in a scroll area, and an action bar whose buttons call
 * back to the owner. The dialog sends nothing itself; confirming only passes the order's id to
 * onConfirm, and dismissing goes to onClose.
 */
#include "screens/common/tables/gtc_cancel_confirmation.h"

#include "core/text/string_formatters.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller {

CancelGtcOrderConfirmationDialog::CancelGtcOrderConfirmationDialog(const LinkAccount& account,
                                                                   ArrayGTCOrderListModel row,
                                                                   std::function<void()> onClose,
                                                                   std::function<void(const QString&)> onConfirm,
                                                                   QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("cancelGtcConfirmation"));
  // Refers to the member, since the row parameter has been moved from by now.
  const ArrayGTCOrderListModel& r = row_;
  auto* rows = new QWidget;
  auto* col = new QVBoxLayout(rows);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  using order_view::confirmationRow;
  col->addWidget(confirmationRow(QStringLiteral("Account"), OrderWidgets::accountText(account)));
  col->addWidget(confirmationRow(QStringLiteral("GTC ID"), r.gtcId));
  col->addWidget(confirmationRow(QStringLiteral("Stock"), r.stockCode));
  col->addWidget(confirmationRow(QStringLiteral("Board"), r.board));
  col->addWidget(confirmationRow(QStringLiteral("Price"), StringFormatters::formatCurrency(r.price)));
  col->addWidget(confirmationRow(QStringLiteral("Qty"), StringFormatters::formatCurrency(r.orderVolume)));
  // The value here is a widget, so the text stays empty. A step of 0 means auto order is off; any
  // other step shows it as on, with that step.
  col->addWidget(confirmationRow(QStringLiteral("Auto Order"), QString(),
                                 order_view::autoOrderValue(r.autoPriceStep != 0, r.autoPriceStep)));
  col->addWidget(confirmationRow(QStringLiteral("Effective Date"), StringFormatters::formatInt2Date(r.effectiveDate)));
  col->addWidget(confirmationRow(QStringLiteral("Due Date"), StringFormatters::formatInt2Date(r.dueDate)));
  auto* scroll = new QScrollArea;
  // The rows take the viewport's width and scroll only vertically when the dialog is too low for
  // them.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(rows);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Copied so that the confirm handler holds its own id and does not depend on row_ or this
  // dialog.
  const QString gtcId = r.gtcId;
  // The confirm handler does not call onClose, so closing after a confirmation is left to whoever
  // supplied the callbacks.
  ActionBar* actions = DialogWidgets::action2Button(onClose, [onConfirm, gtcId] {
    if (onConfirm) onConfirm(gtcId);
  }, QStringLiteral("Close"));
  // The action bar creates both buttons; the dialog only keeps pointers to them.
  confirm_ = actions->confirmButton();
  close_ = actions->cancelButton();
  // The container receives the same onClose as the action bar, so both ways of dismissing end in
  // one callback.
  l->addWidget(DialogWidgets::container(onClose, scroll, QStringLiteral("Cancel Order Confirmation"), actions));
}

}  // namespace tiller
