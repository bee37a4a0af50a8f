/*
 * Shows one GridState in a painted QTableView and turns clicks, menu choices and filter text into
 * calls on that state. The widget owns the state and builds the view on it, and the view builds
 * the header and the delegate; all of them hold plain pointers to the same state. Input changes
 * the state first, and the state's signals then make the header and the view lay out or repaint.
 * The style function and the state must exist before the view is built, and the view must be
 * deleted before either goes.
 */
#include "ui/tables/grid_table_widget.h"

#include "ui/tables/table_paint.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace tiller {

namespace {

// With the filter row open a section is taller than its title, so title content is laid out in
// this top strip and not centred over both rows.
QRectF titleRect(const QRect& section) { return QRectF(section.left(), section.top(), section.width(), GridTableWidget::kHeaderHeight); }

// The menu glyph (three dots) at the right end of a title.
QRectF menuGlyphRect(const QRect& section) {
  // QRect::right() is the last pixel inside the section. For a section from 0 to 99 the glyph
  // spans x 85 to 93 and y 8 to 24.
  const double s = GridTableWidget::kIconSize;
  return QRectF(section.right() - s - 6, section.top() + (GridTableWidget::kHeaderHeight - 2 * s) / 2.0, s, 2 * s);
}

// The base lies 1.5 from the centre and the tip 3 beyond it on the other side, so the arrow is 8
// wide and 4.5 high. Up subtracts from y because y grows downwards.
void paintSortArrow(QPainter& p, const QPointF& centre, bool up, const QColor& color) {
  const double w = 4, h = 3;
  QPolygonF tri;
  if (up)
    tri << QPointF(centre.x() - w, centre.y() + h / 2) << QPointF(centre.x() + w, centre.y() + h / 2)
        << QPointF(centre.x(), centre.y() - h);
  else
    tri << QPointF(centre.x() - w, centre.y() - h / 2) << QPointF(centre.x() + w, centre.y() - h / 2)
        << QPointF(centre.x(), centre.y() + h);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(tri);
}

}  // namespace

// ------------------------------------------------------------------ header

class GridHeader : public QHeaderView {
 public:
  GridHeader(GridTableWidget* owner, GridState* state)
      : QHeaderView(Qt::Horizontal), owner_(owner), state_(state) {
    // Widths come from GridView::scaleColumns alone. Fixed stops dragging by the user but still
    // lets resizeSection work.
    setSectionResizeMode(QHeaderView::Fixed);
    // mousePressEvent decides what a click on a title does, so Qt's own click handling stays off.
    setSectionsClickable(false);
    setHighlightSections(false);
    // resizeSection raises a width to the minimum section size, so the style's default could widen
    // narrow columns and upset the sum made in scaleColumns.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignCenter);
    connect(state_, &GridState::filtersChanged, this, [this] { syncFilterRow(); });
    connect(state_, &GridState::sortChanged, this, [this] { viewport()->update(); });
    // The filter fields are child widgets outside any layout, so they must be moved by hand
    // whenever a section changes.
    connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
  }

  // 32 with the filter row closed, 32 + 45 = 77 with it open.
  int barHeight() const {
    return GridTableWidget::kHeaderHeight + (state_->isFilterRowShown() ? GridTableWidget::kFilterRowHeight : 0);
  }
  // QTableView takes the height of its header from this hint, which is how opening the filter row
  // pushes the cells down.
  QSize sizeHint() const override { return QSize(QHeaderView::sizeHint().width(), barHeight()); }

