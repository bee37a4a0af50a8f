/*
 * Builds the trailing-order window's forms, its live list and its confirmation around one
 * controller. The forms bind their selectors and fields to the controller's values, the list table
 * reads listedRows and refills when the service's list or the selected account changes, and the
 * confirmation reads pending and pendingRequest, so the snapshot must be taken before it is made.
 */
#include "screens/advanced/trailing_order/trailing_order_screen.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/advanced/tables/advanced_order_tables.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "screens/common/order_form/form_rows.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"

namespace tiller {

TrailingOrderForm::TrailingOrderForm(TrailingOrderCtrl* c, TypeTransaction side, bool withListPanel,
                                     QWidget* parent)
    : AdvancedOrderForm(c, side, withListPanel, parent) {
  // Every side but SELL is laid out as a buy, here and in the confirmation.
  const bool buy = side != TypeTransaction::SELL;
  addRow(buy ? QStringLiteral("Buy at") : QStringLiteral("Sell at"),
         selector(c->buySellAt, TrailingOrderCtrl::levelTexts(side), QStringLiteral("buySellAt")));
  addQuantityRow();
  // Only a buy has a drop price; on the Sell form dropPrice_ keeps its nullptr.
  if (buy) {
    dropPrice_ = order_view::numberField(&c->dropPriceCtrl, &c->dropPriceNode, TextFormFieldType::price,
                                         QStringLiteral("dropPriceField"));
    dropPrice_->setStepRule(QuantityTextField::priceFractionSteps());
    addRow(QStringLiteral("Drop Price"), dropPrice_);
  }
  auto* step = new TrailingStepTextField([c] { c->trailingStepCtrl.selectAll(); }, &c->trailingStepCtrl,
                                         &c->trailingStepNode);
  step->setObjectName(QStringLiteral("trailingStepField"));
  step->setFixedHeight(order_view::kRowHeight);
  addRow(QStringLiteral("Trailing Step"), step);
  if (!buy)
    addRow(QStringLiteral("Price Type"),
           selector(c->priceType, TrailingOrderCtrl::priceTypeTexts(), QStringLiteral("priceType")));
  addAutoOrderRow();
  addExpiryRow();
  // The price getter may be called after the controller has gone; the guarded pointer then makes
  // it answer 0.
  QPointer<TrailingOrderCtrl> self = c;
  // The panel gets the drop price as its price, and the watcher redraws it whenever that value
  // changes, whether from typing or from code.
  addActionPanel(
      QStringLiteral("Trailing\nOrder List"), [self] { return self ? self->dropPrice() : 0; },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        bag.add(c->dropPrice.listen([redraw](qint64) { redraw(); }));
      });
}

// ------------------------------------------------------------------ window

TrailingOrderMain::TrailingOrderMain(QString tag, QWidget* parent) : AdvancedOrderScreen(std::move(tag), parent) {}

TrailingOrderCtrl* TrailingOrderMain::trailingController() const {
  // Gives nullptr if the base holds a controller of another type.
  return dynamic_cast<TrailingOrderCtrl*>(controller());
}

QWidget* TrailingOrderMain::makeForm(TypeTransaction side, bool withListPanel) {
  return new TrailingOrderForm(trailingController(), side, withListPanel);
}

QString TrailingOrderMain::listTitle() const { return QStringLiteral("Trailing Order List"); }

QWidget* TrailingOrderMain::makeListTable(double radius) {
  TrailingOrderCtrl* c = trailingController();
  // The reading and cancelling callbacks hold this guarded pointer: without a controller the table
  // reads no rows and a cancel does nothing.
  QPointer<TrailingOrderCtrl> self = c;
  auto* table = TableTrailingOrderlist::widget(
      [self] { return self ? self->listedRows() : std::vector<ArrayTrailingOrderListModel>{}; },
      [c](SubscriptionBag& bag, std::function<void()> refill) {
        // Without an order service there is no list to follow, and listedRows is empty as well.
        if (c->orderService)
          bag.add(c->orderService->dataTrailingOrderList.listen([refill](const auto&) { refill(); }));
        // listedRows drops a list that belongs to another account, so a switch must refill at
        // once: the old account's rows go away before the new reply arrives.
        bag.add(c->selectedAccount.listen([refill](const LinkAccount&) { refill(); }));
      },
      [self](const ArrayTrailingOrderListModel& row) {
        // A click on cancel only opens the dialog, with the row's order id.
        if (self) self->showCancelDialog(row.orderId);
      },
      radius);
  table->setObjectName(QStringLiteral("trailingTable"));
  return table;
}

QWidget* TrailingOrderMain::makeConfirmation(const QString& dialogId) {
  TrailingOrderCtrl* c = trailingController();
  // Read from the snapshot and not from the form's live values, so a field edited afterwards
  // cannot make the shown order differ from the one sendSnapshot sends.
  const PendingAdvancedOrder& o = c->pending;
  const TrailingOrderRequest& r = c->pendingRequest;
  const bool buy = o.side != TypeTransaction::SELL;
  using Row = AdvancedOrderConfirmation;
  // The rows show in this order. A buy has Buy at, Trailing Step, Drop Price, Qty, Auto Order,
  // Effective Date and Due Date; a sell has no Drop Price but gets Price Type after Qty.
  std::vector<QWidget*> rows{
      Row::row(buy ? QStringLiteral("Buy at") : QStringLiteral("Sell at"),
               StringFormatters::formatBuySellAt(r.startPriceOffset, o.side)),
      Row::row(QStringLiteral("Trailing Step"), QString::number(r.trailingStep)),
  };
  if (buy) rows.push_back(Row::row(QStringLiteral("Drop Price"), StringFormatters::formatCurrency(r.dropPrice)));
  // takeSnapshot copies these same lots into the request, so o.lots and r.lots agree.
  rows.push_back(Row::row(QStringLiteral("Qty"), StringFormatters::formatCurrency(o.lots)));
  if (!buy) rows.push_back(Row::row(QStringLiteral("Price Type"), ConditionPrice::name(r.priceType)));
  rows.push_back(Row::row(QStringLiteral("Auto Order"), QString(), order_view::autoOrderValue(o.autoOrder, o.autoStep)));
  rows.push_back(Row::row(QStringLiteral("Effective Date"), StringFormatters::formatInt2Date(r.effectiveDate)));
  rows.push_back(Row::row(QStringLiteral("Due Date"), StringFormatters::formatInt2Date(r.dueDate)));
  const QString title = (buy ? QStringLiteral("BUY") : QStringLiteral("SELL")) + QStringLiteral(" Confirmation");
  return new AdvancedOrderConfirmation(c, dialogId, title, rows);
}

}  // namespace tiller
