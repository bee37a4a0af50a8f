/*
 * Builds the shared rows of an order form and the card that confirms an order. A derived form
 * calls the add methods from its constructor, and the order of those calls is the order of the
 * rows in column_. The controls read and write the controller's values, and listeners kept in
 * subs_ bring changes made elsewhere back to the screen. The order button leads to the
 * controller's showOrderConfirmationDialog, and the card's Confirm to its confirmOrder. The card
 * reads the controller's pending snapshot, not the form's fields.
 */
#include "screens/advanced/advanced_order_form.h"

#include "core/text/string_formatters.h"
#include "screens/advanced/advanced_order_controller.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/order_form/stock_balance_table.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/order/form_rows.h"
#include "screens/orders/order/view_support.h"
#include "screens/orders/order_frame/kept_order_parts.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::follow;
using order_view::kRowHeight;
using order_view::smallButton;

// The object name tells the Buy and Sell forms apart. column_ must exist before a derived
// constructor adds its first row, so it is made here.
AdvancedOrderForm::AdvancedOrderForm(AdvancedOrderController* controller, TypeTransaction side, bool withListPanel,
                                     QWidget* parent)
    : QWidget(parent), c_(controller), side_(side), withListPanel_(withListPanel) {
  setObjectName(side == TypeTransaction::SELL ? QStringLiteral("sellForm") : QStringLiteral("buyForm"));
  column_ = order_view::scrollingColumn(this, QStringLiteral("advancedFormPage"));
}

void AdvancedOrderForm::addRow(const QString& label, QWidget* field, QWidget* trailing) {
  column_->addWidget(order_view::formRow(label, field, trailing));
}

// Entries count from 0 while the codes count from first, so first is subtracted on the way in and
// added on the way out. With first = 1, code 2 shows entry 1, and choosing entry 0 stores code 1.
DropdownSelector* AdvancedOrderForm::selector(Rx<int>& value, const QStringList& items, const QString& name,
                                              std::optional<int> width, int first,
                                              std::function<void(int)> onChosen) {
  DropdownSelector::Options o;
  o.items = items;
  o.selectedIndex = value() - first;
  o.height = kRowHeight;
  o.fixedWidth = width;
  // A plain pointer to a member of the controller, valid only as long as the controller is; the
  // callback therefore checks self before it touches target.
  Rx<int>* target = &value;
  QPointer<AdvancedOrderController> self = c_;
  o.onChanged = [self, target, first, onChosen](int i, const QString&) {
    if (!self) return;  // the value lives in the controller
    // With onChosen given, the value is not written here: the callback must set it, which lets a
    // controller method change other fields along with it.
    if (onChosen)
      onChosen(i + first);
    else
      *target = i + first;
  };
  auto* box = new DropdownSelector(o);
  box->setObjectName(name);
  QPointer<DropdownSelector> shown = box;
  // The choice made elsewhere (the other side's form, a reset) shows here too.
  subs_.add(value.listen([shown, first](int code) {
    const int i = code - first;
    // A box that already shows the entry is left alone, so a change only rebuilds the boxes that
    // are behind.
    if (!shown || shown->selectedIndex() == i) return;
    // Starts from the box's present options, so that the items, the sizes and onChanged survive
    // and only the selected entry changes.
    DropdownSelector::Options next = shown->options();
    next.selectedIndex = i;
    shown->rebuild(std::move(next));
  }));
  return box;
}

void AdvancedOrderForm::addQuantityRow() {
  quantity_ = order_view::numberField(&c_->lotInputCtrl, &c_->lotNode, TextFormFieldType::volume,
                                      QStringLiteral("quantityField"));
  addRow(QStringLiteral("Quantity"), quantity_, order_view::keptMaxButtons(c_, side_));
}

void AdvancedOrderForm::addAutoOrderRow() {
  addRow(QStringLiteral("Automatic\nOrder"), order_view::keptAutoOrderField(c_, subs_));
}

void AdvancedOrderForm::addExpiryRow() {
  QWidget* dates = order_view::keptExpiryDates(c_, subs_);
  column_->addWidget(order_view::formRow(
      QStringLiteral("Expiry"), dates,
      order_view::InfoNote{QStringLiteral("Expiry"),
                           QStringLiteral("Expiry can only choose up to 30 days ahead. The left form represents the "
                                          "effective date, and the right form represents the due date. If no date "
                                          "is selected in the popup form, it will be set to the current date")}));
}

void AdvancedOrderForm::addActionPanel(const QString& listLabel, std::function<qint64()> price,
                                       const Watch& priceWatch) {
  QPointer<AdvancedOrderController> self = c_;
  // With the list panel beside the form, the list button's label is passed empty, as the list is
  // already in view.
  const order_view::KeptActionPanel panel = order_view::keptActionPanel(
      c_, side_, withListPanel_ ? QString() : listLabel, 64, std::move(price), priceWatch, [self] {
        if (self) self->showOrderConfirmationDialog();
      });
  orderButton_ = panel.orderButton;
  if (!withListPanel_) {
    column_->addWidget(panel.card);
    column_->addStretch(1);
    return;
  }
  // Beside the quote the rows outgrow the window's default height: the
  // estimate and the order button stay in view under them, the rows scroll.
  column_->addStretch(1);
  // pinned goes into the form's own layout and not into column_, which keeps it outside the
  // scrolling part. This relies on the layout that the constructor set up through scrollingColumn.
  auto* pinned = new QWidget;
  pinned->setObjectName(QStringLiteral("actionPanel"));
  auto* l = new QVBoxLayout(pinned);
  l->setContentsMargins(10, 4, 10, 8);
  l->addWidget(panel.card);
  layout()->addWidget(pinned);
}

// ------------------------------------------------------------ confirmation

QWidget* AdvancedOrderConfirmation::row(const QString& label, const QString& value, QWidget* trailing) {
  return order_view::confirmationRow(label, value, trailing);
}

AdvancedOrderConfirmation::AdvancedOrderConfirmation(AdvancedOrderController* controller, QString dialogId,
                                                     const QString& title, const std::vector<QWidget*>& rows,
                                                     QWidget* parent)
    : QWidget(parent), c_(controller), id_(std::move(dialogId)) {
  setObjectName(QStringLiteral("orderConfirmation"));
  // The values are copied into labels now, so pending must be filled before the card is built; a
  // later change to it would not show here.
  const PendingAdvancedOrder& o = controller->pending;
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(row(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(row(QStringLiteral("Stock"), o.stockCode));
  col->addWidget(row(QStringLiteral("Board"), o.board));
  // Adding a row to the layout makes body its parent, so the card owns the rows from here on and
  // the caller must not delete them.
  for (QWidget* r : rows) col->addWidget(r);
  QPointer<AdvancedOrderController> self = controller;
  // The callbacks capture a copy of the id and a guarded controller, so neither needs the card
  // itself to be alive.
  const QString id = id_;
  confirm_ = order_view::fillConfirmation(
      this,
      [self, id] {
        if (self) self->closeWidgetDialogId(id);
      },
      [self] {
        if (self) self->confirmOrder();
      },
      title, body);
  // This has to follow fillConfirmation, which returns the button that is held back here.
  order_view::enableWhenQuoted(controller, confirm_, subs_);
}

}  // namespace tiller