  // Builds a new menu from the state as it is now. The menu deletes itself when closed, so a
  // caller must not keep the pointer beyond that.
  QMenu* makeMenu(int column) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const GridColumn& c = state_->column(column);
    QAction* hide = menu->addAction(QStringLiteral("Hide column"), [this, column] { state_->setColumnHidden(column, true); });
    // Hiding is offered only while more than one titled column is shown; blank columns don't
    // count. With one blank, one hidden and one shown column the count is 1 and the item is
    // disabled.
    int shown = 0;
    for (const GridColumn& col : state_->columns()) shown += !col.hidden && !col.blank;
    hide->setEnabled(shown > 1);
    QMenu* set = menu->addMenu(QStringLiteral("Set columns"));
    for (int i = 0; i < int(state_->columns().size()); ++i) {
      const GridColumn& col = state_->column(i);
      if (col.blank) continue;
      QAction* a = set->addAction(col.title);
      a->setCheckable(true);
      // Checked before the connection is made, so that setting the initial mark does not itself
      // call setColumnHidden.
      a->setChecked(!col.hidden);
      connect(a, &QAction::toggled, this, [this, i](bool on) { state_->setColumnHidden(i, !on); });
    }
    menu->addSeparator();
    // The row is shown before the field is looked up, since no field exists until syncFilterRow
    // has run with the row open. A null field just leaves the focus where it is.
    QAction* filter = menu->addAction(QStringLiteral("Set filter"), [this, column] {
      state_->setFilterRowShown(true);
      if (QLineEdit* e = editor(column)) e->setFocus();
    });
    filter->setEnabled(c.enableFilterMenuItem);
    // Acts on the whole grid, not on this column alone. It is also enabled when the row is open
    // without any filter, so it can close an empty row.
    QAction* reset = menu->addAction(QStringLiteral("Reset filter"), [this] {
      state_->resetFilters();
      state_->setFilterRowShown(false);
    });
    reset->setEnabled(state_->hasFilters() || state_->isFilterRowShown());
    return menu;
  }

  // Null for a column out of range, for one that takes no filter, and before the filter row was
  // first opened.
  QLineEdit* editor(int column) const {
    return column >= 0 && column < int(editors_.size()) ? editors_[size_t(column)] : nullptr;
  }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    if (logical < 0 || logical >= int(state_->columns().size())) return;
    const GridColumn& c = state_->column(logical);
    if (c.blank) return;
    const GridStyle s = owner_->style();
    const ThemeColors colors = GlobalStyle::themeColors();
    p->save();
    const QRectF title = titleRect(rect);
    p->fillRect(rect, withOpacity(colors.header, 50));
    // Titles are ruled on every side; the filter row below them too.
    p->setPen(QPen(s.cellBorder, 1));
    // QRect::right() is the last pixel, while QRectF::bottom() is the edge past it, hence +0.5
    // here and -0.5 on the next line. Both put the pen in the middle of the last pixel: 99.5 for a
    // section from 0 to 99, 31.5 for a title starting at 0.
    p->drawLine(QPointF(rect.right() + 0.5, rect.top()), QPointF(rect.right() + 0.5, rect.bottom() + 1));
    p->drawLine(QPointF(rect.left(), title.bottom() - 0.5), QPointF(rect.right() + 1, title.bottom() - 0.5));
    if (state_->isFilterRowShown())
      p->drawLine(QPointF(rect.left(), rect.bottom() + 0.5), QPointF(rect.right() + 1, rect.bottom() + 0.5));

    const GridSort sort = state_->sortOf(logical);
    // Space is kept for the glyph and the arrow before the text is elided, so a long title never
    // runs under them. A sorted column 100 wide with a menu and a padding of 6 leaves 100 - 12 -
    // 16 - 12 = 60 for the text.
    const double glyph = c.enableContextMenu ? GridTableWidget::kIconSize + 8 : 0;
    const double arrow = sort == GridSort::None ? 0 : 12;
    const QRectF text = title.adjusted(s.headerPaddingH, 0, -s.headerPaddingH - glyph - arrow, 0);
    QFont f = s.headerText.font();
    p->setFont(f);
    p->setPen(s.headerText.colorOr(colors.textPrimary));
    // In a very narrow column the reserved space exceeds the width and the text width turns
    // negative, so it is held at 0.
    const QString shown = QFontMetricsF(f).elidedText(c.title, Qt::ElideRight, std::max(0.0, text.width()));
    p->drawText(text, int(c.titleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, shown);
    if (sort != GridSort::None) {
      const double tw = QFontMetricsF(f).horizontalAdvance(shown);
      // The arrow's centre sits 8 past the end of the text. Being 4 wide to each side, it covers 4
      // to 12 past it, which fits the 12 reserved above even when the text fills its space.
      double x = text.right() + 8;
      if (c.titleAlignment & Qt::AlignHCenter) x = text.center().x() + tw / 2 + 8;
      else if (c.titleAlignment & Qt::AlignLeft) x = text.left() + tw + 8;
      paintSortArrow(*p, QPointF(x, title.center().y()), sort == GridSort::Ascending, GlobalStyle::theme().primary);
    }
    if (c.enableContextMenu) {
      const QRectF g = menuGlyphRect(rect);
      p->setPen(Qt::NoPen);
      p->setBrush(s.icon);
      // The dots sit 3, 8 and 13 below the top of the glyph, which is 16 high.
      for (int i = 0; i < 3; ++i) p->drawEllipse(QPointF(g.center().x(), g.top() + 3 + i * 5), 1.3, 1.3);
    }
    p->restore();
  }

  void mousePressEvent(QMouseEvent* e) override {
    const int logical = logicalIndexAt(e->position().toPoint());
    // Presses below the title belong to the filter row and must not sort.
    if (logical < 0 || e->position().y() > GridTableWidget::kHeaderHeight) return;
    const GridColumn& c = state_->column(logical);
    if (c.blank) return;
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    // The glyph answers within 4 pixels around it, as it is small to hit. A press that counts as a
    // menu press returns here, so it never sorts as well.
    if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && menuGlyphRect(section).adjusted(-4, -4, 4, 4).contains(e->position()))) {
      if (c.enableContextMenu) makeMenu(logical)->popup(e->globalPosition().toPoint());
      return;
    }
    if (e->button() == Qt::LeftButton) state_->toggleSort(logical);
  }
  // A title acts on the press, so the events that follow are kept from QHeaderView. The second
  // press of a double click arrives as a double click, so it does not sort again.
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  // The right press has already opened the menu; accepting stops the event from travelling on to
  // the parent.
  void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

 private:
  // Brings the fields in line with the state. They are created when the row is first shown, then
  // kept and only hidden, so later calls just update text and place.
  void syncFilterRow() {
    const bool shown = state_->isFilterRowShown();
    if (shown && editors_.empty()) {
      for (int i = 0; i < int(state_->columns().size()); ++i) {
        const GridColumn& c = state_->column(i);
        if (c.blank || !c.enableFilterMenuItem) {
          // The null entry keeps positions in editors_ equal to column numbers, on which editor,
          // placeEditors and the text loop below rely.
          editors_.push_back(nullptr);
          continue;
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("filter:") + c.field);
        e->setPlaceholderText(c.type == GridValueType::Number ? QStringLiteral("> 0") : QStringLiteral("Filter"));
        e->setClearButtonEnabled(true);
        e->setFont(TextStyle{std::nullopt, 11.5, 400}.font());
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) { state_->setFilter(i, t); });
        editors_.push_back(e);
      }
    }
    for (int i = 0; i < int(editors_.size()); ++i) {
      if (!editors_[size_t(i)]) continue;
      QLineEdit* e = editors_[size_t(i)];
      // Setting equal text would move the cursor to the end while the user types in the middle of
      // a field.
      if (e->text() != state_->filter(i)) {
        // Without the block, setText would emit textChanged and send the text back to setFilter
        // while the state is being read.
        QSignalBlocker block(e);
        e->setText(state_->filter(i));
      }
    }
    updateGeometry();
    if (auto* v = qobject_cast<QTableView*>(parentWidget())) v->updateGeometry();
    placeEditors();
    // QTableView listens to this signal and lays itself out again with the new header height.
    Q_EMIT geometriesChanged();
  }

  void placeEditors() {
    const bool shown = state_->isFilterRowShown();
    // Asks the owner for its style even when there are no fields yet, so the owner's style
    // function must be set before any section is resized.
    const int pad = owner_->style().filterPadding;
    for (int i = 0; i < int(editors_.size()); ++i) {
      QLineEdit* e = editors_[size_t(i)];
      if (!e) continue;
      const bool visible = shown && !isSectionHidden(i);
      e->setVisible(visible);
      if (!visible) continue;
      // The position allows for scrolling. The field is 30 high in a row of 45, so it starts at 32
      // + 7 = 39.
      const int x = sectionViewportPosition(i);
      e->setGeometry(x + pad, GridTableWidget::kHeaderHeight + (GridTableWidget::kFilterRowHeight - 30) / 2,
                     std::max(0, sectionSize(i) - 2 * pad), 30);
    }
  }

  GridTableWidget* owner_;
  GridState* state_;
  std::vector<QLineEdit*> editors_;
};

