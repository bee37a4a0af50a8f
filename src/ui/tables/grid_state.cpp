/*
 * Presents appended rows to table views as a sorted and filtered model without moving the rows
 * themselves. rows_ stays in appended order, order_ lists the row numbers to show, and
 * positionOfRow_ is the way back, with -1 for a row filtered out; the three have to change
 * together. Sorting and filtering rework order_, then find the current row again by its key. Cell
 * changes gather in dirty_ as display positions until notifyListeners announces them.
 */
#include "ui/tables/grid_state.h"

#include <QWidget>

#include <algorithm>

namespace tiller {

GridState::GridState(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), filters_(columns_.size()) {
  indexColumn_ = columnOf(kGridIndexField);
}

int GridState::columnOf(const QString& field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].field == field) return int(i);
  return -1;
}

std::vector<GridRow> GridState::refRows() const {
  std::vector<GridRow> out;
  out.reserve(order_.size());
  for (int r : order_) out.push_back(rows_[size_t(r)]);
  return out;
}

int GridState::dataIndexAt(int position) const {
  if (indexColumn_ < 0 || position < 0 || position >= shownCount()) return -1;
  const GridRow& row = shownRow(position);
  if (size_t(indexColumn_) >= row.cells.size()) return -1;
  const QVariant& v = row.cells[size_t(indexColumn_)];
  bool ok = false;
  const int idx = v.toInt(&ok);
  return ok ? idx : -1;
}

int GridState::positionOfDataIndex(int dataIndex) const {
  for (int p = 0; p < shownCount(); ++p)
    if (dataIndexAt(p) == dataIndex) return p;
  return -1;
}

// ---------------------------------------------------------------- rows

bool GridState::passes(const GridRow& row) const {
  for (size_t c = 0; c < filters_.size(); ++c) {
    if (filters_[c].isEmpty()) continue;
    const QVariant v = c < row.cells.size() ? row.cells[c] : QVariant();
    if (!passesGridFilter(columns_[c], v, filters_[c])) return false;
  }
  return true;
}

void GridState::sortOrder() {
  if (sortColumn_ < 0 || sortDirection_ == GridSort::None) {
    // Row numbers are handed out in appended order, so sorting them as plain integers brings that
    // order back.
    std::sort(order_.begin(), order_.end());
  } else {
    const int c = sortColumn_;
    const GridValueType type = columns_[size_t(c)].type;
    const bool descending = sortDirection_ == GridSort::Descending;
    // Equal values keep their appended order, in both directions.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const auto& ra = rows_[size_t(a)].cells;
      const auto& rb = rows_[size_t(b)].cells;
      const QVariant va = size_t(c) < ra.size() ? ra[size_t(c)] : QVariant();
      const QVariant vb = size_t(c) < rb.size() ? rb[size_t(c)] : QVariant();
      const int cmp = compareGridValues(type, va, vb);
      // Strict in both directions: a tie answers false either way, which stable_sort needs and
      // which keeps tied rows in place.
      return descending ? cmp > 0 : cmp < 0;
    });
  }
  // The reverse map is built anew: with three rows and order_ {2, 0} it becomes {1, -1, 0}.
  positionOfRow_.assign(rows_.size(), -1);
  for (size_t p = 0; p < order_.size(); ++p) positionOfRow_[size_t(order_[p])] = int(p);
}

void GridState::presentRows() {
  order_.clear();
  for (size_t r = 0; r < rows_.size(); ++r)
    if (passes(rows_[r])) order_.push_back(int(r));
  sortOrder();
}

// Finds the current row again by key after its position may have changed. A key of 0 means no
// current row; a row that is filtered out stops being current and does not become so again when
// the filter is lifted.
void GridState::relocateCurrent() {
  if (currentKey_ == 0) {
    currentPos_ = -1;
    return;
  }
  for (size_t p = 0; p < order_.size(); ++p)
    if (rows_[size_t(order_[p])].key == currentKey_) {
      currentPos_ = int(p);
      return;
    }
  currentKey_ = 0;
  currentPos_ = -1;
}

// Columns, filters and the sort settings stay. Pending positions in dirty_ are dropped as they
// point at rows that are gone.
void GridState::removeAllRows(bool notify) {
  if (notify) beginResetModel();
  rows_.clear();
  order_.clear();
  positionOfRow_.clear();
  currentKey_ = 0;
  currentPos_ = -1;
  dirty_.clear();
  if (notify) {
    endResetModel();
    Q_EMIT currentCellChanged();
  }
}

