#include "screens/market/quote/book_table_view.h"

#include "ui/theme/global_style.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

constexpr int kRowHeight = 26;
constexpr int kHeaderHeight = 30;
constexpr int kCellPadding = 6;

class BookModel : public QAbstractTableModel {
 public:
  const BookPanel* panel = nullptr;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !panel ? 0 : panel->rowCount; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !panel ? 0 : int(panel->columns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!panel || role != Qt::ToolTipRole) return {};
    const auto& col = panel->columns[size_t(index.column())];
    return col.cell ? col.cell(index.row()).toolTip : QString();
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (!panel || o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return panel->columns[size_t(section)].title;
  }
  void reset(const BookPanel* p) {
    beginResetModel();
    panel = p;
    endResetModel();
  }
  void refreshCells() {
    if (rowCount() && columnCount()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
};

// Paints the panel's cell description; no widget per cell.
class CellDelegate : public QStyledItemDelegate {
 public:
  const BookPanel* panel = nullptr;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!panel) return;
    const auto& col = panel->columns[size_t(index.column())];
    if (!col.cell) return;
    const ThemeColors c = GlobalStyle::themeColors();
    if (index.row() % 2) p->fillRect(option.rect, withOpacity(c.header, 35));
    col.cell(index.row()).paint(*p, option.rect.adjusted(kCellPadding, 0, -kCellPadding, 0));
  }
};

// Headers in the grid's header style, aligned like their columns.
class BookHeader : public QHeaderView {
 public:
  const BookPanel* panel = nullptr;
  BookHeader() : QHeaderView(Qt::Horizontal) {}

 protected:
  void paintSection(QPainter* p, const QRect& rect, int section) const override {
    if (!panel || section < 0 || size_t(section) >= panel->columns.size()) return;
    const ThemeColors c = GlobalStyle::themeColors();
    p->fillRect(rect, c.header);
    p->setPen(withOpacity(c.textPrimary, 65));
    p->setFont(TextStyle{std::nullopt, 11.5, 600}.font());
    const auto& col = panel->columns[size_t(section)];
    p->drawText(rect.adjusted(kCellPadding, 0, -kCellPadding, 0), col.headerAlignment | Qt::AlignVCenter, col.title);
  }
};

}  // namespace

struct BookTableView::Impl {
  BookModel model;
  CellDelegate delegate;
  BookHeader* header = nullptr;
  QTableView* view = nullptr;
};

BookTableView::BookTableView(BookPanel panel, QWidget* parent) : QWidget(parent), d_(new Impl) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  d_->view = new QTableView(this);
  d_->header = new BookHeader;
  d_->view->setHorizontalHeader(d_->header);
  d_->view->setModel(&d_->model);
  d_->view->setItemDelegate(&d_->delegate);
  d_->view->verticalHeader()->hide();
  d_->view->verticalHeader()->setDefaultSectionSize(kRowHeight);
  d_->header->setFixedHeight(kHeaderHeight);
  d_->header->setSectionResizeMode(QHeaderView::Fixed);
  d_->header->setMinimumSectionSize(10);
  d_->view->setShowGrid(false);
  d_->view->setFrameShape(QFrame::NoFrame);
  d_->view->setSelectionMode(QAbstractItemView::NoSelection);
  d_->view->setFocusPolicy(Qt::NoFocus);
  d_->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  d_->view->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
  d_->view->viewport()->installEventFilter(this);
  connect(d_->view, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { doubleTap(index.row(), index.column()); });
  l->addWidget(d_->view);
  setPanel(std::move(panel));
}

BookTableView::~BookTableView() {
  delete d_->view;  // before the model and the delegate it uses
  delete d_;
}

void BookTableView::setPanel(BookPanel panel) {
  const bool sameShape = panel.rowCount == panel_.rowCount && panel.columns.size() == panel_.columns.size();
  panel_ = std::move(panel);
  d_->delegate.panel = &panel_;
  d_->header->panel = &panel_;
  if (sameShape) {
    d_->model.panel = &panel_;
    d_->model.refreshCells();
  } else {
    d_->model.reset(&panel_);
    fitColumns();
  }
  d_->view->viewport()->update();
}

bool BookTableView::eventFilter(QObject* o, QEvent* e) {
  // The viewport's own width, once it has it (a scroll bar may take some).
  if (o == d_->view->viewport() && e->type() == QEvent::Resize) fitColumns();
  return QWidget::eventFilter(o, e);
}

// The base widths scaled up to fill the width.
void BookTableView::fitColumns() {
  double total = 0;
  for (const BookColumn& c : panel_.columns) total += c.width;
  const int avail = d_->view->viewport()->width();
  if (total <= 0 || avail <= 0) return;
  const double scale = std::max(1.0, avail / total);
  int used = 0;
  for (size_t i = 0; i < panel_.columns.size(); ++i) {
    const bool last = i + 1 == panel_.columns.size();
    const int w = last ? std::max(10, avail - used) : int(panel_.columns[i].width * scale);
    d_->header->resizeSection(int(i), w);
    used += w;
  }
}

void BookTableView::doubleTap(int row, int column) const {
  if (row < 0 || row >= panel_.rowCount || column < 0 || size_t(column) >= panel_.columns.size()) return;
  const auto& col = panel_.columns[size_t(column)];
  if (col.onDoubleTap) col.onDoubleTap(row);
}

}  // namespace tiller