// ------------------------------------------------------------------ cells

class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(GridTableWidget* owner, GridState* state) : QStyledItemDelegate(owner), owner_(owner), state_(state) {}

  // Painting, presses and tooltips all get their cell here, so they agree on its content. The
  // index must be valid and its row shown, because shownRow checks nothing.
  TableCell cellAt(const QModelIndex& index) const {
    const GridColumn& c = state_->column(index.column());
    const GridRow& row = state_->shownRow(index.row());
    const QVariant& v = row.cells[size_t(index.column())];
    const GridCellContext ctx{index.row(), state_->dataIndexAt(index.row()), v, c,
                              index.row() == state_->currentRowPosition()};
    return c.renderer ? c.renderer(ctx) : c.defaultCell(v);
  }

  // One style for all the cells of a repaint, rather than one per cell.
  void beginPaint() { style_ = owner_->style(); }
  // Dropped after each repaint so that no later paint uses the style of an earlier theme; paint
  // fetches its own when none is held.
  void endPaint() { style_.reset(); }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // shownRow does not check its position, so a row past the shown ones must stop here.
    if (index.row() >= state_->shownCount()) return;
    std::optional<GridStyle> own;
    if (!style_) own = owner_->style();
    const GridStyle& s = style_ ? *style_ : *own;
    const QRect r = option.rect;
    const bool current = index.row() == state_->currentRowPosition();
    if (current)
      table_paint::currentRow(*p, r, s.activeRow, s.activeMarker, index.column() == firstShownColumn());
    else
      p->fillRect(r, index.row() % 2 == 0 ? s.evenRow : s.oddRow);
    const GridColumn& c = state_->column(index.column());
    // Comes after the background, so a blank column continues the row's stripe but has no border
    // or content.
    if (c.blank) return;
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), s.cellBorder);
    TableCell cell = cellAt(index);
    // Only plain cells without a colour get the style's text colour; what a renderer returns is
    // painted as it stands.
    if (!c.renderer && !cell.color) cell.color = s.cellText.colorOr(GlobalStyle::themeColors().textPrimary);
    // The extra 1 on the right keeps the content off the border line drawn above.
    table_paint::cell(*p, r.adjusted(s.cellPaddingH, 0, -s.cellPaddingH - 1, 0), cell);
  }

 private:
  int firstShownColumn() const {
    for (int i = 0; i < int(state_->columns().size()); ++i)
      if (!state_->column(i).hidden) return i;
    return -1;
  }

  GridTableWidget* owner_;
  GridState* state_;
  std::optional<GridStyle> style_;
};

