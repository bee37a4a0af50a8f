#pragma once
// The state of one grid table and its item model: the rows in the order they
// were appended, the rows as the grid presents them (filtered, then sorted by
// the user's column), the current cell, the sort, the filters and the hidden
// columns. GridTableWidget shows it in a QTableView; GridBuilderLite drives
// it through the operations below while the grid is shown.
//
// Values change in place (changeCellValue without notification, then one
// notifyListeners): rows keep their place, the sort, the current cell and
// the scroll position; only the painted values change.

#include "ui/tables/grid_data.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <vector>


namespace tiller {

class GridState : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The raw value of a cell (DisplayRole gives its text).
  static constexpr int ValueRole = Qt::UserRole + 1;
  // The row's "idx", on every cell.
  static constexpr int DataIndexRole = Qt::UserRole + 2;

  explicit GridState(std::vector<GridColumn> columns, QObject* parent = nullptr);

  const std::vector<GridColumn>& columns() const { return columns_; }
  const GridColumn& column(int c) const { return columns_[size_t(c)]; }
  // The position of a field's column, -1 when there is none.
  int columnOf(const QString& field) const;

  // ---- rows
  // Every row, in the order appended.
  const std::vector<GridRow>& rows() const { return rows_; }
  // The rows as the grid presents them.
  int shownCount() const { return int(order_.size()); }
  const GridRow& shownRow(int position) const { return rows_[size_t(order_[size_t(position)])]; }
  std::vector<GridRow> refRows() const;
  // The "idx" of the row at a display position; -1 when it has none.
  int dataIndexAt(int position) const;
  // The display position of the row of a data index; -1 when it is not shown.
  int positionOfDataIndex(int dataIndex) const;

  void removeAllRows(bool notify = true);
  void appendRows(std::vector<GridRow> rows, bool notify = true);
  // Sets a cell of a shown row. Without notification the change is painted at
  // the next notifyListeners; unforced, an equal value changes nothing.
  void changeCellValue(int position, int column, const QVariant& value, bool force = true, bool notify = false);
  // The same for a row in appended order, shown or filtered out.
  void changeRowValue(int row, int column, const QVariant& value, bool notify = false);
  // Tells the views once about every change made without notification: one
  // dataChanged per run of neighbouring changed rows, so a view repaints only
  // those (one range over everything when the changes are scattered widely).
  void notifyListeners();
  // notifyListeners once when the event loop next turns: a feed that changes
  // one item at a time tells the views once per turn, not once per item.
  void notifyListenersSoon();

  // ---- sort
  // The sorted column, -1 when none.
  int sortedColumn() const { return sortColumn_; }
  GridSort sortOf(int column) const { return column == sortColumn_ ? sortDirection_ : GridSort::None; }
  void sortAscending(int column, bool notify = true);
  void sortDescending(int column, bool notify = true);
  // Back to the appended order; the column is no longer sorted.
  void sortBySortIdx(int column, bool notify = true);
  // A click on a title: ascending, then descending, then back to the appended order.
  void toggleSort(int column);

  // ---- filters
  void setFilter(int column, const QString& text);
  QString filter(int column) const;
  bool hasFilters() const;
  void resetFilters();
  // The row of filter fields under the titles.
  bool isFilterRowShown() const { return filterRowShown_; }
  void setFilterRowShown(bool shown);

  // ---- columns
  bool isColumnHidden(int column) const { return column >= 0 && column < int(columns_.size()) && columns_[size_t(column)].hidden; }
  void setColumnHidden(int column, bool hidden);

  // ---- current cell
  // Display position of the current row, -1 when none.
  int currentRowPosition() const { return currentPos_; }
  int currentColumn() const { return currentPos_ < 0 ? -1 : currentColumn_; }
  const GridRow* currentRow() const { return currentPos_ < 0 ? nullptr : &shownRow(currentPos_); }
  void resetCurrentState(bool notify = true);
  // The first shown column ("the first cell" of a row), -1 when there is none.
  int firstColumn() const;
  void setCurrentCell(int column, int position, bool notify = true);
  // One row down (up); nothing without a current cell or at the last (first) row.
  void moveCurrentCellDown(bool force = true, bool notify = true);
  void moveCurrentCellUp(bool force = true, bool notify = true);

  // ---- focus (of the view that shows the grid)
  void setView(QWidget* view) { view_ = view; }
  QWidget* view() const { return view_; }
  bool hasFocus() const;
  void setKeepFocus(bool keep);
  bool keepFocus() const { return keepFocus_; }

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 Q_SIGNALS:
  void currentCellChanged();
  void sortChanged();
  void filtersChanged();
  void columnsChanged();
  void rowDoubleTapped(int position);

 private:
  // Presents the rows again: filter, then the sort in force.
  void presentRows();
  void sortOrder();
  void relocateCurrent();
  bool passes(const GridRow& row) const;
  void applySort(int column, GridSort direction, bool notify);

  std::vector<GridColumn> columns_;
  std::vector<GridRow> rows_;
  std::vector<int> order_;  // indices into rows_, as presented
  std::vector<int> positionOfRow_;  // index into rows_ -> display position, -1 when filtered out
  std::vector<QString> filters_;
  bool filterRowShown_ = false;
  int sortColumn_ = -1;
  GridSort sortDirection_ = GridSort::None;
  quint64 nextKey_ = 1;
  int indexColumn_ = -1;
  // The current cell: its row by key (it follows the row when the order changes) and its position.
  quint64 currentKey_ = 0;
  int currentPos_ = -1;
  int currentColumn_ = -1;
  // Display positions changed since the last notification (unsorted, may repeat).
  std::vector<int> dirty_;
  bool notifyPosted_ = false;
  QPointer<QWidget> view_;
  bool keepFocus_ = false;
};

}  // namespace tiller
