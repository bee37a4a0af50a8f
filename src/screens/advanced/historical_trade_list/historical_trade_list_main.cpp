/*
 * Fills the shared historical layout with the trade window's parts. Both totals panels are fed by
 * the controller's summaryvalue, while the table reads its filteredRows and refills whenever those
 * are announced.
 */
#include "screens/advanced/historical_trade_list/historical_trade_list_main.h"

#include "screens/common/tables/order_tables.h"
#include "ui/tables/live_table.h"

namespace tiller {

HistoricalTradeListMain::HistoricalTradeListMain(QString tag, QWidget* parent)
    : HistoricalListScreen(std::move(tag), parent, kFromToolTip) {}

QWidget* HistoricalTradeListMain::widePanel(CtrlHistoricalTradeList* c) { return new SummaryTradeList(c->summaryvalue); }

QWidget* HistoricalTradeListMain::narrowStrip(CtrlHistoricalTradeList* c) {
  return new SummaryTradeListDefault(c->summaryvalue);
}

HorizontalTableWidget* HistoricalTradeListMain::makeTable(CtrlHistoricalTradeList* c) {
  using Row = ArrayHistoricalTradeListModel;
  // Should the controller be deleted before the table, the QPointer turns null and a read gives an
  // empty list instead of following a dangling pointer.
  QPointer<CtrlHistoricalTradeList> self = c;
  auto read = [self] { return self ? self->filteredRows() : std::vector<Row>{}; };
  auto columns = [](std::shared_ptr<const std::vector<Row>> rows, LiveTableHandle) {
    return TradeListTable::historyDataCell(std::move(rows));
  };
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (self) bag.add(self->filteredRows.listen([refill](const auto&) { refill(); }));
  };
  return liveTable<Row>(read, columns, watch, 0);
}

}  // namespace tiller