// ------------------------------------------------------------------ view

class GridView : public QTableView {
 public:
  GridView(GridTableWidget* owner, GridState* state) : owner_(owner), state_(state), throttle_(new RepaintThrottle(this)) {
    setObjectName(QStringLiteral("gridView"));
    header_ = new GridHeader(owner, state);
    // The header is set before the model, and applyColumns runs after both, as hiding and resizing
    // need sections that exist only once the model is attached.
    setHorizontalHeader(header_);
    setModel(state);
    delegate_ = new GridDelegate(owner, state);
    setItemDelegate(delegate_);
    table_paint::paintedView(*this);
    verticalHeader()->setDefaultSectionSize(GridTableWidget::kRowHeight);
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(false);
    throttle_->addTarget(viewport());
    applyColumns();
    connect(state, &GridState::columnsChanged, this, [this] { applyColumns(); });
    connect(state, &GridState::currentCellChanged, this, [this] {
      // The old and the new current row both change their look, so the whole viewport is
      // repainted. Qt's own current index is not used, hence the explicit scroll below.
      viewport()->update();
      const int pos = state_->currentRowPosition();
      if (pos >= 0) scrollTo(state_->index(pos, std::max(0, state_->currentColumn())), QAbstractItemView::EnsureVisible);
    });
    applyScrollBarStyle();
    // The scroll bar's style sheet has the primary colour written into it and must be built anew.
    // Cells and titles read their colours while painting and need only a repaint.
    themeSub_ = AppTheme::onChanged([this] {
      applyScrollBarStyle();
      viewport()->update();
      header_->viewport()->update();
    });
  }

