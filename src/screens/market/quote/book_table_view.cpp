#include "screens/market/quote/book_table_view.h"

#include "ui/tables/horizontal_table_widget.h"

#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace tiller {

BookTableView::BookTableView(BookPanel panel, QWidget* parent) : QWidget(parent), panel_(std::move(panel)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  HorizontalTableWidget::Options o;
  o.radius = 0;
  table_ = new HorizontalTableWidget(std::move(o));
  l->addWidget(table_);
  setColumns();
  table_->setItemCount(panel_.rowCount);
  // The table reports rows only; the column decides what a double-click does.
  for (QTableView* side : {table_->leftView(), table_->rightView()}) side->viewport()->installEventFilter(this);
}

// The table's columns read the current panel, so a new record only repaints.
void BookTableView::setColumns() {
  std::vector<HorizontalTableCellData> cells;
  for (size_t i = 0; i < panel_.columns.size(); ++i) {
    const BookColumn& col = panel_.columns[i];
    auto cell = HorizontalTableCellData::column(col.title, col.width, [this, i](int row) {
      const auto& c = panel_.columns[i];
      return c.cell ? c.cell(row) : TableCell{};
    });
    cell = cell.alignedTo(col.alignment | Qt::AlignVCenter).withPadding(QMargins(6, 0, 6, 0));
    if (col.titleAlignment) cell = cell.titledTo(*col.titleAlignment);
    cells.push_back(col.frozen ? cell.asFrozen() : cell);
  }
  table_->setDataCells(std::move(cells));
}

void BookTableView::setPanel(BookPanel panel) {
  auto titles = [](const BookPanel& p) {
    QStringList out;
    for (const BookColumn& c : p.columns) out << c.title;
    return out;
  };
  const bool sameColumns = titles(panel) == titles(panel_);
  panel_ = std::move(panel);
  if (!sameColumns) setColumns();
  if (table_->itemCount() != panel_.rowCount)
    table_->setItemCount(panel_.rowCount);
  else
    table_->refresh();
}

bool BookTableView::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::MouseButtonDblClick) return QWidget::eventFilter(o, e);
  auto* me = static_cast<QMouseEvent*>(e);
  for (QTableView* side : {table_->leftView(), table_->rightView()}) {
    if (o != side->viewport() || me->button() != Qt::LeftButton) continue;
    const QModelIndex index = side->indexAt(me->position().toPoint());
    if (index.isValid()) doubleTap(index.row(), table_->layoutCell(index.column()).first);
  }
  return QWidget::eventFilter(o, e);
}

void BookTableView::doubleTap(int row, int column) const {
  if (row < 0 || row >= panel_.rowCount || column < 0 || size_t(column) >= panel_.columns.size()) return;
  const auto& col = panel_.columns[size_t(column)];
  if (col.onDoubleTap) col.onDoubleTap(row);
}

}  // namespace tiller
