#pragma once
// The table most lists of the terminal are drawn with: frozen left columns
// that stay in place while the others scroll sideways, a fixed header row, an
// optional fixed footer row, zebra rows and, in paired mode, two values
// stacked in one cell. Two QTableViews on one model (the frozen side and the
// scrolling side) share one vertical scroll bar; cells are painted from the
// columns' cellBuilder, for the visible rows only.
//
//   HorizontalTableWidget::Options o;
//   o.dataCells = columns;
//   o.itemCount = int(rows.size());
//   auto* table = new HorizontalTableWidget(o);
//   ...rows changed:   table->setItemCount(int(rows.size()));   // a new count
//   ...values changed: table->refresh();                        // repainted at a steady pace
//
// Columns narrower together than the table are stretched in proportion to
// fill it (HorizontalTableDataClass); wider ones keep their widths and the
// right side scrolls, its columns shown at the start widened a little to end
// at the table's edge rather than be cut by it. A column's alignment places
// every cell of it (centred when unset): give numbers TableCells::kEnd.

#include "core/base/rx.h"
#include "ui/tables/horizontal_table_data.h"
#include "ui/tables/table_paint.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QScrollBar;
class QTableView;

namespace tiller {

class HorizontalTableModel;
class HorizontalTableView;
class HorizontalFooter;

class HorizontalTableWidget : public QWidget {
  Q_OBJECT
 public:
  // Given the scaled cell widths of each side, the left and the right footer (nullptr for none).
  using CustomFooter =
      std::function<std::array<QWidget*, 2>(const std::vector<double>& left, const std::vector<double>& right)>;

  struct Options {
    std::vector<HorizontalTableCellData> dataCells;
    int itemCount = 0;
    bool pairedRows = false;
    bool showFooter = false;
    // Corner radius of the card the table sits on (0 for a table flush with its window).
    double radius = 4;
    CustomFooter customFooter;
    std::optional<double> tableHeight;
    // As high as the header, every row, the footer and the sideways bar, so
    // the table never scrolls up and down: for tables inside a scrolling page.
    bool fitHeight = false;
    // The shortest time between two repaints of changed values (a table
    // whose every row changes at every repaint may take a longer one).
    int repaintIntervalMs = RepaintThrottle::kIntervalMs;
    // Overflowing columns widened so that the table's edge cuts none of
    // those shown at the start (HorizontalTableDataClass's wholeColumns).
    bool wholeColumns = true;
  };

  explicit HorizontalTableWidget(Options options, QWidget* parent = nullptr);
  ~HorizontalTableWidget() override;

  // ---- what the screen changes
  void setDataCells(std::vector<HorizontalTableCellData> cells);
  void setItemCount(int count);
  void setShowFooter(bool show);
  void setCustomFooter(CustomFooter footer);
  // The values of shown rows changed: repainted at the throttle's pace.
  void refresh();
  // Only this cell of a row changed (dataCell indexes dataCells): just it is
  // repainted, at the same pace. For tables whose values change a few at a time.
  void refreshCell(int row, int dataCell);
  // For a source that changes faster than the table repaints: fn runs once
  // just before the next repaint after markStale() (it calls refresh or
  // refreshCell for what changed), however often markStale() was called.
  void setBeforeRepaint(std::function<void()> fn);
  void markStale();

  // ---- interaction (screens add their own on top)
  void setOnRowTap(std::function<void(int row)> fn) { onRowTap_ = std::move(fn); }
  void setOnRowDoubleTap(std::function<void(int row)> fn) { onRowDoubleTap_ = std::move(fn); }
  // A highlighted row (-1 for none); it replaces the zebra colour of that row.
  void setSelectedRow(int row);
  int selectedRow() const { return selectedRow_; }
  // A row colour of the screen's own instead of the zebra (nothing keeps the zebra).
  void setRowColor(std::function<std::optional<QColor>(int row)> fn);
  // The opaque colour the table's rows stand on (its owner paints it under
  // them), when known: the rows are then painted opaque, each blend worked
  // out once per cell instead of over every pixel.
  void setBase(std::function<QColor()> fn) { base_ = std::move(fn); }
  const std::function<QColor()>& base() const { return base_; }
  // What the cells of a side (leftView or rightView) paint opaque in its
  // viewport: on a known base, every row that is not marked. Nothing drawn
  // under that part is ever seen.
  QRegion opaqueCells(const QTableView* side) const;
  void scrollToRow(int row);

  // ---- what the table is made of
  const Options& options() const { return o_; }
  int itemCount() const { return o_.itemCount; }
  // The layout for the current width.
  HorizontalTableDataClass layout() const;
  // Height of every row (and of the header and footer rows).
  int rowHeight() const;
  QTableView* leftView() const;
  QTableView* rightView() const;
  QWidget* footerLeft() const;
  QWidget* footerRight() const;
  QScrollBar* verticalBar() const { return vbar_; }
  QScrollBar* horizontalBar() const { return hbar_; }
  // The background a row stands on.
  QColor rowBackground(int row) const;
  // The selected row, unless the screen colours it: it carries the current-row marker.
  bool isMarked(int row) const;
  // The content of a laid-out cell of a row; for a pair, the first (upper) column's.
  TableCell cellAt(int row, int modelColumn, bool lower = false) const;
  const HorizontalLayoutCell& layoutCell(int modelColumn) const;
  int leftCellCount() const { return int(left_.size()); }
  int cellCount() const { return int(left_.size() + right_.size()); }
  int repaints() const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class HorizontalTableView;
  friend class HorizontalFooter;

  void relayout();
  void placeOverlays();
  void fitToRows();
  void rebuildCustomFooter(const HorizontalTableDataClass& layout);

  Options o_;
  std::vector<HorizontalLayoutCell> left_, right_;
  HorizontalTableModel* model_;
  QWidget* body_;
  HorizontalTableView* leftView_;
  HorizontalTableView* rightView_;
  HorizontalFooter* leftFooter_;
  HorizontalFooter* rightFooter_;
  QWidget* customLeft_ = nullptr;
  QWidget* customRight_ = nullptr;
  QWidget* customRightClip_;
  QWidget* barStrip_;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
  RepaintThrottle* throttle_;
  int selectedRow_ = -1;
  std::function<std::optional<QColor>(int)> rowColor_;
  std::function<QColor()> base_;
  std::function<void(int)> onRowTap_, onRowDoubleTap_;
  Subscription themeSub_;
};

}  // namespace tiller