  RepaintThrottle* throttle() const { return throttle_; }
  GridHeader* gridHeader() const { return header_; }

 protected:
  // Live values: painted at the throttle's pace, not at every change, and
  // only the changed rows that are in sight.
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&) override {
    // An invalid corner gives no band to compute, so the whole view is asked for.
    if (!topLeft.isValid() || !bottomRight.isValid()) return throttle_->request();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int top = rowViewportPosition(topLeft.row());
    // The position is the top of the last row, so one row height is added. Unscrolled, rows 2 to 3
    // give a band from 52 to 78 + 26 = 104. A band wholly out of sight becomes empty and asks for
    // nothing.
    const int bottom = rowViewportPosition(bottomRight.row()) + rowHeight;
    const QRect band = QRect(0, top, viewport()->width(), bottom - top).intersected(viewport()->rect());
    if (!band.isEmpty()) throttle_->request(band);
  }

  void paintEvent(QPaintEvent* e) override {
    delegate_->beginPaint();
    QTableView::paintEvent(e);
    delegate_->endPaint();
  }

  void scrollContentsBy(int dx, int dy) override {
    // The bands requested in dataChanged are in viewport coordinates, and scrolling moves other
    // rows under them, so the throttle is told before the content shifts.
    throttle_->contentMoved();
    QTableView::scrollContentsBy(dx, dy);
  }

  // Ignored keys travel on to the parent widgets, where screens can handle them.
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
  void keyboardSearch(const QString&) override {}

  void mousePressEvent(QMouseEvent* e) override {
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid() || e->button() != Qt::LeftButton) return;
    // Taken before the row becomes current, so the renderer sees whether the row was current at
    // the press. The copy also keeps onPress usable if the change of current cell alters the rows.
    const TableCell cell = delegate_->cellAt(index);
    state_->setCurrentCell(index.column(), index.row());
    if (cell.onPress) cell.onPress(e->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid() || e->button() != Qt::LeftButton) return;
    // The signal carries the display position, the callback the data index, which is -1 for a row
    // without one.
    Q_EMIT state_->rowDoubleTapped(index.row());
    if (owner_->onDoubleTap_) owner_->onDoubleTap_(state_->dataIndexAt(index.row()));
  }

  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::Resize) {
      const bool r = QTableView::viewportEvent(e);
      // Runs after the base class has handled the resize, so the columns are scaled to the new
      // width.
      scaleColumns();
      return r;
    }
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const QModelIndex index = indexAt(help->pos());
      if (index.isValid()) delegate_->cellAt(index).showToolTip(help->globalPos(), viewport());
      return true;
    }
    return QTableView::viewportEvent(e);
  }

 private:
  void applyColumns() {
    // Hiding comes first because scaleColumns shares the full width among the columns still shown.
    for (int i = 0; i < int(state_->columns().size()); ++i) setColumnHidden(i, state_->column(i).hidden);
    scaleColumns();
  }

  // Natural widths scaled so the shown columns fill the width exactly (none below its minimum).
  void scaleColumns() {
    const int avail = viewport()->width();
    double total = 0;
    std::vector<int> shown;
    for (int i = 0; i < int(state_->columns().size()); ++i)
      if (!state_->column(i).hidden) {
        shown.push_back(i);
        total += state_->column(i).width;
      }
    // Guards the division below, and leaves the widths alone while the view has no width yet.
    if (shown.empty() || total <= 0 || avail <= 0) return;
    const double k = avail / total;
    int used = 0, widest = shown.front();
    for (int i : shown) {
      const GridColumn& c = state_->column(i);
      // Rounding down keeps the sum within the width unless a minimum pushes it over. With 500
      // available and three columns of 100, k is 1.667 and each gets 166, 498 in all; the missing
      // 2 go to the first.
      const int w = std::max(int(std::ceil(c.minWidth)), int(std::floor(c.width * k)));
      header_->resizeSection(i, w);
      used += w;
      // Compares natural widths, and on a tie the earlier column stays. The search starts at the
      // first shown column, so a blank one there keeps the place unless a titled one is wider.
      if (!c.blank && c.width > state_->column(widest).width) widest = i;
    }
    // What rounding left over goes to the widest column, so the columns end at the edge.
    if (used < avail) header_->resizeSection(widest, header_->sectionSize(widest) + avail - used);
  }

  void applyScrollBarStyle() {
    setOwnStyleSheet(this, table_paint::scrollBarStyle(GlobalStyle::theme().primary, GridTableWidget::kScrollBarThickness));
  }

  GridTableWidget* owner_;
  GridState* state_;
  GridHeader* header_;
  GridDelegate* delegate_;
  RepaintThrottle* throttle_;
  Subscription themeSub_;
};

