/*
 * Turns a subclass's column definitions and item count into rows of cell values and carries them
 * over to the shown grid's state. buildGrid comes first, since it sets up the columns from which
 * fillRow reads the cells; the later operations refill rows_ and then replace, change or append
 * the grid's own copies. The two sides are matched by the data index stored in the last column,
 * because the user's sorting and filtering change what is shown where.
 */
#include "ui/tables/grid_builder_lite.h"

#include <cstdlib>

namespace tiller {

GridBuilderBase::~GridBuilderBase() = default;

RawGridData GridBuilderBase::indexColumnData() {
  GridColumn c;
  c.field = kGridIndexField;
  c.title = kGridIndexField;
  c.type = GridValueType::Number;
  c.width = 1;
  c.minWidth = 1;
  c.titleAlignment = Qt::AlignCenter;
  c.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  c.enableContextMenu = false;
  c.enableFilterMenuItem = false;
  c.blank = true;
  c.renderer = [](const GridCellContext&) { return TableCell{}; };
  return {c, [](int dataIndex) { return QVariant(dataIndex); }};
}

void GridBuilderBase::buildGrid() {
  dataGrid_ = createDataGrid();
  // Has to stay last: indexColumn() takes the final column to be the index column.
  dataGrid_.push_back(indexColumnData());
  columns_.clear();
  for (const RawGridData& d : dataGrid_) columns_.push_back(d.column);
  built_ = true;
  rebuildRows();
}

void GridBuilderBase::fillRow(int dataIndex) {
  // Rebuilt into its own cells: a live list rebuilt many times a second
  // allocates nothing once it has its length.
  std::vector<QVariant>& cells = rows_[size_t(dataIndex)].cells;
  cells.resize(dataGrid_.size());
  // A column without a cellValue function gets an invalid QVariant, which sorts first as an empty
  // value.
  for (size_t c = 0; c < dataGrid_.size(); ++c)
    cells[c] = dataGrid_[c].cellValue ? dataGrid_[c].cellValue(dataIndex) : QVariant();
}

void GridBuilderBase::rebuildRows() {
  const int n = itemCount();
  rows_.resize(size_t(n));
  for (int i = 0; i < n; ++i) fillRow(i);
}

int GridBuilderBase::getIndex(const GridRow& row) const {
  const int c = indexColumn();
  if (c < 0 || size_t(c) >= row.cells.size()) return -1;
  bool ok = false;
  const int idx = row.cells[size_t(c)].toInt(&ok);
  return ok ? idx : -1;
}

void GridBuilderBase::restoreSort(int column) {
  GridState* g = gridState();
  if (!g || column < 0) return;
  switch (g->sortOf(column)) {
    case GridSort::Descending:
      return g->sortDescending(column);
    case GridSort::Ascending:
      return g->sortAscending(column);
    case GridSort::None:
      return g->sortBySortIdx(column);
  }
}

void GridBuilderBase::replaceRows() {
  GridState* g = gridState();
  // The sorted column is noted first; appendRows then adds the new rows at the end of the shown
  // order whatever the sort, so the sort has to be applied again as the last step.
  const int sorted = g->sortedColumn();
  rebuildRows();
  g->removeAllRows();
  g->appendRows(rows_);
  if (sorted >= 0) restoreSort(sorted);
}

void GridBuilderBase::updateRowsInPlace() {
  GridState* g = gridState();
  rebuildRows();
  const int idxColumn = g->columnOf(kGridIndexField);
  // Every row of the grid, shown or filtered out, takes the values of its own item.
  const auto& shown = g->rows();
  for (int r = 0; r < int(shown.size()); ++r) {
    // Rows whose index is absent, unreadable or beyond the rebuilt list keep their old values.
    if (idxColumn < 0 || size_t(idxColumn) >= shown[size_t(r)].cells.size()) continue;
    bool ok = false;
    const int idx = shown[size_t(r)].cells[size_t(idxColumn)].toInt(&ok);
    if (!ok || idx < 0 || idx >= int(rows_.size())) continue;
    const GridRow& fresh = rows_[size_t(idx)];
    for (int c = 0; c < int(fresh.cells.size()); ++c) g->changeRowValue(r, c, fresh.cells[size_t(c)]);
  }
  g->notifyListeners();
}

void GridBuilderBase::refreshRow(int dataIndex) {
  GridState* g = gridState();
  if (dataIndex < 0 || dataIndex >= int(rows_.size())) return;
  fillRow(dataIndex);
  const std::vector<QVariant>& cells = rows_[size_t(dataIndex)].cells;
  const int idxColumn = g->columnOf(kGridIndexField);
  const auto& all = g->rows();
  // Rows are appended in data order, so the row of a data index is usually at that index.
  int r = dataIndex < int(all.size()) && getIndex(all[size_t(dataIndex)]) == dataIndex ? dataIndex : -1;
  // Fallback when the row at that index carries another number: a scan through the grid's rows,
  // skipped when the quick check has matched.
  for (int k = 0; r < 0 && k < int(all.size()); ++k)
    if (idxColumn >= 0 && all[size_t(k)].cells[size_t(idxColumn)].toInt() == dataIndex) r = k;
  if (r < 0) return;
  for (int c = 0; c < int(cells.size()); ++c) g->changeRowValue(r, c, cells[size_t(c)]);
}

void GridBuilderBase::updateRowInPlace(int dataIndex) {
  refreshRow(dataIndex);
  gridState()->notifyListenersSoon();
}

void GridBuilderBase::updateRowsInPlace(const std::vector<int>& dataIndices) {
  for (int dataIndex : dataIndices) refreshRow(dataIndex);
  gridState()->notifyListeners();
}

void GridBuilderBase::appendLastRow() {
  // The whole of rows_ is refilled, but the grid receives just the last row; its existing rows
  // keep the values they had.
  rebuildRows();
  if (!rows_.empty()) gridState()->appendRows({rows_.back()});
}

void GridBuilderBase::deleteRowAndKeepCursor() {
  GridState* g = gridState();
  if (!g) return;
  const int before = std::max(0, g->currentRowPosition());
  // Replacing the rows clears the current cell, which is why its position was read before and the
  // cursor is set again from the top.
  replaceRows();
  selectRow(0);
  const int now = std::max(0, g->currentRowPosition());
  for (int i = std::abs(before - now - 1); i > 0; --i) g->moveCurrentCellDown(true, false);
  // The downward steps are silent, so listeners are told here of where the cursor ended up.
  Q_EMIT g->currentCellChanged();
}

void GridBuilderBase::selectRow(int position) {
  GridState* g = gridState();
  if (!g || position < 0 || position >= g->shownCount()) return;
  g->resetCurrentState(false);
  g->setCurrentCell(g->firstColumn(), position);
}

int GridBuilderBase::currentIndex() const {
  GridState* g = gridState();
  if (!g || !g->currentRow()) return -1;
  return getIndex(*g->currentRow());
}

bool GridBuilderBase::hasFocus() const { return gridState() && gridState()->hasFocus(); }

}  // namespace tiller
