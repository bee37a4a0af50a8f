#pragma once
// The view side of a grid table: shows the grid of a GridBuilderLite in a
// QTableView whose cells are painted (no widget per cell). Rows 26 high, a
// title row 32 high (click a title to sort: ascending, descending, back to
// the appended order), a column menu on each title ("Hide column", "Set
// columns", "Set filter", "Reset filter") and a filter row 45 high under the
// titles while filters are set. One click makes a row current; the grid
// reacts to no keys of its own: screens move the cursor through the
// builder's gridState from their own key handlers. Columns are scaled to
// fill the width.
//
// When built, the grid "loads": the builder gets the grid's state, then
// onLoaded runs (screens call replaceData there), then the grid lets the
// focus go. When the widget goes away the builder's state is cleared.

#include "ui/tables/grid_builder_lite.h"
#include "ui/theme/global_style.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTableView;

namespace tiller {

class GridView;
class RepaintThrottle;

class GridTableWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 26;
  static constexpr int kHeaderHeight = 32;
  static constexpr int kFilterRowHeight = 45;
  static constexpr int kIconSize = 8;
  static constexpr int kScrollBarThickness = 3;

  using StyleFn = std::function<GridStyle()>;

  // builder must have run setData. style is read at every paint, so a theme switch shows at once.
  GridTableWidget(GridBuilderBase& builder, std::function<void(GridState&)> onLoaded,
                  StyleFn style = &GlobalStyle::gridStyle, QWidget* parent = nullptr);
  ~GridTableWidget() override;

  GridState& state() const { return *state_; }
  // The style in force (read at every paint).
  GridStyle style() const { return style_(); }
  QTableView* view() const;
  // Called with the data index of a double-clicked row.
  void setOnRowDoubleTap(std::function<void(int dataIndex)> fn) { onDoubleTap_ = std::move(fn); }
  // Repaints held back by the throttle (pictures, tests).
  int repaints() const;

  // The column menu of a column, as a right click on its title opens it (tests and the gallery).
  class QMenu* columnMenu(int column);

 private:
  friend class GridView;

  GridBuilderBase& builder_;
  std::weak_ptr<void> builderAlive_;
  GridState* state_;
  GridView* view_;
  StyleFn style_;
  std::function<void(int)> onDoubleTap_;
};

}  // namespace tiller
