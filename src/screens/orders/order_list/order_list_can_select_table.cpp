/*
 * Takes the columns of the order history table and adapts some of them, found by title: their
 * width or alignment, and the action column's cell builder, which is wrapped to give Open rows a
 * tick box. The closures share ownership of the rows and ticks, so both live as long as a cell can
 * be built or tapped.
 */
#include "screens/orders/order_list/order_list_can_select_table.h"

#include "screens/common/tables/order_tables.h"
#include "ui/tables/table_cells.h"

#include <algorithm>

namespace tiller {

namespace {

constexpr double kIdWidth = 138;

HorizontalTableCellData* titled(std::vector<HorizontalTableCellData>& cols, const char* title) {
  auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& c) { return c.title == QLatin1String(title); });
  return it == cols.end() ? nullptr : &*it;
}

}  // namespace

std::vector<HorizontalTableCellData> OrderListCanSelectTable::dataCell(
    std::shared_ptr<const std::vector<ArrayOrderListModel>> rows, RowAction handleChange,
    std::function<void(const QString& orderId)> requestRejectNote, std::shared_ptr<std::vector<bool>> ticks) {
  std::vector<HorizontalTableCellData> cols = OrderHistoryTable::dataCell(rows, {}, std::move(requestRejectNote), {});
  for (const char* title : {"IDX Id", "Amend Id"}) {
    if (auto* c = titled(cols, title)) {
      c->width = kIdWidth;
      c->alignment = TableCells::kCentre;
    }
  }
  for (const char* title : {"Order Date", "Order Time"}) {
    if (auto* c = titled(cols, title)) c->alignment = TableCells::kCentre;
  }
  if (auto* action = titled(cols, "Action")) {
    // Kept before the builder is replaced, since the new one hands it the rows that are not Open.
    auto letter = action->cellBuilder;
    action->cellBuilder = [rows, ticks, letter, handleChange](int i) -> TableCell {
      if (!rows || i < 0 || size_t(i) >= rows->size() || !(*rows)[size_t(i)].isOpen()) return letter(i);
      const bool ticked = ticks && size_t(i) < ticks->size() && (*ticks)[size_t(i)];
      const ArrayOrderListModel row = (*rows)[size_t(i)];
      return TableCells::tickBox(ticked, [ticks, i, ticked, row, handleChange] {
        if (ticks) {
          // With two ticks stored, a tap on row 4 first grows the vector to five, the added ones
          // false.
          if (ticks->size() <= size_t(i)) ticks->resize(size_t(i) + 1, false);
          (*ticks)[size_t(i)] = !ticked;
        }
        if (handleChange) handleChange(row);
      });
    };
  }
  return cols;
}

}  // namespace tiller
