/*
 * Fills the shared historical layout with the order totals, in a wide and a narrow form, and with
 * a live order table. Both totals read the controller's one summary record, and taps in the table
 * go back to the controller.
 */
#include "screens/advanced/historical_order_list/historical_order_list_main.h"

#include "screens/orders/order/tables/order_tables.h"
#include "ui/inputs/date_box.h"

namespace tiller {

HistoricalOrderListMain::HistoricalOrderListMain(QString tag, QWidget* parent)
    : HistoricalListScreen(std::move(tag), parent, DatePickerWidget::kFromDateToolTip) {}

QWidget* HistoricalOrderListMain::widePanel(CtrlHistoricalOrderList* c) { return new TotalValue2Size(c->summaryvalue); }

QWidget* HistoricalOrderListMain::narrowStrip(CtrlHistoricalOrderList* c) {
  return new TableTotalHistoricalOrderlist(c->summaryvalue);
}

HorizontalTableWidget* HistoricalOrderListMain::makeTable(CtrlHistoricalOrderList* c) {
  QPointer<CtrlHistoricalOrderList> self = c;
  auto read = [self] {
    // The order columns read the order fields of each row.
    std::vector<ArrayOrderListModel> rows;
    // Each historical row keeps just what ArrayOrderListModel holds; with the controller gone the
    // table gets no rows.
    if (self)
      for (const auto& r : self->filteredRows()) rows.push_back(r);
    return rows;
  };
  // A change of the filtered rows refills the table, for as long as the bag handed in keeps the
  // subscription.
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (self) bag.add(self->filteredRows.listen([refill](const auto&) { refill(); }));
  };
  return OrderHistoryTable::liveWidget(
      read,
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapAmend(r);
      },
      [self](const QString& id) {
        if (self) self->showRejectMessage(id);
      },
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapWithDraw(r);
      },
      watch, 0, OrderHistoryTable::Columns::History);
}

}  // namespace tiller
