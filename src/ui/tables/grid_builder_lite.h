#pragma once
// The data side of a grid table: turns a list of items into columns and rows,
// and keeps the shown grid in step with new lists. A screen subclasses it
// once per grid, its controller owns it for the life of the window:
//
//   class FavouriteGrid : public GridBuilderLite<QuoteModel> {
//     std::vector<RawGridData> createDataGrid() override {
//       auto last = GridColumn::number("last", "Last", 80).withRenderer([this](const GridCellContext& c) {
//         const QuoteModel& q = items()[c.dataIndex];
//         return TableCells::price(q.lastPrice, q.prevPrice);
//       });
//       return {{GridColumn::text("code", "Code", 70), [this](int i) { return QVariant(items()[i].stockCode); }},
//               {last, [this](int i) { return QVariant(items()[i].lastPrice); }}};
//     }
//   };
//   controller: grid.setData(list);                       once, before the view is built
//   view:       new GridTableWidget(grid, [&](GridState&) { grid.replaceData(current()); });
//   live:       grid.updateData(list);                    same length: values in place
//               grid.replaceData(list);                   membership changed: sort kept
//
// Every row carries its item's position in items() under "idx" (a column of
// one pixel that shows nothing), so a row finds its item again whatever the
// user's sort. Without a shown grid every operation that needs it does nothing.

#include "ui/tables/grid_data.h"
#include "ui/tables/grid_state.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace tiller {

class GridBuilderBase {
 public:
  virtual ~GridBuilderBase();

  // The subclass's columns followed by the index column; empty until setData.
  const std::vector<RawGridData>& dataGrid() const { return dataGrid_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  // One row per item, in item order; row i is built for data index i.
  const std::vector<GridRow>& rows() const { return rows_; }
  bool isBuilt() const { return built_; }

  // The shown grid's state, nullptr while no grid is shown.
  GridState* gridState() const { return gridState_; }
  // Lent by GridTableWidget while it shows this builder's grid.
  void setGridState(GridState* state) { gridState_ = state; }

  // Sorts the grid again by a column in the column's own direction (back to
  // the appended order when it has none).
  void restoreSort(int column);
  // Makes the row at a display position current (its first cell).
  void selectRow(int position);
  // The data index of the current row; -1 without a grid, a current row or an "idx".
  int currentIndex() const;
  bool hasFocus() const;
  // The data index a row carries.
  int getIndex(const GridRow& row) const;
  // The position of the index column in columns().
  int indexColumn() const { return int(columns_.size()) - 1; }

  // Builds the index column (what setData appends).
  static RawGridData indexColumnData();
  // Expires when the builder is destroyed (a view that outlives it lets go then).
  std::weak_ptr<void> lifeToken() const { return life_; }

 protected:
  virtual std::vector<RawGridData> createDataGrid() = 0;
  virtual int itemCount() const = 0;

  void buildGrid();
  void rebuildRows();
  // The cells of an item's row, built again in place.
  void fillRow(int dataIndex);
  // Rebuilds the row of one item and moves its values into the grid, unannounced.
  void refreshRow(int dataIndex);
  // The steps of the operations after the items changed (the grid is shown).
  void replaceRows();
  void updateRowsInPlace();
  void updateRowsInPlace(const std::vector<int>& dataIndices);
  void updateRowInPlace(int dataIndex);
  void appendLastRow();
  void deleteRowAndKeepCursor();

 private:
  std::vector<RawGridData> dataGrid_;
  std::vector<GridColumn> columns_;
  std::vector<GridRow> rows_;
  bool built_ = false;
  QPointer<GridState> gridState_;
  std::shared_ptr<void> life_ = std::make_shared<char>();
};

template <class T>
class GridBuilderLite : public GridBuilderBase {
 public:
  const std::vector<T>& items() const { return items_; }

  // Stores the list and builds the columns and rows. Once, before a grid is shown.
  void setData(std::vector<T> list) {
    items_ = std::move(list);
    buildGrid();
  }
  // Replaces every row and keeps the user's sort; the current row is not kept.
  // Without a grid nothing happens (the list is not stored either).
  void replaceData(std::vector<T> list) {
    if (!gridState()) return;
    items_ = std::move(list);
    replaceRows();
  }
  // Changes cell values in place: rows keep their place, the sort, the cursor
  // and the scroll. A list of another length is ignored (use replaceData).
  void updateData(std::vector<T> list) {
    if (!gridState() || list.size() != items_.size()) return;
    items_ = std::move(list);
    updateRowsInPlace();
  }
  // The same for one item: only its row is rebuilt (a live feed of single
  // changes); the views hear of it when the event loop next turns, once for
  // all the items changed meanwhile.
  void updateItem(int dataIndex, T item) {
    if (!gridState() || dataIndex < 0 || dataIndex >= int(items_.size())) return;
    items_[size_t(dataIndex)] = std::move(item);
    updateRowInPlace(dataIndex);
  }
  // The same for the items a feed changed, by data index: only their rows
  // are rebuilt and compared, and the grid repaints once for all of them.
  // A live list that knows what changed hands over just that.
  void updateItems(std::vector<std::pair<int, T>> changes) {
    if (!gridState()) return;
    std::vector<int> changed;
    changed.reserve(changes.size());
    for (auto& [dataIndex, item] : changes) {
      if (dataIndex < 0 || dataIndex >= int(items_.size())) continue;
      items_[size_t(dataIndex)] = std::move(item);
      changed.push_back(dataIndex);
    }
    updateRowsInPlace(changed);
  }
  // Appends an item and its row; without a grid nothing happens.
  void addItem(T item) {
    if (!gridState()) return;
    items_.push_back(std::move(item));
    appendLastRow();
  }
  // Removes the item at a data index and puts the cursor back near where it was.
  void deleteItem(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= int(items_.size())) return;
    items_.erase(items_.begin() + dataIndex);
    deleteRowAndKeepCursor();
  }

 protected:
  int itemCount() const override { return int(items_.size()); }

 private:
  std::vector<T> items_;
};

}  // namespace tiller
