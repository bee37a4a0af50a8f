/*
 * Keeps the cells of a book panel and compares them with those of the next panel, so that the
 * table is asked to repaint only what differs. A panel arrives at once through setPanel(), or is
 * pulled from a source: markStale() merely sets a flag, and fresh() calls the source before a
 * repaint or when panel() is read. Both ways end in apply(), which chooses between new columns, a
 * full refresh and single cells. Double-clicks are caught on the table's two viewports and handed
 * to the panel's column.
 */
#include "screens/market/quote/book_table_view.h"

#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The titles stand for the identity of the columns in apply(): a panel with the same titles keeps
// the table columns already built, with their widths, alignments and frozen state.
QStringList titles(const BookPanel& p) {
  QStringList out;
  for (const BookColumn& c : p.columns) out << c.title;
  return out;
}

// Whether two cells paint alike (a cell drawn by a painter never does).
bool looksAlike(const TableCell& a, const TableCell& b) {
  // A field of TableCell that affects its look must be compared here, or a change in that field
  // alone would not be repainted.
  return !a.painter && !b.painter && a.text == b.text && a.color == b.color && a.size == b.size &&
         a.weight == b.weight && a.alignment == b.alignment && a.shrinkToFit == b.shrinkToFit &&
         a.elide == b.elide && a.trailing == b.trailing && a.badge == b.badge && a.toolTip == b.toolTip &&
         a.boxedToolTip == b.boxedToolTip;
}

}  // namespace

BookTableView::BookTableView(BookPanel panel, QWidget* parent) : QWidget(parent), panel_(std::move(panel)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  HorizontalTableWidget::Options o;
  o.radius = 0;
  o.repaintIntervalMs = kRepaintIntervalMs;
  table_ = new HorizontalTableWidget(std::move(o));
  l->addWidget(table_);
  // The cells come before the columns and the row count, because the column callbacks read cells_
  // and return blanks for whatever is not in it.
  cells_ = makeCells();
  setColumns();
  table_->setItemCount(panel_.rowCount);
  table_->setBeforeRepaint([this] {
    if (stale_) fresh();
  });
  // The cells carry the theme's colours: all of them again.
  themeSub_ = AppTheme::onChanged([this] {
    // fresh() returns at once when no record is pending, so the cells are made again here in
    // either case.
    fresh();
    cells_ = makeCells();
    table_->refresh();
  });
  // The table reports rows only; the column decides what a double-click does.
  for (QTableView* side : {table_->leftView(), table_->rightView()}) side->viewport()->installEventFilter(this);
}

// The table's columns paint the cells shown, so a new record only repaints.
void BookTableView::setColumns() {
  std::vector<HorizontalTableCellData> cells;
  for (size_t i = 0; i < panel_.columns.size(); ++i) {
    const BookColumn& col = panel_.columns[i];
    // The callback captures the column's number, not the column, so it stays valid when apply()
    // replaces panel_.
    auto cell = HorizontalTableCellData::column(col.title, col.width, [this, i](int row) { return shownCell(i, row); });
    cell = cell.alignedTo(col.alignment | Qt::AlignVCenter).withPadding(QMargins(6, 0, 6, 0));
    if (col.titleAlignment) cell = cell.titledTo(*col.titleAlignment);
    cells.push_back(col.frozen ? cell.asFrozen() : cell);
  }
  table_->setDataCells(std::move(cells));
}

std::vector<TableCell> BookTableView::makeCells() const {
  std::vector<TableCell> out;
  // A negative row count is taken as zero; cast to size_t directly it would ask for an enormous
  // reserve.
  out.reserve(panel_.columns.size() * size_t(std::max(0, panel_.rowCount)));
  for (const BookColumn& col : panel_.columns)
    for (int row = 0; row < panel_.rowCount; ++row) out.push_back(col.cell ? col.cell(row) : TableCell{});
  // A column without a cell function still adds a blank per row, which keeps the positions of the
  // columns after it right.
  return out;
}

TableCell BookTableView::shownCell(size_t column, int row) const {
  // Cells lie column by column. With 10 rows, column 2 and row 3 are at 2 * 10 + 3 = 23; apply()
  // turns 23 back into row 23 % 10 = 3 and column 23 / 10 = 2.
  const size_t k = column * size_t(std::max(0, panel_.rowCount)) + size_t(row);
  return row >= 0 && row < panel_.rowCount && k < cells_.size() ? cells_[k] : TableCell{};
}