void GridState::appendRows(std::vector<GridRow> rows, bool notify) {
  if (rows.empty()) return;
  std::vector<int> shown;
  for (GridRow& r : rows) {
    // Every stored row gets exactly one cell per column, on which the unchecked cell accesses in
    // data and changeRowValue rely.
    r.cells.resize(columns_.size());
    r.key = nextKey_++;
    const int index = int(rows_.size());
    rows_.push_back(std::move(r));
    positionOfRow_.push_back(-1);
    if (passes(rows_.back())) shown.push_back(index);
  }
  if (shown.empty()) return;
  const int first = shownCount();
  // The range is inclusive and counted in display positions: 3 passing rows after 10 shown ones
  // make 10 to 12. It has to be announced before order_ grows. New rows go last whatever the sort
  // is.
  if (notify) beginInsertRows({}, first, first + int(shown.size()) - 1);
  for (int index : shown) {
    positionOfRow_[size_t(index)] = int(order_.size());
    order_.push_back(index);
  }
  if (notify) endInsertRows();
}

void GridState::changeCellValue(int position, int column, const QVariant& value, bool force, bool notify) {
  if (position < 0 || position >= shownCount() || column < 0 || column >= int(columns_.size())) return;
  // Cells are read-only for the user, so every change from code is a forced one.
  changeRowValue(order_[size_t(position)], column, value, notify);
}

// Takes the row's number in appended order, not its display position. The row is neither sorted
// nor filtered again, so it stays where it is even when the new value would belong elsewhere.
void GridState::changeRowValue(int row, int column, const QVariant& value, bool notify) {
  if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size())) return;
  QVariant& cell = rows_[size_t(row)].cells[size_t(column)];
  // The types are compared too, because QVariant can call 5 and 5.0 equal although sorting and
  // formatting depend on the type.
  if (cell == value && cell.typeId() == value.typeId()) return;
  cell = value;
  const int position = positionOfRow_[size_t(row)];
  if (position < 0) return;  // filtered out: current when it shows again
  dirty_.push_back(position);
  if (notify) notifyListeners();
}

void GridState::notifyListenersSoon() {
  if (notifyPosted_) return;
  notifyPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the listeners run, so a change made by one of them can post another
        // round.
        notifyPosted_ = false;
        notifyListeners();
      },
      Qt::QueuedConnection);
}

void GridState::notifyListeners() {
  if (dirty_.empty() || columns_.empty()) return;
  static const QList<int> roles{Qt::DisplayRole, ValueRole};
  const int lastColumn = int(columns_.size()) - 1;
  // A live feed of single changes: one row (a cell or more of it), told
  // without sorting anything.
  if (std::all_of(dirty_.begin(), dirty_.end(), [&](int p) { return p == dirty_.front(); })) {
    // The position is copied and the list emptied before the signal, so changes made by a listener
    // start a fresh list.
    const int p = dirty_.front();
    dirty_.clear();
    if (p < shownCount()) Q_EMIT dataChanged(index(p, 0), index(p, lastColumn), roles);
    return;
  }
  std::vector<int> dirty;
  dirty.swap(dirty_);
  // Once sorted, positions past the end of a list that has since become shorter sit at the back
  // and can be popped.
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  while (!dirty.empty() && dirty.back() >= shownCount()) dirty.pop_back();
  if (dirty.empty()) return;
  // Past this many runs one range costs the views less than many.
  constexpr size_t kMaxRuns = 256;
  std::vector<std::pair<int, int>> runs;
  // Neighbouring positions join into one run: 2, 3, 4 and 9 become 2 to 4 and 9 to 9.
  for (int p : dirty) {
    if (!runs.empty() && runs.back().second + 1 == p)
      runs.back().second = p;
    else
      runs.emplace_back(p, p);
  }
  // The single range also takes in unchanged rows between the first and last dirty ones.
  if (runs.size() > kMaxRuns) runs = {{dirty.front(), dirty.back()}};
  for (const auto& [first, last] : runs) Q_EMIT dataChanged(index(first, 0), index(last, lastColumn), roles);
}

// ---------------------------------------------------------------- sort

void GridState::applySort(int column, GridSort direction, bool notify) {
  if (column < 0 || column >= int(columns_.size())) return;
  if (notify) Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  sortColumn_ = direction == GridSort::None ? -1 : column;
  sortDirection_ = direction;
  sortOrder();
  relocateCurrent();
  if (notify) {
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT sortChanged();
    Q_EMIT currentCellChanged();
  }
}

void GridState::sortAscending(int column, bool notify) { applySort(column, GridSort::Ascending, notify); }
void GridState::sortDescending(int column, bool notify) { applySort(column, GridSort::Descending, notify); }
void GridState::sortBySortIdx(int column, bool notify) { applySort(column, GridSort::None, notify); }