// ------------------------------------------------------------------ widget

GridTableWidget::GridTableWidget(GridBuilderBase& builder, std::function<void(GridState&)> onLoaded, StyleFn style,
                                 QWidget* parent)
    : QWidget(parent), builder_(builder), builderAlive_(builder.lifeToken()), style_(std::move(style)) {
  Q_ASSERT_X(builder.isBuilt(), "GridTableWidget", "setData must run before the grid is shown");
  // Makes sure that style() can always call the function. It must precede the view, whose first
  // column layout already asks for the style.
  if (!style_) style_ = &GlobalStyle::gridStyle;
  state_ = new GridState(builder.columns(), this);
  // No notification is needed, since no view is attached to the state yet.
  state_->appendRows(builder.rows(), false);
  view_ = new GridView(this, state_);
  state_->setView(view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Loaded: the builder holds the state, the screen fills the grid, the grid lets the focus go.
  builder_.setGridState(state_);
  // Runs inside the constructor, before the caller has a pointer to this widget; the state is
  // passed in for that reason.
  if (onLoaded) onLoaded(*state_);
  state_->setKeepFocus(false);
}

GridTableWidget::~GridTableWidget() {
  // The view and its header go while this widget is still whole: hidden as
  // they are torn down, the header lays out its filters with our style and state.
  delete view_;
  view_ = nullptr;
  // The builder may be gone before the widget, so its life token is checked before the reference
  // is used. The state is cleared only if it is still ours, as another grid on the same builder
  // may have set its own.
  if (!builderAlive_.expired() && builder_.gridState() == state_) builder_.setGridState(nullptr);
}

QTableView* GridTableWidget::view() const { return view_; }

int GridTableWidget::repaints() const { return view_->throttle()->repaints(); }

QMenu* GridTableWidget::columnMenu(int column) {
  // Null for a column out of range or one without a menu. Otherwise the menu is built but not
  // opened, and one that is never opened lives as long as the header.
  if (column < 0 || column >= int(state_->columns().size()) || !state_->column(column).enableContextMenu) return nullptr;
  return view_->gridHeader()->makeMenu(column);
}

}  // namespace tiller
