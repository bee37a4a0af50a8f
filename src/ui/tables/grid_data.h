#pragma once
// The data of a grid table: column definitions, rows of cell values and the
// function that turns a cell value into the painted cell.
//
// A column is defined once by the screen (GridBuilderLite::createDataGrid);
// a row holds one value per column, in column order; the grid presents the
// rows sorted and filtered by the user without touching the rows themselves.

#include "ui/controls/formatter_cells.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tiller {

// The field of the index column that every builder appends: a row's data index.
inline const QString kGridIndexField = QStringLiteral("idx");

enum class GridValueType {
  Text,    // sorted and filtered as text
  Number,  // sorted numerically; filters accept "> 100", "<= 5" or "= 7" besides plain text
};

enum class GridSort { None, Ascending, Descending };

struct GridColumn;

// What a cell renderer is given: the row as the grid presents it, the data
// index of its item (the row's "idx"), the cell's value and the column.
struct GridCellContext {
  int position = 0;    // display position of the row
  int dataIndex = -1;  // the row's "idx", -1 when it has none
  const QVariant& value;
  const GridColumn& column;
  bool isCurrentRow = false;
};

using GridRenderer = std::function<TableCell(const GridCellContext&)>;

struct GridColumn {
  QString field;  // the key of the column's cell in every row
  QString title;
  GridValueType type = GridValueType::Text;
  // Natural and smallest width; the grid scales the natural widths to fill its width.
  double width = 100;
  double minWidth = 40;
  Qt::Alignment titleAlignment = Qt::AlignCenter;
  // Where the default renderer puts the value (numbers at the end, text at the start when unset).
  std::optional<Qt::Alignment> textAlignment;
  bool enableSorting = true;      // a click on the title sorts
  bool enableContextMenu = true;  // the title has a column menu
  bool enableFilterMenuItem = true;  // the filter row offers a filter for the column
  bool hidden = false;
  // Paints the cell; without one the value is drawn as text (numbers grouped with ",").
  GridRenderer renderer;

  // The column draws nothing at all, not even its lines (the index column).
  bool blank = false;

  // A column of text (values at the start) or of numbers (at the end).
  static GridColumn text(const QString& field, const QString& title, double width);
  static GridColumn number(const QString& field, const QString& title, double width);
  GridColumn withRenderer(GridRenderer r) const;

  Qt::Alignment valueAlignment() const;
  // The default painting of a value.
  TableCell defaultCell(const QVariant& value) const;
  // The text filters and the default renderer see.
  QString displayText(const QVariant& value) const;
};

// One column of a grid builder: its definition and its cell value for a data index.
struct RawGridData {
  GridColumn column;
  std::function<QVariant(int dataIndex)> cellValue;
};

// One row: a value per column, in the order of the grid's columns.
struct GridRow {
  std::vector<QVariant> cells;
  // Given by the grid when the row is appended; it tells rows apart while they move.
  quint64 key = 0;
};

// Compares two values of a column for sorting: empty values first, numbers by
// value, text ignoring case. Negative, zero or positive.
int compareGridValues(GridValueType type, const QVariant& a, const QVariant& b);

// Whether a value passes a column's filter text (empty passes everything).
bool passesGridFilter(const GridColumn& column, const QVariant& value, const QString& filter);

}  // namespace tiller
