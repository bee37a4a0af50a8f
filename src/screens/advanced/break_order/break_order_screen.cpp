/*
 * Lays out the break order form, its list table and its confirmation. The Buy and Sell forms are
 * bound to the same controller fields, so what is entered in one belongs to the other too.
 * Controls write to the controller, and subscriptions redraw the estimate, the table and the
 * volume controls when its values change. The confirmation is built from the controller's
 * snapshot, so it shows what will be sent even if the form has moved on.
 */
#include "screens/advanced/break_order/break_order_screen.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/tables/advanced_order_tables.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/view_support.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"

namespace tiller {

namespace {

constexpr int kArrowWidth = 56;

// An invalid date becomes an empty text, which the confirmation row shows as "-".
QString dateText(QDate d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }

}  // namespace

// The base constructor runs first and creates the column, so rows can be added at once; their
// order on screen is the order of the calls below.
BreakOrderForm::BreakOrderForm(CtrlBreakOrder* c, TypeTransaction side, bool withListPanel, QWidget* parent)
    : AdvancedOrderForm(c, side, withListPanel, parent) {
  QPointer<CtrlBreakOrder> self = c;

  // 1: the price, in the exchange's price steps.
  price_ = order_view::numberField(&c->priceInputCtrl, &c->priceNode, TextFormFieldType::price,
                                   QStringLiteral("priceField"));
  // Steps depend on the price itself, so this field gets a rule of its own, which the conditional
  // price field below does not.
  price_->setStepRule(QuantityTextField::priceFractionSteps());
  addRow(QStringLiteral("Price"), price_);
  // 2: the lots and the Max buttons.
  addQuantityRow();

  // 3-4: the price condition.
  auto* priceType = selector(c->priceType, CtrlBreakOrder::priceTypes, QStringLiteral("conditionPriceType"));
  // The entries must stand in the order of the codes, starting at PriceBelow. That code is 1, so
  // entry 0 is the left arrow and entry 1, code 2, the right one.
  auto* priceArrow = selector(c->priceComparator,
                              {CtrlBreakOrder::priceArrow(BreakCondition::PriceBelow),
                               CtrlBreakOrder::priceArrow(BreakCondition::PriceAbove)},
                              QStringLiteral("priceComparator"), kArrowWidth, BreakCondition::PriceBelow);
  addRow(QStringLiteral("Conditional\nPrice"), priceType, priceArrow);
  conditionPrice_ = order_view::numberField(&c->conditionPriceCtrl, &c->conditionPriceNode, TextFormFieldType::price,
                                            QStringLiteral("conditionPriceField"));
  addRow(QString(), conditionPrice_);

  // 5-6: the volume condition, its comparator and volume only with a volume type.
  auto* volumeType = selector(c->volumeType, CtrlBreakOrder::volumeTypes,
                             QStringLiteral("conditionVolumeType"), std::nullopt, 0, [self](int type) {
                               // Goes through setVolumeType instead of writing the value directly,
                               // because choosing None must also reset the comparator and the
                               // volume.
                               if (self) self->setVolumeType(type);
                             });
  // No first code is given: the volume comparators start at 0, unlike the price comparators, so
  // entry and code are the same number.
  volumeComparator_ = selector(c->volumeComparator,
                               {CtrlBreakOrder::volumeArrow(BreakCondition::VolumeAtMost),
                                CtrlBreakOrder::volumeArrow(BreakCondition::VolumeAtLeast)},
                               QStringLiteral("volumeComparator"), kArrowWidth);
  addRow(QStringLiteral("Conditional\nVolume"), volumeType, volumeComparator_);
  conditionVolume_ = order_view::numberField(&c->conditionVolumeCtrl, &c->conditionVolumeNode,
                                             TextFormFieldType::volume, QStringLiteral("conditionVolumeField"));
  addRow(QString(), conditionVolume_);
  QPointer<DropdownSelector> arrow = volumeComparator_;
  QPointer<QuantityTextField> volume = conditionVolume_;
  // setVolumeType resets the values and this switches the controls, so with None the comparator
  // and the volume stay at their defaults and cannot be edited. The listener is on the shared
  // value, so both forms follow a choice made in either.
  order_view::follow(subs_, c->volumeType, [arrow, volume](int type) {
    const bool on = type != BreakCondition::VolumeNone;
    if (arrow) arrow->setEnabled(on);
    if (volume) volume->setFieldEnabled(on);
  });

  addExpiryRow();
  addAutoOrderRow();
  // The panel takes a function for the price, not a number, so each redraw reads the current
  // orderPrice; the second function tells it when to redraw.
  addActionPanel(
      QStringLiteral("Break\nOrder List"), [self] { return self ? self->orderPrice() : 0; },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        bag.add(c->orderPrice.listen([redraw](qint64) { redraw(); }));
      });
}