// Cycles through ascending, descending and appended order. enableSorting is honoured here but not
// in applySort, so code can still sort such a column.
void GridState::toggleSort(int column) {
  if (column < 0 || column >= int(columns_.size()) || !columns_[size_t(column)].enableSorting) return;
  switch (sortOf(column)) {
    case GridSort::None:
      return sortAscending(column);
    case GridSort::Ascending:
      return sortDescending(column);
    case GridSort::Descending:
      return sortBySortIdx(column);
  }
}

// ---------------------------------------------------------------- filters

void GridState::setFilter(int column, const QString& text) {
  if (column < 0 || column >= int(filters_.size()) || filters_[size_t(column)] == text) return;
  filters_[size_t(column)] = text;
  // A full reset, since a new filter can add and remove rows anywhere in the shown order.
  beginResetModel();
  presentRows();
  relocateCurrent();
  endResetModel();
  Q_EMIT filtersChanged();
  Q_EMIT currentCellChanged();
}

QString GridState::filter(int column) const {
  return column >= 0 && column < int(filters_.size()) ? filters_[size_t(column)] : QString();
}

bool GridState::hasFilters() const {
  return std::any_of(filters_.begin(), filters_.end(), [](const QString& f) { return !f.isEmpty(); });
}

void GridState::resetFilters() {
  // Read before the filters are emptied, as it decides whether the rows have to be presented
  // again; filtersChanged goes out in either case.
  const bool had = hasFilters();
  std::fill(filters_.begin(), filters_.end(), QString());
  if (had) {
    beginResetModel();
    presentRows();
    relocateCurrent();
    endResetModel();
    Q_EMIT currentCellChanged();
  }
  Q_EMIT filtersChanged();
}

void GridState::setFilterRowShown(bool shown) {
  if (filterRowShown_ == shown) return;
  filterRowShown_ = shown;
  Q_EMIT filtersChanged();
}

void GridState::setColumnHidden(int column, bool hidden) {
  if (column < 0 || column >= int(columns_.size()) || columns_[size_t(column)].hidden == hidden) return;
  columns_[size_t(column)].hidden = hidden;
  Q_EMIT columnsChanged();
}

// ---------------------------------------------------------------- current cell

int GridState::firstColumn() const {
  // Skips columns that show nothing, such as the blank index column; when no other is left it
  // falls back to 0.
  for (size_t c = 0; c < columns_.size(); ++c)
    if (!columns_[c].hidden && !columns_[c].blank) return int(c);
  return columns_.empty() ? -1 : 0;
}

void GridState::resetCurrentState(bool notify) {
  currentKey_ = 0;
  currentPos_ = -1;
  currentColumn_ = -1;
  if (notify) Q_EMIT currentCellChanged();
}

void GridState::setCurrentCell(int column, int position, bool notify) {
  if (position < 0 || position >= shownCount()) return;
  currentPos_ = position;
  // Key and position are set together: the position serves movement, the key finds the row again
  // after a sort or filter.
  currentKey_ = shownRow(position).key;
  currentColumn_ = column < 0 ? firstColumn() : column;
  if (notify) Q_EMIT currentCellChanged();
}

void GridState::moveCurrentCellDown(bool force, bool notify) {
  // Without a current row, or on the last one, nothing moves and no signal is sent.
  if (currentPos_ < 0 || currentPos_ + 1 >= shownCount()) return;
  setCurrentCell(currentColumn_, currentPos_ + 1, notify);
}

void GridState::moveCurrentCellUp(bool force, bool notify) {
  if (currentPos_ <= 0) return;
  setCurrentCell(currentColumn_, currentPos_ - 1, notify);
}

// ---------------------------------------------------------------- focus

bool GridState::hasFocus() const { return view_ && view_->hasFocus(); }

void GridState::setKeepFocus(bool keep) {
  keepFocus_ = keep;
  if (!view_) return;
  if (keep)
    view_->setFocus(Qt::OtherFocusReason);
  else if (view_->hasFocus())
    view_->clearFocus();
}

// ---------------------------------------------------------------- model

int GridState::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCount(); }

// The table is flat, so a valid parent, meaning a cell, has no children and yields 0.
int GridState::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridState::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shownCount() || index.column() >= int(columns_.size())) return {};
  const GridRow& row = shownRow(index.row());
  const QVariant& v = row.cells[size_t(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return columns_[size_t(index.column())].displayText(v);
    case ValueRole:
      return v;
    case DataIndexRole:
      return dataIndexAt(index.row());
    default:
      return {};
  }
}

QVariant GridState::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(columns_.size()))
    return {};
  return columns_[size_t(section)].title;
}

}  // namespace tiller