// Drops any source, so a later markStale() does nothing until setSource() is called again.
void BookTableView::setPanel(BookPanel panel) {
  source_ = nullptr;
  stale_ = false;
  apply(std::move(panel));
}

void BookTableView::setSource(std::function<BookPanel()> make) {
  source_ = std::move(make);
  stale_ = false;
  if (source_) apply(source_());
}

void BookTableView::markStale() {
  if (!source_) return;
  stale_ = true;
  table_->markStale();
}

// Reading the panel pulls a pending record first, so this may rebuild the cells although it is
// const.
const BookPanel& BookTableView::panel() const {
  fresh();
  return panel_;
}

void BookTableView::fresh() const {
  if (!stale_) return;
  auto* self = const_cast<BookTableView*>(this);
  // The flag falls before the source runs, so a call to panel() from inside the source returns
  // instead of recursing. stale_ is only ever set while a source exists, hence no null check.
  self->stale_ = false;
  ++self->rebuilds_;
  self->apply(source_());
}

void BookTableView::apply(BookPanel panel) {
  const bool sameColumns = titles(panel) == titles(panel_);
  const bool sameRows = panel.rowCount == panel_.rowCount;
  panel_ = std::move(panel);
  std::vector<TableCell> cells = makeCells();
  if (!sameColumns || !sameRows || cells.size() != cells_.size()) {
    cells_ = std::move(cells);
    if (!sameColumns) setColumns();
    if (table_->itemCount() != panel_.rowCount)
      table_->setItemCount(panel_.rowCount);
    else
      table_->refresh();
    return;
  }
  // Only what changed is repainted: a live book moves a few levels at a time.
  const int rows = panel_.rowCount;
  // With zero rows there are no cells, so the loop does not run and nothing is divided by zero.
  for (size_t k = 0; k < cells.size(); ++k)
    if (!looksAlike(cells[k], cells_[k])) table_->refreshCell(int(k) % rows, int(k) / rows);
  cells_ = std::move(cells);
}

void BookTableView::setBackdrop(std::function<QColor()> colour) {
  backdrop_ = std::move(colour);
  table_->setBase(backdrop_);
  // The attribute tells Qt not to prepare the background before painting, so eventFilter() has to
  // fill the places that no cell covers.
  for (QTableView* side : {table_->leftView(), table_->rightView()})
    side->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, bool(backdrop_));
}

bool BookTableView::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Paint && backdrop_) {
    // Only where no cell paints itself opaque: below the rows, past the columns, a marked row.
    for (QTableView* side : {table_->leftView(), table_->rightView()}) {
      if (o != side->viewport()) continue;
      const QRegion bare = static_cast<QPaintEvent*>(e)->region() - table_->opaqueCells(side);
      if (bare.isEmpty()) break;
      QPainter p(side->viewport());
      const QColor colour = backdrop_();
      for (const QRect& r : bare) p.fillRect(r, colour);
    }
  }
  // A paint event is passed on after the fill, so the table draws over the backdrop.
  if (e->type() != QEvent::MouseButtonDblClick) return QWidget::eventFilter(o, e);
  auto* me = static_cast<QMouseEvent*>(e);
  for (QTableView* side : {table_->leftView(), table_->rightView()}) {
    if (o != side->viewport() || me->button() != Qt::LeftButton) continue;
    const QModelIndex index = side->indexAt(me->position().toPoint());
    // Each view numbers its own columns; layoutCell() turns that number into the one doubleTap()
    // uses for the panel.
    if (index.isValid()) doubleTap(index.row(), table_->layoutCell(index.column()).first);
  }
  return QWidget::eventFilter(o, e);
}

void BookTableView::doubleTap(int row, int column) const {
  // panel() takes in a pending record first, so the range check and the callback both use the
  // latest columns.
  const BookPanel& p = panel();
  if (row < 0 || row >= p.rowCount || column < 0 || size_t(column) >= p.columns.size()) return;
  const auto& col = p.columns[size_t(column)];
  if (col.onDoubleTap) col.onDoubleTap(row);
}

}  // namespace tiller
