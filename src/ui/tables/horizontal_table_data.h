#pragma once
// The column model and the width rule of HorizontalTableWidget, without any
// widget: which columns stand on the frozen left side and which scroll, how
// neighbouring paired columns share one cell, and how a narrow table
// stretches its columns to the width it is given.
//
//   using Col = HorizontalTableCellData;
//   std::vector<Col> cells = {
//       Col::column("Code", 70, [&](int r) { return TableCells::code(code(r)); }).asFrozen().alignedTo(TableCells::kStart),
//       Col::column("Last", 80, [&](int r) { return TableCells::price(last(r), prev(r)); }).alignedTo(TableCells::kEnd),
//   };
//   HorizontalTableDataClass layout(cells, /*pairedRows*/ false, /*availableWidth*/ 600);
//   layout.leftCells(); layout.rightCells(); layout.getLeftWidth();

#include "ui/controls/formatter_cells.h"

#include <QMargins>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

// One column of a horizontal table.
struct HorizontalTableCellData {
  QString title;
  // Natural width; scaled up when the table is wider than all columns together.
  double width = 80;
  // In paired mode two neighbouring paired columns share one cell, the first above the second.
  bool paired = false;
  // Inner padding of the column's cells; 8 horizontally and 2 vertically when unset.
  std::optional<QMargins> padding;
  // Where the content stands in the cell; centred when unset (a cell's own alignment is overridden).
  std::optional<Qt::Alignment> alignment;
  // Where the header title stands; centred when unset (a screen's table may ask otherwise).
  std::optional<Qt::Alignment> titleAlignment;
  // The content of this column's cell in a row (row indices 0 .. itemCount - 1 only).
  std::function<TableCell(int row)> cellBuilder;
  // The content of the footer cell; an empty footer cell when unset.
  std::function<TableCell()> footer;
  // On the frozen left side.
  bool frozen = false;

  // A column: its title, natural width and cells; the rest by the modifiers below.
  static HorizontalTableCellData column(const QString& title, double width,
                                        std::function<TableCell(int row)> cellBuilder);
  HorizontalTableCellData asFrozen() const;
  HorizontalTableCellData asPaired() const;
  HorizontalTableCellData alignedTo(Qt::Alignment a) const;
  HorizontalTableCellData titledTo(Qt::Alignment a) const;
  HorizontalTableCellData withPadding(QMargins m) const;
  HorizontalTableCellData withFooter(std::function<TableCell()> f) const;

  QMargins cellPadding() const { return padding.value_or(QMargins(8, 2, 8, 2)); }
  Qt::Alignment cellAlignment() const { return alignment.value_or(Qt::AlignCenter); }
  Qt::Alignment headerAlignment() const {
    return (titleAlignment.value_or(Qt::AlignHCenter) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
  }
};

// One laid-out cell of a row: one column, or the two columns of a pair.
struct HorizontalLayoutCell {
  int first = -1;   // index into the table's dataCells
  int second = -1;  // the lower column of a pair, -1 for a single column
  double width = 0;  // scaled
  bool isPair() const { return second >= 0; }
};

class HorizontalTableDataClass {
 public:
  static constexpr double kRowHeight = 24;
  // What the width rule leaves free of the available width.
  static constexpr double kWidthSlack = 3;

  // The most a scrolling column is widened to end at the table's edge.
  static constexpr double kMaxEdgeStretch = 1.4;

  // Keeps a reference to dataCells: the caller's list must outlive the layout.
  // With wholeColumns, scrolling columns that overflow the table are widened
  // (by at most kMaxEdgeStretch) so that the last one shown at the start ends
  // at the table's edge instead of being cut by it.
  HorizontalTableDataClass(const std::vector<HorizontalTableCellData>& dataCells, bool pairedRows,
                           double availableWidth, bool wholeColumns = false);
  HorizontalTableDataClass(std::vector<HorizontalTableCellData>&&, bool, double, bool = false) = delete;

  const double rowHeight = kRowHeight;
  const bool pairedRows;
  const double availableWidth;

  // Height of one row (and of the header and footer rows): doubled in paired mode, pair or not.
  double lineHeight() const { return pairedRows ? 2 * rowHeight : rowHeight; }

  // Natural width of a side: the sum of its columns, a pair counting once with the larger width.
  double naturalWidth(const std::vector<int>& side) const;
  // A width after the rule: stretched in proportion while all columns together are
  // narrower than the available width less the slack, otherwise unchanged.
  double getCorrectWidth(double width) const;
  double getLeftWidth() const { return getCorrectWidth(naturalWidth(dataLeft_)); }
  double getRightWidth() const { return getCorrectWidth(naturalWidth(dataRight_)) * edgeStretch_; }
  // Whether the columns are stretched (the right side then never scrolls).
  bool isStretched() const;

  // The cells of a row of each side, in display order.
  const std::vector<HorizontalLayoutCell>& leftCells() const { return left_; }
  const std::vector<HorizontalLayoutCell>& rightCells() const { return right_; }
  // The scaled cell widths of each side (what a custom footer is given).
  std::vector<double> leftWidths() const;
  std::vector<double> rightWidths() const;

  // Indices into dataCells of the frozen and the scrolling columns, in order.
  const std::vector<int>& dataLeft() const { return dataLeft_; }
  const std::vector<int>& dataRight() const { return dataRight_; }

 private:
  std::vector<HorizontalLayoutCell> generateRow(const std::vector<int>& side, double stretch = 1) const;
  double wholeColumnsStretch() const;

  const std::vector<HorizontalTableCellData>& cells_;
  std::vector<int> dataLeft_, dataRight_;
  double total_ = 0;
  double edgeStretch_ = 1;
  std::vector<HorizontalLayoutCell> left_, right_;
};

}  // namespace tiller
