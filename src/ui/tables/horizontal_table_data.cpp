/*
 * Turns a list of column descriptions into the laid-out cells of a table row, split into a frozen
 * left side and a scrolling right side. The modifiers copy a description and change one field of
 * the copy, so calls chain and the original stays as it was. The layout is worked out once, in the
 * constructor: column indices are sorted by side, natural widths are summed, a scale is settled,
 * and both rows are built from these. Sums and rows use the same pairing walk, so a pair counts
 * alike in both.
 */
#include "ui/tables/horizontal_table_data.h"

#include <algorithm>

namespace tiller {

HorizontalTableCellData HorizontalTableCellData::column(const QString& title, double width,
                                                       std::function<TableCell(int)> cellBuilder) {
  HorizontalTableCellData c;
  c.title = title;
  c.width = width;
  c.cellBuilder = std::move(cellBuilder);
  return c;
}

HorizontalTableCellData HorizontalTableCellData::asFrozen() const {
  HorizontalTableCellData c = *this;
  c.frozen = true;
  return c;
}

HorizontalTableCellData HorizontalTableCellData::asPaired() const {
  HorizontalTableCellData c = *this;
  c.paired = true;
  return c;
}

HorizontalTableCellData HorizontalTableCellData::alignedTo(Qt::Alignment a) const {
  HorizontalTableCellData c = *this;
  c.alignment = a;
  return c;
}

HorizontalTableCellData HorizontalTableCellData::titledTo(Qt::Alignment a) const {
  HorizontalTableCellData c = *this;
  c.titleAlignment = a;
  return c;
}

HorizontalTableCellData HorizontalTableCellData::withPadding(QMargins m) const {
  HorizontalTableCellData c = *this;
  c.padding = m;
  return c;
}

HorizontalTableCellData HorizontalTableCellData::withFooter(std::function<TableCell()> f) const {
  HorizontalTableCellData c = *this;
  c.footer = std::move(f);
  return c;
}

HorizontalTableDataClass::HorizontalTableDataClass(const std::vector<HorizontalTableCellData>& dataCells,
                                                   bool pairedRows, double availableWidth, bool wholeColumns)
    : pairedRows(pairedRows), availableWidth(availableWidth), cells_(dataCells) {
  for (int i = 0; i < int(dataCells.size()); ++i) (dataCells[size_t(i)].frozen ? dataLeft_ : dataRight_).push_back(i);
  // The order matters from here: getCorrectWidth reads total_, wholeColumnsStretch reads total_
  // and both index lists, and the rows store finished widths. Only the right side takes the edge
  // stretch.
  total_ = naturalWidth(dataLeft_) + naturalWidth(dataRight_);
  if (wholeColumns) edgeStretch_ = wholeColumnsStretch();
  left_ = generateRow(dataLeft_);
  right_ = generateRow(dataRight_, edgeStretch_);
}

// The walk that pairs neighbours: a paired column whose right neighbour on the
// same side is paired too takes it along, and the walk goes on after both.
template <class F>
static void walkPairs(const std::vector<HorizontalTableCellData>& cells, const std::vector<int>& side, bool paired,
                      F&& visit) {
  // With columns 0, 1 and 2 all paired, the visits are (0, 1) and then (2, -1): the odd one out
  // stands alone.
  for (size_t i = 0; i < side.size();) {
    const auto& c = cells[size_t(side[i])];
    if (paired && c.paired && i + 1 < side.size() && cells[size_t(side[i + 1])].paired) {
      visit(side[i], side[i + 1]);
      i += 2;
    } else {
      visit(side[i], -1);
      i += 1;
    }
  }
}

double HorizontalTableDataClass::naturalWidth(const std::vector<int>& side) const {
  double sum = 0;
  walkPairs(cells_, side, pairedRows, [&](int a, int b) {
    sum += b < 0 ? cells_[size_t(a)].width : std::max(cells_[size_t(a)].width, cells_[size_t(b)].width);
  });
  return sum;
}

bool HorizontalTableDataClass::isStretched() const {
  const double target = availableWidth - kWidthSlack;
  return total_ > 0 && total_ < target;
}

double HorizontalTableDataClass::getCorrectWidth(double width) const {
  if (!isStretched()) return width;
  // With columns of 300 in all and 603 available, the target is 600, so a width of 80 becomes 80 /
  // 300 * 600 = 160. The check above also keeps a zero total out of the division.
  return width / total_ * (availableWidth - kWidthSlack);
}

std::vector<HorizontalLayoutCell> HorizontalTableDataClass::generateRow(const std::vector<int>& side,
                                                                        double stretch) const {
  std::vector<HorizontalLayoutCell> row;
  walkPairs(cells_, side, pairedRows, [&](int a, int b) {
    const double natural = b < 0 ? cells_[size_t(a)].width : std::max(cells_[size_t(a)].width, cells_[size_t(b)].width);
    row.push_back({a, b, getCorrectWidth(natural) * stretch});
  });
  return row;
}

double HorizontalTableDataClass::wholeColumnsStretch() const {
  if (isStretched()) return 1;  // everything shows already
  const double room = availableWidth - kWidthSlack - naturalWidth(dataLeft_);
  // The scrolling columns that fit whole, up to the first that the edge cuts.
  double whole = 0;
  bool cut = false;
  walkPairs(cells_, dataRight_, pairedRows, [&](int a, int b) {
    // The walk cannot be stopped early, so the flag keeps a narrower column after the cut one from
    // being counted as fitting.
    if (cut) return;
    const double w = b < 0 ? cells_[size_t(a)].width : std::max(cells_[size_t(a)].width, cells_[size_t(b)].width);
    if (whole + w <= room)
      whole += w;
    else
      cut = true;
  });
  // With room for 300 and columns of 80, three fit whole (240) and 300 / 240 = 1.25 widens them to
  // 100 each, which fills the room. Columns of 160 would need 1.875, over the limit, and keep
  // their width.
  if (!cut || whole <= 0 || room <= whole) return 1;
  const double stretch = room / whole;
  return stretch <= kMaxEdgeStretch ? stretch : 1;
}

std::vector<double> HorizontalTableDataClass::leftWidths() const {
  std::vector<double> w;
  for (const auto& c : left_) w.push_back(c.width);
  return w;
}

std::vector<double> HorizontalTableDataClass::rightWidths() const {
  std::vector<double> w;
  for (const auto& c : right_) w.push_back(c.width);
  return w;
}

}  // namespace tiller