// ------------------------------------------------------------------ window

BreakOrderMain::BreakOrderMain(QString tag, QWidget* parent) : AdvancedOrderScreen(std::move(tag), parent) {}

// Gives null when the window's controller is of another type or absent.
CtrlBreakOrder* BreakOrderMain::breakController() const {
  return dynamic_cast<CtrlBreakOrder*>(controller());
}

QString BreakOrderMain::confirmationTitle(TypeTransaction side) {
  return (side == TypeTransaction::SELL ? QStringLiteral("SELL") : QStringLiteral("BUY")) +
         QStringLiteral(" BREAK ORDER Confirmation");
}

QWidget* BreakOrderMain::makeForm(TypeTransaction side, bool withListPanel) {
  return new BreakOrderForm(breakController(), side, withListPanel);
}

QString BreakOrderMain::listTitle() const { return QStringLiteral("Break Order List"); }

// The table keeps no rows of its own: it gets a function that reads listedRows and one that
// registers when to read them again.
QWidget* BreakOrderMain::makeListTable(double radius) {
  CtrlBreakOrder* c = breakController();
  QPointer<CtrlBreakOrder> self = c;
  auto* table = TableBreakOrderList::widget(
      [self] { return self ? self->listedRows() : std::vector<ArrayBreakOrderList>{}; },
      [c](SubscriptionBag& bag, std::function<void()> refill) {
        // Without an order service there are no replies to follow, and listedRows is empty too.
        if (c->orderService)
          bag.add(c->orderService->dataBreakOrderList.listen([refill](const auto&) { refill(); }));
        // An account switch has to refill as well, since listedRows drops rows of another account
        // although the reply itself has not changed.
        bag.add(c->selectedAccount.listen([refill](const LinkAccount&) { refill(); }));
      },
      [self](const ArrayBreakOrderList& row) {
        // Only opens the question; the cancel is sent once that dialog is confirmed.
        if (self) self->showCancelDialog(row.orderId);
      },
      radius);
  table->setObjectName(QStringLiteral("breakTable"));
  return table;
}

QWidget* BreakOrderMain::makeConfirmation(const QString& dialogId) {
  CtrlBreakOrder* c = breakController();
  // Both halves of the snapshot are read: pending for the lots, dates and automatic order,
  // pendingRequest for the conditions. takeSnapshot must have run before this.
  const PendingAdvancedOrder& o = c->pending;
  const BreakOrderRequest& r = c->pendingRequest;
  using Row = AdvancedOrderConfirmation;
  // The type codes serve as indexes into the same lists that fill the drop-downs. value() gives an
  // empty text for a code outside the list, so such a row shows "-" instead of failing. The arrows
  // come from the same functions as the form's, so a comparator looks alike in both.
  const std::vector<QWidget*> rows{
      Row::row(QStringLiteral("Quantity"), QString::number(o.lots)),
      Row::row(QStringLiteral("Conditional Price Type"), CtrlBreakOrder::priceTypes.value(r.priceConditionType)),
      Row::row(QStringLiteral("Conditional Price"),
               CtrlBreakOrder::priceArrow(r.priceComparator) + StringFormatters::formatCurrency(r.conditionPrice)),
      Row::row(QStringLiteral("Conditional Volume Type"),
               CtrlBreakOrder::volumeTypes.value(r.volumeConditionType)),
      Row::row(QStringLiteral("Conditional Volume"),
               CtrlBreakOrder::volumeArrow(r.volumeComparator) + StringFormatters::formatCurrency(r.conditionLots)),
      Row::row(QStringLiteral("Effective Date"), dateText(o.effectiveDate)),
      Row::row(QStringLiteral("Due Date"), dateText(o.dueDate)),
      Row::row(QStringLiteral("Auto Order"), QString(),
               order_view::autoOrderValue(o.autoOrder, o.autoStep, QStringLiteral(" (Value : "))),
  };
  // The title takes the side from the snapshot, so it agrees with the order that Confirm sends.
  return new AdvancedOrderConfirmation(c, dialogId, confirmationTitle(o.side), rows);
}

}  // namespace tiller
