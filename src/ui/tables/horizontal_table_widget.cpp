/*
 * Shows one table as two views side by side over one model, a frozen side and a scrolling side,
 * with footers and overlay scroll bars. The model carries only the numbers of rows and columns;
 * painting, clicks and tooltips fetch their content from the owner, which calls the column
 * builders on demand. Model columns run through the left cells first and then the right ones, and
 * each view hides the other side's columns. Changes of columns, footer or size go through
 * relayout, which brings model, sections, footers and bars into step. Changes of values only ask
 * the throttle for a repaint.
 */
#include "ui/tables/horizontal_table_widget.h"

#include "ui/tables/table_paint.h"
#include "ui/theme/global_style.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tiller {

namespace {

// Thickness of both bars and of the strip that opens under the views for the horizontal one.
constexpr int kOverlayBar = 4;
constexpr double kLine = 0.5;

// The 0.5-pixel rule of every cell, in the border role (grey without the colour roles).
QColor ruleColor() {
  const Theme& t = GlobalStyle::theme();
  return t.extension<ThemeColors>() ? GlobalStyle::themeColors().border : QColor(Qt::gray);
}

// The 0.5-pixel rule of every cell, in the border role.
void paintRule(QPainter& p, const QRect& r) { table_paint::hairFrame(p, r, ruleColor(), kLine); }

// Integer edges of scaled widths, so the sides end where their widths add up to.
std::vector<int> roundedWidths(const std::vector<HorizontalLayoutCell>& cells) {
  // Rounds the running sum, not each width, so errors do not pile up. Three widths of 33.4 have
  // edges at 33, 67 and 100 and come out as 33, 34 and 33; rounded one by one they would end at
  // 99.
  std::vector<int> out;
  double sum = 0;
  int placed = 0;
  for (const auto& c : cells) {
    sum += c.width;
    const int edge = int(std::lround(sum));
    out.push_back(edge - placed);
    placed = edge;
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------------ model

class HorizontalTableModel : public QAbstractTableModel {
 public:
  explicit HorizontalTableModel(QObject* parent) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  // Empty for every role: the delegate takes the content from the owner, so nothing a view asks of
  // the model can show.
  QVariant data(const QModelIndex&, int) const override { return {}; }

  void setShape(int rows, int columns) {
    // Another column count resets the views, which drops their section state; relayout therefore
    // sets hidden columns and widths after this call. With the same columns, rows are only added
    // or removed at the end, so the views keep their state.
    if (columns != columns_) {
      beginResetModel();
      rows_ = rows;
      columns_ = columns;
      endResetModel();
      return;
    }
    if (rows > rows_) {
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else if (rows < rows_) {
      // The range is inclusive and named before rows_ changes, as the model protocol requires:
      // going from 10 rows to 7 removes rows 7 to 9. An equal count signals nothing.
      beginRemoveRows({}, rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
  }

 private:
  int rows_ = 0, columns_ = 0;
};

// ------------------------------------------------------------------ painting one cell

namespace {

void paintContent(QPainter& p, const QRect& box, const HorizontalTableCellData& column, const TableCell& cell) {
  const QMargins pad = column.cellPadding();
  table_paint::cell(p, box.marginsRemoved(pad), cell, column.cellAlignment());
}

}  // namespace

// Draws a body cell entirely by hand, both for the view's own paint loop and through the usual
// delegate entry. The column it is given is a model column, which the owner translates into one or
// two data columns.
class HorizontalDelegate : public QStyledItemDelegate {
 public:
  explicit HorizontalDelegate(HorizontalTableWidget* owner) : QStyledItemDelegate(owner), owner_(owner) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    paintCell(*p, option.rect, index.row(), index.column());
  }

  // The cell of the model's row and column in r.
  void paintCell(QPainter& painter, const QRect& r, int row, int column) const {
    // The owner lowers its item count before the model drops the rows, so a view may still know a
    // row that the builders must no longer be asked for.
    if (row < 0 || row >= owner_->itemCount()) return;
    QPainter* p = &painter;
    const bool marked = owner_->isMarked(row);
    // On a known base the cell is painted opaque, its blends worked out once.
    const bool opaque = !marked && owner_->base();
    // The active marker goes with model column 0 only, the leftmost cell of the whole table, so it
    // appears once per row and not again where the scrolling side starts.
    if (marked)
      table_paint::currentRow(*p, r, owner_->rowBackground(row), GlobalStyle::gridStyle().activeMarker, column == 0);
    else if (opaque)
      table_paint::opaqueCell(*p, r, owner_->base()(), owner_->rowBackground(row), ruleColor(), kLine);
    else
      p->fillRect(r, owner_->rowBackground(row));
    const HorizontalLayoutCell& lc = owner_->layoutCell(column);
    const auto& cells = owner_->options().dataCells;
    if (lc.isPair()) {
      // QRect's bottom() is the last row of pixels inside, hence the + 1 below. A height of 48
      // gives two halves of 24, the lower one starting 24 pixels down; an odd pixel would go to
      // the lower half.
      const QRect top(r.left(), r.top(), r.width(), r.height() / 2);
      const QRect bottom(r.left(), top.bottom() + 1, r.width(), r.height() - top.height());
      paintContent(*p, top, cells[size_t(lc.first)], owner_->cellAt(row, column, false));
      paintContent(*p, bottom, cells[size_t(lc.second)], owner_->cellAt(row, column, true));
    } else {
      paintContent(*p, r, cells[size_t(lc.first)], owner_->cellAt(row, column, false));
    }
    if (!opaque) paintRule(*p, r);  // the opaque fill holds the rule
  }

 private:
  HorizontalTableWidget* owner_;
};

// The title row of one side.
class HorizontalHeader : public QHeaderView {
 public:
  explicit HorizontalHeader(HorizontalTableWidget* owner) : QHeaderView(Qt::Horizontal), owner_(owner) {
    // Sections change width only through relayout. The minimum of 1 keeps the style's own minimum
    // from widening a narrow column, which would put the header and body out of line with the
    // footer.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
  }
  QSize sizeHint() const override { return QSize(QHeaderView::sizeHint().width(), owner_->rowHeight()); }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    if (logical < 0 || logical >= owner_->cellCount()) return;
    const HorizontalLayoutCell& lc = owner_->layoutCell(logical);
    const auto& cells = owner_->options().dataCells;
    // The sections share one painter, so the font and pen set here must not leak into the next
    // section.
    p->save();
    const Theme& t = GlobalStyle::theme();
    if (t.extension<ThemeColors>()) p->fillRect(rect, withOpacity(GlobalStyle::themeColors().header, 50));
    const TextStyle style = t.displayMedium.withSize(12);
    p->setFont(style.font());
    p->setPen(style.colorOr(GlobalStyle::themeColors().textPrimary));
    // Centred unless the column asks for its title elsewhere; a title lined
    // up with its cells keeps within their padding.
    auto title = [&](const QRect& box, const HorizontalTableCellData& cell) {
      // Only a title with its own alignment takes the column's padding; the others get 4 pixels at
      // each side, which leaves more room before the text is elided.
      const QMargins pad = cell.titleAlignment ? cell.cellPadding() : QMargins(4, 0, 4, 0);
      const QRect inner = box.adjusted(pad.left(), 0, -pad.right(), 0);
      p->drawText(inner, int(cell.headerAlignment()),
                  QFontMetrics(p->font()).elidedText(cell.title, Qt::ElideRight, inner.width()));
    };
    if (lc.isPair()) {
      const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
      title(top, cells[size_t(lc.first)]);
      title(QRect(rect.left(), top.bottom() + 1, rect.width(), rect.height() - top.height()), cells[size_t(lc.second)]);
    } else {
      title(rect, cells[size_t(lc.first)]);
    }
    p->restore();
    paintRule(*p, rect);
  }
  // The header does not react to the mouse: the empty handlers keep presses and drags from the
  // base class.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}

 private:
  HorizontalTableWidget* owner_;
};

// ------------------------------------------------------------------ one side

class HorizontalTableView : public QTableView {
 public:
  // The delegate is a child of the table, not of this view, because setItemDelegate takes no
  // ownership. Both views are handed the same model and differ only in the columns relayout hides.
  HorizontalTableView(HorizontalTableWidget* owner, HorizontalTableModel* model)
      : owner_(owner), delegate_(new HorizontalDelegate(owner)) {
    setHorizontalHeader(new HorizontalHeader(owner));
    setModel(model);
    setItemDelegate(delegate_);
    table_paint::paintedView(*this);
    setFocusPolicy(Qt::NoFocus);
    // The view's own bars are never shown but still hold range and value; the table's overlay bars
    // are linked to them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  void applyRowHeight(int h) {
    verticalHeader()->setDefaultSectionSize(h);
    horizontalHeader()->setFixedHeight(h);
  }

 protected:
  // Values are painted at the table's pace, not at every change.
  void dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) override { owner_->refresh(); }

  // The cells under the paint, each once, straight to the delegate: the
  // table view's own walk makes a style option and a row panel for each cell
  // a live table repaints, and here they draw nothing (no grid, selection,
  // focus or alternate rows).
  void paintEvent(QPaintEvent* e) override {
    const int rows = model()->rowCount(), columns = model()->columnCount();
    if (rows == 0 || columns == 0) return;
    QPainter p(viewport());
    // One flag per cell, since a region may hold several rectangles that cross the same cell. A
    // translucent background painted twice would come out stronger than its neighbours.
    std::vector<bool> drawn(size_t(rows) * size_t(columns));
    for (const QRect& dirty : e->region()) {
      // rowAt gives -1 below the last row. A rectangle that starts there touches no cell, while
      // one that merely ends there runs to the last row.
      const int top = rowAt(dirty.top());
      if (top < 0) continue;
      int bottom = rowAt(dirty.bottom());
      if (bottom < 0) bottom = rows - 1;
      // Row by row, as the view does.
      for (int row = top; row <= bottom; ++row)
        for (int column = 0; column < columns; ++column) {
          if (isColumnHidden(column)) continue;
          const int x = columnViewportPosition(column), w = columnWidth(column);
          // right() is inside the rectangle while x + w is one past the column, hence > on one
          // side and <= on the other. A column at 100 of width 50 covers 100 to 149 and is skipped
          // for a rectangle starting at 150.
          if (x > dirty.right() || x + w <= dirty.left()) continue;
          const size_t bit = size_t(row) * size_t(columns) + size_t(column);
          if (drawn[bit]) continue;
          drawn[bit] = true;
          delegate_->paintCell(p, QRect(x, rowViewportPosition(row), w, rowHeight(row)), row, column);
        }
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid() || e->button() != Qt::LeftButton) return;
    const QRect r = visualRect(index);
    // The same split as in painting: in a pair 48 high, a press 24 pixels or more below the top
    // belongs to the lower column.
    const bool lower = owner_->layoutCell(index.column()).isPair() && e->position().y() >= r.top() + r.height() / 2;
    // The cell is fetched before the row handler runs. That handler may change rows or columns,
    // and the press must still go to the cell that was under the pointer; after it only the local
    // cell and the event are used.
    const TableCell cell = owner_->cellAt(index.row(), index.column(), lower);
    if (owner_->onRowTap_) owner_->onRowTap_(index.row());
    if (cell.onPress) cell.onPress(e->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  // Qt sends the second press of a double click here instead of to mousePressEvent, so a double
  // click runs the row tap once, for its first press, and then this handler.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && e->button() == Qt::LeftButton && owner_->onRowDoubleTap_) owner_->onRowDoubleTap_(index.row());
  }
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
  void keyboardSearch(const QString&) override {}

  bool viewportEvent(QEvent* e) override {
    // Runs ahead of the base class and consumes nothing, so the scroller sees a touch press and
    // the row handlers get it too.
    flickByTouch(e);
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const QModelIndex index = indexAt(help->pos());
      if (index.isValid()) {
        const QRect r = visualRect(index);
        const bool lower = owner_->layoutCell(index.column()).isPair() && help->pos().y() >= r.top() + r.height() / 2;
        owner_->cellAt(index.row(), index.column(), lower).showToolTip(help->globalPos(), viewport());
      }
      // Answered even over an empty area: the base class would look for a tooltip in the model,
      // which has none.
      return true;
    }
    return QTableView::viewportEvent(e);
  }

 private:
  // A finger drags the rows and flings them on. The scroller is fed from the
  // mouse events Qt makes of touches, so a tap still reaches the row: a
  // grabbed flick gesture would leave its recognizer behind with every table.
  // The scroller belongs to the viewport and goes with it.
  void flickByTouch(QEvent* e) {
    QScroller::Input input;
    switch (e->type()) {
      case QEvent::MouseButtonPress: input = QScroller::InputPress; break;
      case QEvent::MouseMove: input = QScroller::InputMove; break;
      case QEvent::MouseButtonRelease: input = QScroller::InputRelease; break;
      default: return;
    }
    // Only the three mouse types get past the switch, which is what makes this cast valid. Events
    // of a real mouse stop at the device check, so dragging with a mouse does not scroll.
    const auto* m = static_cast<QMouseEvent*>(e);
    if (m->device()->type() != QInputDevice::DeviceType::TouchScreen) return;
    QScroller::scroller(viewport())->handleInput(input, m->position(), qint64(m->timestamp()));
  }

  HorizontalTableWidget* owner_;
  HorizontalDelegate* delegate_;
};

// ------------------------------------------------------------------ footer

class HorizontalFooter : public QWidget {
 public:
  // Created without a parent; the grid layout gives it one when the footer is added. The flag
  // decides which part of the table's cells the widths stand for.
  HorizontalFooter(HorizontalTableWidget* owner, bool left) : owner_(owner), left_(left) {}
  // Takes the same whole-pixel widths as the view's sections, so the footer cells stand exactly
  // under their columns.
  void setWidths(std::vector<int> widths) {
    widths_ = std::move(widths);
    update();
  }
  void setOffset(int x) {
    offset_ = x;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& cells = owner_->options().dataCells;
    // widths_ counts from the start of this side, while layoutCell wants a model column, and there
    // the scrolling cells come after the frozen ones.
    const int base = left_ ? 0 : owner_->leftCellCount();
    const bool roles = GlobalStyle::theme().extension<ThemeColors>() != nullptr;
    // Scrolled by 50 with widths 80 and 100, the first cell starts at -50 and the second at 30. x
    // moves on before the visibility check, so skipped cells still take their place.
    int x = -offset_;
    for (size_t i = 0; i < widths_.size(); ++i) {
      const QRect r(x, 0, widths_[i], height());
      x += widths_[i];
      if (r.right() < 0 || r.left() > width()) continue;
      if (roles) p.fillRect(r, GlobalStyle::themeColors().panel);
      const HorizontalLayoutCell& lc = owner_->layoutCell(base + int(i));
      auto footerOf = [&](int column, const QRect& box) {
        const auto& c = cells[size_t(column)];
        if (!c.footer) return;
        // Asked anew at each paint, so a plain update() is enough to show a new total. Footer
        // content stands at the right whatever alignment the column has.
        TableCell cell = c.footer();
        table_paint::cell(p, box.marginsRemoved(c.cellPadding()), cell, Qt::AlignRight | Qt::AlignVCenter);
      };
      if (lc.isPair()) {
        const QRect top(r.left(), 0, r.width(), r.height() / 2);
        footerOf(lc.first, top);
        footerOf(lc.second, QRect(r.left(), top.bottom() + 1, r.width(), r.height() - top.height()));
      } else {
        footerOf(lc.first, r);
      }
      paintRule(p, r);
    }
  }

 private:
  HorizontalTableWidget* owner_;
  bool left_;
  std::vector<int> widths_;
  int offset_ = 0;
};

// ------------------------------------------------------------------ the table

HorizontalTableWidget::HorizontalTableWidget(Options options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)), throttle_(new RepaintThrottle(this, o_.repaintIntervalMs)) {
  setObjectName(QStringLiteral("horizontalTable"));
  model_ = new HorizontalTableModel(this);
  body_ = new QWidget(this);
  // Both views need the model, so it is created before them. They land in body_ through the grid,
  // which lets the destructor take them down together with it.
  leftView_ = new HorizontalTableView(this, model_);
  leftView_->setObjectName(QStringLiteral("frozenSide"));
  rightView_ = new HorizontalTableView(this, model_);
  rightView_->setObjectName(QStringLiteral("scrollingSide"));
  leftFooter_ = new HorizontalFooter(this, true);
  rightFooter_ = new HorizontalFooter(this, false);
  customRightClip_ = new QWidget;
  auto* grid = new QGridLayout(body_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(leftView_, 0, 0);
  grid->addWidget(rightView_, 0, 1);
  // The strip the horizontal bar stands on while the right side scrolls, so it covers no row.
  barStrip_ = new QWidget;
  barStrip_->setFixedHeight(0);
  // The strip spans both columns so that the two views keep the same height. With unequal
  // viewports their vertical ranges would differ and the linked bars could not hold the rows
  // level.
  grid->addWidget(barStrip_, 1, 0, 1, 2);
  grid->addWidget(leftFooter_, 2, 0);
  grid->addWidget(rightFooter_, 2, 1);
  grid->addWidget(customRightClip_, 3, 1);
  // The left side has a fixed width from relayout; the scrolling side takes all the rest.
  grid->setColumnStretch(1, 1);
  throttle_->addTarget(leftView_->viewport());
  throttle_->addTarget(rightView_->viewport());

  // One vertical bar for both sides, one horizontal bar for the scrolling side, both over the content.
  vbar_ = new QScrollBar(Qt::Vertical, this);
  vbar_->setObjectName(QStringLiteral("sharedVerticalBar"));
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setObjectName(QStringLiteral("horizontalBar"));
  QScrollBar* rv = rightView_->verticalScrollBar();
  QScrollBar* lv = leftView_->verticalScrollBar();
  QScrollBar* rh = rightView_->horizontalScrollBar();
  // Copies range and page step, on which the handle's size depends, and shows the overlay bar only
  // when there is something to scroll. Values are linked separately below.
  auto mirror = [](QScrollBar* from, QScrollBar* to) {
    connect(from, &QScrollBar::rangeChanged, to, [from, to](int min, int max) {
      to->setRange(min, max);
      to->setPageStep(from->pageStep());
      to->setVisible(max > min);
    });
  };
  mirror(rv, vbar_);
  mirror(rh, hbar_);
  // The strip adds to the table's height, so a table fitted to its rows must be measured again
  // when the strip opens or closes.
  connect(rh, &QScrollBar::rangeChanged, this, [this](int min, int max) {
    barStrip_->setFixedHeight(max > min ? kOverlayBar : 0);
    fitToRows();
  });
  // The links run both ways, so either view or the bar may start a scroll. They do not circle
  // forever, because setValue emits nothing when the value stays the same.
  connect(vbar_, &QScrollBar::valueChanged, rv, &QScrollBar::setValue);
  connect(rv, &QScrollBar::valueChanged, vbar_, &QScrollBar::setValue);
  connect(rv, &QScrollBar::valueChanged, lv, &QScrollBar::setValue);
  connect(lv, &QScrollBar::valueChanged, rv, &QScrollBar::setValue);
  connect(hbar_, &QScrollBar::valueChanged, rh, &QScrollBar::setValue);
  connect(rh, &QScrollBar::valueChanged, hbar_, &QScrollBar::setValue);
  // The footers are not part of the view and have to be moved by hand: the default one shifts its
  // painting, a custom one is moved inside its clip.
  connect(rh, &QScrollBar::valueChanged, this, [this](int x) {
    rightFooter_->setOffset(x);
    if (customRight_) customRight_->move(-x, 0);
  });
  // Needed at the start, since rangeChanged stays silent while a range remains 0 to 0 and the bars
  // would otherwise appear along with the table.
  vbar_->hide();
  hbar_->hide();
  leftView_->viewport()->installEventFilter(this);
  rightView_->viewport()->installEventFilter(this);

  auto restyle = [this] {
    const QString css = table_paint::scrollBarStyle(GlobalStyle::theme().scrollBar.thumb, kOverlayBar);
    setOwnStyleSheet(vbar_, css);
    setOwnStyleSheet(hbar_, css);
  };
  restyle();
  // The bars get a new style sheet; the rest reads the theme while painting and only needs a
  // repaint. The headers paint on viewports of their own, so these are named as well.
  themeSub_ = AppTheme::onChanged([this, restyle] {
    restyle();
    for (QWidget* w : std::initializer_list<QWidget*>{leftView_->viewport(), rightView_->viewport(),
                                                      leftView_->horizontalHeader()->viewport(),
                                                      rightView_->horizontalHeader()->viewport(), leftFooter_,
                                                      rightFooter_, this})
      w->update();
  });
  if (o_.tableHeight) setFixedHeight(int(std::lround(*o_.tableHeight)));
  // Comes last because it uses the views, footers, bars and strip created above. With fitHeight
  // on, the height it sets replaces the fixed one from the line before.
  relayout();
}

HorizontalTableWidget::~HorizontalTableWidget() {
  // Both sides, their headers and the footers go while this widget is still
  // whole: hidden as they are torn down, the headers ask it for the row height.
  leftView_->viewport()->removeEventFilter(this);
  // Without this, a resize during the teardown would reach placeOverlays, which works on body_ and
  // the right view while they are being destroyed.
  rightView_->viewport()->removeEventFilter(this);
  delete body_;
  body_ = nullptr;
}

QTableView* HorizontalTableWidget::leftView() const { return leftView_; }
QTableView* HorizontalTableWidget::rightView() const { return rightView_; }
QWidget* HorizontalTableWidget::footerLeft() const { return customLeft_ ? customLeft_ : leftFooter_; }
QWidget* HorizontalTableWidget::footerRight() const { return customRight_ ? customRight_ : rightFooter_; }
int HorizontalTableWidget::repaints() const { return throttle_->repaints(); }

// The result refers to o_.dataCells without copying it, so it is for use at once and not across a
// change of columns. It is given the full width of the widget: at 603 stretched columns add up to
// 600, which fits the body, 601 wide inside its one-pixel margins.
HorizontalTableDataClass HorizontalTableWidget::layout() const {
  return HorizontalTableDataClass(o_.dataCells, o_.pairedRows, width(), o_.wholeColumns);
}

int HorizontalTableWidget::rowHeight() const {
  return int(o_.pairedRows ? 2 * HorizontalTableDataClass::kRowHeight : HorizontalTableDataClass::kRowHeight);
}

const HorizontalLayoutCell& HorizontalTableWidget::layoutCell(int modelColumn) const {
  // With two frozen cells, model column 3 is right_[1]. The caller must pass a column below
  // cellCount(), as the right side is indexed without a check.
  return modelColumn < int(left_.size()) ? left_[size_t(modelColumn)] : right_[size_t(modelColumn) - left_.size()];
}

TableCell HorizontalTableWidget::cellAt(int row, int modelColumn, bool lower) const {
  // An out-of-range row or column yields an empty cell, so the builders see valid rows only. For a
  // single column the lower flag makes no difference.
  if (row < 0 || row >= o_.itemCount || modelColumn < 0 || modelColumn >= int(left_.size() + right_.size())) return {};
  const HorizontalLayoutCell& lc = layoutCell(modelColumn);
  const int column = lower && lc.isPair() ? lc.second : lc.first;
  const auto& builder = o_.dataCells[size_t(column)].cellBuilder;
  return builder ? builder(row) : TableCell{};
}

QColor HorizontalTableWidget::rowBackground(int row) const {
  // A colour of the row's own wins over the selection, the selection wins over the stripes, and an
  // empty answer from rowColor_ falls through to these.
  if (rowColor_)
    if (auto c = rowColor_(row)) return *c;
  const ThemeColors c = GlobalStyle::themeColors();
  if (row == selectedRow_) return GlobalStyle::gridStyle().activeRow;
  return row % 2 == 0 ? withOpacity(c.header, 20) : withOpacity(c.surface, 20);
}

bool HorizontalTableWidget::isMarked(int row) const {
  if (row != selectedRow_) return false;
  // Goes with the order in rowBackground: a selected row that has its own colour is painted as an
  // ordinary row, without the active marker.
  return !rowColor_ || !rowColor_(row);
}

void HorizontalTableWidget::setDataCells(std::vector<HorizontalTableCellData> cells) {
  o_.dataCells = std::move(cells);
  relayout();
}

void HorizontalTableWidget::setItemCount(int count) {
  count = std::max(0, count);
  // A selection past the new end is cleared, not moved to the last row.
  if (selectedRow_ >= count) selectedRow_ = -1;
  // Set before the model changes, so that rows the views learn of are already within the range
  // cellAt accepts.
  o_.itemCount = count;
  model_->setShape(count, int(left_.size() + right_.size()));
  fitToRows();
  refresh();
}

void HorizontalTableWidget::setShowFooter(bool show) {
  o_.showFooter = show;
  relayout();
}

void HorizontalTableWidget::setCustomFooter(CustomFooter footer) {
  o_.customFooter = std::move(footer);
  relayout();
}

void HorizontalTableWidget::refresh() {
  // The views are repainted at the throttle's pace, the footers by ordinary updates.
  throttle_->request();
  leftFooter_->update();
  rightFooter_->update();
}

// The area, in the view's viewport coordinates, that paintCell fills without blending. It is empty
// while no base is known, and marked rows are left out because they are painted another way.
QRegion HorizontalTableWidget::opaqueCells(const QTableView* side) const {
  if (!base_ || !side || !side->model()) return {};
  // The extremes start crossed over, so a side with no visible column ends with left >= right and
  // gives an empty region. Hidden columns lie all at one end, so the visible ones form one
  // unbroken span.
  int left = INT_MAX, right = INT_MIN;
  for (int c = 0; c < side->model()->columnCount(); ++c) {
    if (side->isColumnHidden(c)) continue;
    left = std::min(left, side->columnViewportPosition(c));
    right = std::max(right, side->columnViewportPosition(c) + side->columnWidth(c));
  }
  QRegion out;
  if (left >= right) return out;
  for (int row = 0; row < o_.itemCount; ++row)
    if (!isMarked(row)) out += QRect(left, side->rowViewportPosition(row), right - left, side->rowHeight(row));
  return out;
}

void HorizontalTableWidget::refreshCell(int row, int dataCell) {
  if (row < 0 || row >= o_.itemCount) return;
  for (int column = 0; column < cellCount(); ++column) {
    const HorizontalLayoutCell& lc = layoutCell(column);
    // dataCell counts the columns as given, not as laid out, so the cell holding it is searched
    // for. Either half of a pair matches and the whole pair is repainted; a data column stands in
    // one cell only, hence the return after the first match.
    if (lc.first != dataCell && lc.second != dataCell) continue;
    // Where the view puts the cell, without asking it through a model index:
    // a live book repaints dozens of cells at a time.
    QTableView* view = column < leftCellCount() ? static_cast<QTableView*>(leftView_) : rightView_;
    const QRect r(view->columnViewportPosition(column), view->rowViewportPosition(row), view->columnWidth(column),
                  view->rowHeight(row));
    if (r.isValid()) throttle_->request(view->viewport(), r);
    return;
  }
}

void HorizontalTableWidget::setBeforeRepaint(std::function<void()> fn) { throttle_->setPrepare(std::move(fn)); }

void HorizontalTableWidget::markStale() { throttle_->prepareLater(); }

void HorizontalTableWidget::setSelectedRow(int row) {
  // Any row outside the table clears the selection.
  selectedRow_ = row >= 0 && row < o_.itemCount ? row : -1;
  refresh();
}

void HorizontalTableWidget::setRowColor(std::function<std::optional<QColor>(int)> fn) {
  rowColor_ = std::move(fn);
  refresh();
}

void HorizontalTableWidget::scrollToRow(int row) {
  if (row < 0 || row >= o_.itemCount) return;
  // Only the right view is scrolled, to the row's first scrolling cell; the left view follows
  // through the linked vertical bars.
  rightView_->scrollTo(model_->index(row, std::max(0, int(left_.size()))), QAbstractItemView::EnsureVisible);
}

void HorizontalTableWidget::relayout() {
  const HorizontalTableDataClass l = layout();
  // Stored before the model changes shape, because views and headers that react to the new shape
  // ask layoutCell about the new columns.
  left_ = l.leftCells();
  right_ = l.rightCells();
  const int leftCount = int(left_.size()), total = leftCount + int(right_.size());
  model_->setShape(o_.itemCount, total);
  const std::vector<int> lw = roundedWidths(left_), rw = roundedWidths(right_);
  int leftWidth = 0;
  for (int w : lw) leftWidth += w;
  for (int c = 0; c < total; ++c) {
    // Both views know all the columns, so each has to hide those of the other side. The right
    // view's widths are indexed from its own first column, hence c - leftCount.
    leftView_->setColumnHidden(c, c >= leftCount);
    rightView_->setColumnHidden(c, c < leftCount);
    if (c < leftCount)
      leftView_->horizontalHeader()->resizeSection(c, lw[size_t(c)]);
    else
      rightView_->horizontalHeader()->resizeSection(c, rw[size_t(c - leftCount)]);
  }
  const int h = rowHeight();
  leftView_->applyRowHeight(h);
  rightView_->applyRowHeight(h);
  leftView_->setVisible(leftCount > 0);
  leftView_->setFixedWidth(leftWidth);
  leftFooter_->setFixedWidth(leftWidth);
  leftFooter_->setWidths(lw);
  rightFooter_->setWidths(rw);
  const bool defaultFooter = o_.showFooter && !o_.customFooter;
  leftFooter_->setVisible(defaultFooter && leftCount > 0);
  rightFooter_->setVisible(defaultFooter);
  leftFooter_->setFixedHeight(h);
  rightFooter_->setFixedHeight(h);
  // Before fitToRows, which reads the height of the custom footer.
  rebuildCustomFooter(l);
  fitToRows();
  // Lays out the body now and not in a later event, since placeOverlays reads the right view's
  // geometry right after.
  body_->layout()->activate();
  placeOverlays();
  refresh();
}

// May lead back into relayout through resizeEvent when the height really changes; setting the same
// height again causes no further resize.
void HorizontalTableWidget::fitToRows() {
  if (!o_.fitHeight) return;
  const int h = rowHeight();
  int footer = 0;
  if (o_.showFooter && !o_.customFooter)
    footer = h;
  else if (o_.showFooter)
    footer = std::max(customRightClip_->height(), customLeft_ ? customLeft_->sizeHint().height() : 0);
  // The body sits one pixel inside the card's border on each side.
  setFixedHeight(2 + h * (1 + o_.itemCount) + footer + barStrip_->height());
}

void HorizontalTableWidget::rebuildCustomFooter(const HorizontalTableDataClass& l) {
  auto* grid = static_cast<QGridLayout*>(body_->layout());
  // The footers may hold the control whose click led here: they go once it is over.
  for (QWidget* old : {customLeft_, customRight_})
    if (old) {
      grid->removeWidget(old);
      old->hide();
      old->deleteLater();
    }
  // Cleared before the early return, so that footerLeft, footerRight and the scroll handler never
  // meet a footer that is on its way out.
  customLeft_ = customRight_ = nullptr;
  const bool custom = o_.showFooter && o_.customFooter;
  customRightClip_->setVisible(custom);
  if (!custom) return;
  // The builder gets the scaled widths unrounded, a pair counting as one width, and may leave
  // either side null.
  const auto made = o_.customFooter(l.leftWidths(), l.rightWidths());
  customLeft_ = made[0];
  customRight_ = made[1];
  // On screen at once, in place: a click already on its way to this point
  // finds the new footer, not the gap until the event loop turns.
  if (customLeft_) {
    grid->addWidget(customLeft_, 3, 0);
    customLeft_->show();
  }
  // The right footer scrolls with the right side: it moves inside a clipping box.
  if (customRight_) {
    customRight_->setParent(customRightClip_);
    const int w = int(std::lround(l.getRightWidth()));
    // At least as wide as the scrolling columns, and wider if its content asks for more. The clip
    // has no layout, so size and position are set here by hand.
    customRight_->resize(std::max(w, customRight_->sizeHint().width()), std::max(0, customRight_->sizeHint().height()));
    // If the side is already scrolled, no value change will follow to bring the new footer into
    // place.
    customRight_->move(-rightView_->horizontalScrollBar()->value(), 0);
    customRight_->show();
    customRightClip_->setFixedHeight(customRight_->height());
  } else {
    // With a left footer alone the empty clip takes its height, which fitToRows then counts.
    customRightClip_->setFixedHeight(customLeft_ ? std::max(0, customLeft_->sizeHint().height()) : 0);
  }
}

void HorizontalTableWidget::placeOverlays() {
  body_->setGeometry(rect().adjusted(1, 1, -1, -1));
  // The body keeps inside the card's rounded corners.
  if (o_.radius > 0) {
    QPainterPath path;
    // The body sits one pixel inside the card, so its corner radius is one less; the maximum keeps
    // a radius below 1 from turning negative.
    path.addRoundedRect(QRectF(body_->rect()), std::max(0.0, o_.radius - 1), std::max(0.0, o_.radius - 1));
    body_->setMask(QRegion(path.toFillPolygon().toPolygon()));
  } else {
    body_->clearMask();
  }
  // The view's geometry is relative to body_, while the bars are children of the table itself.
  const QRect rv = rightView_->geometry().translated(body_->pos());
  const int header = rowHeight();
  // right() is the last pixel inside, so a view ending at 399 puts the bar on 396 to 399. It
  // starts below the header, since only the rows scroll.
  vbar_->setGeometry(rv.right() - kOverlayBar + 1, rv.top() + header, kOverlayBar, rv.height() - header);
  // Just under the view, on the strip that opens for it, and shorter by one bar thickness at the
  // right end.
  hbar_->setGeometry(rv.left(), rv.bottom() + 1, rv.width() - kOverlayBar, kOverlayBar);
  vbar_->raise();
  hbar_->raise();
}

void HorizontalTableWidget::resizeEvent(QResizeEvent*) {
  // The body gets its new size first, so that the layout activated within relayout works with it;
  // the column widths themselves follow from width().
  body_->setGeometry(rect().adjusted(1, 1, -1, -1));
  relayout();
}

bool HorizontalTableWidget::eventFilter(QObject* watched, QEvent* event) {
  // The grid can resize the views without the table itself being resized, for example when the bar
  // strip opens, and the bars must follow. The event is only observed and goes on to the viewport.
  if (event->type() == QEvent::Resize && (watched == rightView_->viewport() || watched == leftView_->viewport()))
    placeOverlays();
  return QWidget::eventFilter(watched, event);
}

void HorizontalTableWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The card: transparent, its default border, the corner radius.
  BoxDecoration card{Qt::transparent, GlobalStyle::borderDefault(GlobalStyle::theme().divider), o_.radius};
  card.border.width = 1;
  card.paint(p, QRectF(rect()));
}

}  // namespace tiller
