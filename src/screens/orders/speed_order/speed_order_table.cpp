/*
 * Draws a price ladder from the quote order book and the user's own speed orders, and turns
 * double-clicks and drags on it into order, withdraw and amend calls on the controller. A change
 * in either book, or in the quote, only marks the rows stale; rebuild() then recomputes rows,
 * totals and reference price once, just before a repaint or when a reader calls fresh(). Mouse
 * events of the two table views come in through eventFilter(), which resolves them to cells and
 * leads to doubleTap() or to startDrag(), moveDrag() and endDrag(). Cells are painted from the
 * same rows and drag state.
 */
#include "screens/orders/speed_order/speed_order_table.h"

#include "core/bridge/notification.h"
#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// Set as the left and right padding of the cells and undone again in cellOf(), whose drag
// highlight must reach the cell's edges, so both places have to use the same value.
constexpr int kPadding = 6;

// The entries of kSpecs are looked up by Column value, so they must stay in the order of that
// enum.
struct ColumnSpec {
  const char* title;
  double width;
  Qt::Alignment alignment;
};
// Widths before the table stretches them to the window.
constexpr ColumnSpec kSpecs[] = {
    {" - ", 50, Qt::AlignCenter},
    {"B.vol", 60, Qt::AlignRight | Qt::AlignVCenter},
    {"Bid", 50, Qt::AlignRight | Qt::AlignVCenter},
    {"Offer", 50, Qt::AlignRight | Qt::AlignVCenter},
    {"O.Vol", 60, Qt::AlignRight | Qt::AlignVCenter},
    {" - ", 50, Qt::AlignCenter},
};

// Relies on the enum's order: OwnBuy, BidVolume and BidPrice (0 to 2) give true, OfferPrice (3)
// and what follows give false.
bool onBidSide(SpeedOrderTable::Column c) { return c <= SpeedOrderTable::BidPrice; }

// A footer part: its texts painted over the columns' widths. A double-click
// acts only on a part that holds a total, never on a label beside it: the
// words "Total Speed Order" withdraw nothing.
class LadderFooter : public QWidget {
 public:
  // Text and colour are callbacks run at each paint, so a plain update() is enough to show new
  // totals or a changed theme.
  struct Part {
    double width;
    std::function<QString()> text;
    std::function<QColor()> color;
    bool acts = false;  // a double-click on it runs the footer's action
  };
  LadderFooter(std::vector<Part> parts, std::function<void()> onDoubleClick)
      : parts_(std::move(parts)), onDoubleClick_(std::move(onDoubleClick)) {
    // The size is fixed to the sum of the parts, rounded once at the end: widths of 50.4 and 60.2
    // give 111 pixels.
    double w = 0;
    for (const Part& p : parts_) w += p.width;
    setFixedSize(int(std::lround(w)), SpeedOrderTable::kFooterHeight);
  }
  QString text(size_t i) const { return i < parts_.size() ? parts_[i].text() : QString(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    p.fillRect(rect(), c.header);
    p.fillRect(QRect(0, 0, width(), 1), c.border);
    QFont f = TextStyle{std::nullopt, 12, 600}.font();
    p.setFont(f);
    double x = 0;
    for (const Part& part : parts_) {
      p.setPen(part.color());
      p.drawText(QRectF(x + 2, 0, part.width - 4, height()), Qt::AlignCenter, part.text());
      x += part.width;
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !onDoubleClick_) return;
    const Part* under = partAt(e->position().x());
    if (under && under->acts) onDoubleClick_();
  }

 private:
  // Each part owns its left edge but not its right one: with widths 220 and 50, x = 220 falls in
  // the second part. Beyond the last part the result is null and a double-click does nothing.
  const Part* partAt(double x) const {
    double left = 0;
    for (const Part& part : parts_) {
      if (x >= left && x < left + part.width) return &part;
      left += part.width;
    }
    return nullptr;
  }

  std::vector<Part> parts_;
  std::function<void()> onDoubleClick_;
};

// The box that follows the pointer while own orders are dragged.
class DragBox : public QWidget {
 public:
  DragBox(const QString& text, int width, int height, QWidget* parent) : QWidget(parent), text_(text) {
    // The box is centred on the pointer, so mouse events have to pass through it to the widgets
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(std::clamp(width, 50, 100), height);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(GlobalStyle::theme().primary);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setPen(Qt::white);
    p.setFont(TextStyle{std::nullopt, 12, 600}.font());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace

// The table must exist before the listeners and the first rebuild(), since markStale() and
// rebuild() both call into it.
SpeedOrderTable::SpeedOrderTable(SpeedOrderController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("speedOrderTable"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  std::vector<HorizontalTableCellData> cells;
  for (int i = 0; i < kColumns; ++i) {
    const ColumnSpec& s = kSpecs[i];
    auto cell = HorizontalTableCellData::column(QString::fromLatin1(s.title), s.width,
                                                [this, i](int row) { return cellOf(row, Column(i)); })
                    .alignedTo(s.alignment)
                    .withPadding(QMargins(kPadding, 0, kPadding, 0));
    if (s.alignment & Qt::AlignRight) cell = cell.titledTo(Qt::AlignRight);
    // Freezing OwnBuy puts it alone in the left view and the other five columns in the right one;
    // the footer and viewOf() depend on that split.
    cells.push_back(i == OwnBuy ? cell.asFrozen() : cell);
  }
  HorizontalTableWidget::Options o;
  o.dataCells = std::move(cells);
  o.itemCount = SpeedOrderLadder::kRows;
  o.radius = 0;
  o.showFooter = true;
  // A live book changes every level at every repaint: ten a second are as
  // much as anyone reads, and a quiet book still paints each change at once.
  o.repaintIntervalMs = kRepaintIntervalMs;
  // The footer callbacks and book listeners hold this weak pointer and test it first, so a call
  // that comes after the ladder is gone does nothing.
  QPointer<SpeedOrderTable> self(this);
  o.customFooter = [self](const std::vector<double>& left, const std::vector<double>& right) {
    std::array<QWidget*, 2> out{nullptr, nullptr};
    // One frozen width and five others are indexed below; with fewer, no footer widgets are made.
    if (!self || left.empty() || right.size() < 5) return out;
    auto buyColor = [] { return GlobalStyle::themeColors().buy; };
    auto sellColor = [] { return GlobalStyle::themeColors().sell; };
    auto plain = [] { return GlobalStyle::themeColors().textPrimary; };
    auto* buy = new LadderFooter({{left[0], [self] {
                                     const LadderTotals t = self ? self->totals() : LadderTotals{};
                                     return SpeedOrderLadder::totalText(t.buyFirst, t.buySecond);
                                   },
                                   buyColor, true}},
                                 [self] {
                                   if (self) self->withdrawAll(TypeTransaction::BUY);
                                 });
    buy->setObjectName(QStringLiteral("footerBuy"));
    // The label spans B.vol, Bid, Offer and O.Vol, which leaves the sell total under the last
    // column: 60 + 50 + 50 + 60 = 220 before stretching.
    const double middle = right[0] + right[1] + right[2] + right[3];
    auto* sell = new LadderFooter({{middle, [] { return kTotalText; }, plain},
                                   {right[4], [self] {
                                      const LadderTotals t = self ? self->totals() : LadderTotals{};
                                      return SpeedOrderLadder::totalText(t.sellFirst, t.sellSecond);
                                    },
                                    sellColor, true}},
                                  [self] {
                                    if (self) self->withdrawAll(TypeTransaction::SELL);
                                  });
    sell->setObjectName(QStringLiteral("footerSell"));
    // Remembered so that rebuild() can update them; being QPointers, they turn null when the
    // widgets are destroyed.
    self->footerBuy_ = buy;
    self->footerSell_ = sell;
    return std::array<QWidget*, 2>{buy, sell};
  };
  table_ = new HorizontalTableWidget(std::move(o));
  table_->setObjectName(QStringLiteral("ladder"));
  l->addWidget(table_);
  for (QTableView* side : {table_->leftView(), table_->rightView()}) {
    // Qt delivers a view's mouse and paint events to its viewport, so the filter has to sit there
    // and not on the view.
    side->viewport()->installEventFilter(this);
    side->viewport()->setMouseTracking(true);
    // The rows are translucent over the window's surface: painted here over
    // that colour, a repainted cell does not repaint the window under it.
    side->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // However many book changes arrived since the last repaint, they cost one rebuild here.
  table_->setBeforeRepaint([this] {
    if (stale_) rebuild();
  });
  if (controller_) {
    auto again = [self] {
      if (self) self->markStale();
    };
    subs_.add(controller_->quoteController()->orderBook.listen([again](const OrderBookModel&) { again(); }));
    subs_.add(controller_->speedOrderBook.listen([again](const SpeedOrderBookModel&) { again(); }));
    // Quote changes matter too, because rebuild() also takes the reference price that the price
    // colours are measured against.
    subs_.add(controller_->quoteChanged.listen(again));
  }
  rebuild();
}

SpeedOrderTable::~SpeedOrderTable() = default;

// With a controller only its own order service is asked, and the global one is used only without a
// controller. If the service chosen is null, the lot size is 100.
qint64 SpeedOrderTable::lotSize() const {
  const OrderService* orders = controller_ ? controller_->orderService : OrderService::find();
  return orders ? orders->lotSize() : 100;
}

// Leaves the old rows in place; they are replaced by the hook before the repaint or by the next
// reader that calls fresh().
void SpeedOrderTable::markStale() {
  stale_ = true;
  table_->markStale();
}

// Readers are const yet may have to bring the rows up to date first, hence the cast.
void SpeedOrderTable::fresh() const {
  if (stale_) const_cast<SpeedOrderTable*>(this)->rebuild();
}

// The result refers to the live array, so a later rebuild changes what the caller sees through it.
const std::array<LadderRow, SpeedOrderLadder::kRows>& SpeedOrderTable::rows() const {
  fresh();
  return rows_;
}

LadderTotals SpeedOrderTable::totals() const {
  fresh();
  return totals_;
}

void SpeedOrderTable::rebuild() {
  // Cleared before anything else, so that a cell read while the table is being refreshed below
  // does not start another rebuild.
  stale_ = false;
  ++rebuilds_;
  const LadderTotals before = totals_;
  const auto rowsBefore = rows_;
  const qint64 referenceBefore = reference_;
  // Once the controller is gone the last rows and totals simply stay, and the comparisons below
  // find nothing to repaint.
  if (controller_ && controller_->quoteController()) {
    const auto& own = controller_->speedOrderBook().rows;
    rows_ = SpeedOrderLadder::rows(controller_->quoteController()->orderBook(), own);
    totals_ = SpeedOrderLadder::totals(own, lotSize());
    reference_ = controller_->referencePrice();
  }
  // Repainted at the table's steady pace, however often the book changes,
  // and only the cells that changed: a live book moves a few volumes at a time.
  if (reference_ != referenceBefore) {
    // Comparing rows would miss this case: a level can be unchanged and still need another colour.
    table_->refresh();  // every price's colour
  } else {
    // A missing level counts as price 0, so a level that appears or vanishes is seen as a price
    // move.
    auto price = [](const std::optional<Bid>& level) { return level ? level->price : 0; };
    for (int r = 0; r < SpeedOrderLadder::kRows; ++r) {
      const LadderRow& a = rowsBefore[size_t(r)];
      const LadderRow& b = rows_[size_t(r)];
      if (a == b) continue;
      const bool bidMoved = price(a.bid) != price(b.bid);
      const bool offerMoved = price(a.offer) != price(b.offer);
      // The volume cell follows the whole level, since its colour depends on the price as well. If
      // only the bid volume goes from 300 to 500, this is the one cell refreshed; a new bid price
      // also refreshes BidPrice and OwnBuy.
      if (a.bid != b.bid) table_->refreshCell(r, BidVolume);
      if (bidMoved) table_->refreshCell(r, BidPrice);
      if (bidMoved || a.ownBuy != b.ownBuy) table_->refreshCell(r, OwnBuy);
      if (a.offer != b.offer) table_->refreshCell(r, OfferVolume);
      if (offerMoved) table_->refreshCell(r, OfferPrice);
      if (offerMoved || a.ownSell != b.ownSell) table_->refreshCell(r, OwnSell);
    }
  }
  // The footer follows the own orders only.
  if (totals_ == before) return;
  if (footerBuy_) footerBuy_->update();
  if (footerSell_) footerSell_->update();
}

// ------------------------------------------------------------------ cells

qint64 SpeedOrderTable::levelPrice(int row, Column column) const {
  fresh();
  if (row < 0 || row >= SpeedOrderLadder::kRows) return 0;
  const LadderRow& r = rows_[size_t(row)];
  const auto& level = onBidSide(column) ? r.bid : r.offer;
  // Zero stands for an empty level or a row out of range, and callers take it as nothing to act
  // on.
  return level ? level->price : 0;
}

// A blank text carries meaning: isDraggable() and doubleTap() take an empty own-order cell to mean
// that there is nothing to move or withdraw.
QString SpeedOrderTable::cellText(int row, Column column) const {
  fresh();
  if (row < 0 || row >= SpeedOrderLadder::kRows) return {};
  const LadderRow& r = rows_[size_t(row)];
  auto volume = [](const std::optional<Bid>& l) {
    return l && l->volume > 0 ? StringFormatters::formatCurrency(l->volume) : QString();
  };
  switch (column) {
    case OwnBuy: return SpeedOrderLadder::ownText(r.ownBuy, lotSize());
    case BidVolume: return volume(r.bid);
    case OfferVolume: return volume(r.offer);
    case BidPrice:
    case OfferPrice: {
      const qint64 p = levelPrice(row, column);
      return p > 0 ? StringFormatters::formatCurrency(p) : QString();
    }
    case OwnSell: return SpeedOrderLadder::ownText(r.ownSell, lotSize());
    default: return {};
  }
}

// An own order can be picked up by its own cell or by the price beside it; volume cells never
// start a drag.
bool SpeedOrderTable::isDraggable(int row, Column column) const {
  fresh();
  if (row < 0 || row >= SpeedOrderLadder::kRows) return false;
  const LadderRow& r = rows_[size_t(row)];
  switch (column) {
    case OwnBuy:
    case OwnSell: return !cellText(row, column).isEmpty();
    case BidPrice: return r.ownBuy.has_value();
    case OfferPrice: return r.ownSell.has_value();
    default: return false;
  }
}

// Rows out of range are refused through levelPrice(), which gives 0 for them just as for an empty
// level.
bool SpeedOrderTable::isDropTarget(int row, Column column) const {
  if (column == BidVolume || column == OfferVolume) return false;
  return levelPrice(row, column) > 0;
}

TableCell SpeedOrderTable::cellOf(int row, Column column) const {
  fresh();
  const ThemeColors c = GlobalStyle::themeColors();
  TableCell cell;
  cell.text = cellText(row, column);
  cell.alignment = kSpecs[column].alignment;
  switch (column) {
    case OwnBuy:
      cell.color = c.buy;
      cell.weight = 600;
      break;
    case OwnSell:
      cell.color = c.sell;
      cell.weight = 600;
      break;
    default: {
      const qint64 p = levelPrice(row, column);
      // Volume cells pass through here too and take the colour of their level's price, not one
      // based on the volume.
      cell.color = ColorFormatters::Colorss(p > 0 ? std::optional<qint64>(p) : std::nullopt, reference_);
      if (column == BidPrice || column == OfferPrice) cell.weight = 600;
      // A long figure may be cut off in the narrow column, so from eight characters on it can also
      // be read in the tooltip.
      if ((column == BidVolume || column == OfferVolume) && cell.text.size() >= 8) cell.toolTip = cell.text;
    }
  }
  const Cell here{row, column};
  // The cell picked up keeps its source look even while the pointer is still over it, since source
  // is tested before target below.
  const bool source = dragFrom_ && *dragFrom_ == here;
  const bool target = drag_ && hover_ && *hover_ == here;
  if (source || target) {
    const QColor fill = source ? withOpacity(c.backdrop, 50) : withOpacity(GlobalStyle::theme().primary, 25);
    // Copied before the painter is set, so painting the copy draws the ordinary cell and does not
    // call this painter again.
    const TableCell plain = cell;
    // The whole cell, padding included: the box stands for the cell.
    cell.painter = [fill, plain, source](QPainter& p, const QRect& rect) {
      // Widening by the padding turns a 38 pixel content area back into the full 50 pixel cell.
      // The source cell is left without text because the drag box carries it.
      p.fillRect(rect.adjusted(-kPadding, 1, kPadding, -1), fill);
      if (!source) plain.paint(p, rect);
    };
  }
  return cell;
}

// ------------------------------------------------------------------ actions

void SpeedOrderTable::doubleTap(int row, Column column) {
  if (!controller_) return;
  const qint64 price = levelPrice(row, column);
  if (price <= 0) return;  // an empty level does nothing
  switch (column) {
    case OwnBuy:
      // Buy prices go in the first list and sell prices in the second, so a withdrawal names just
      // the level clicked on its own side.
      if (!cellText(row, column).isEmpty()) controller_->sendWithdrawAction(TypeTransaction::BUY, {price}, {});
      break;
    case OwnSell:
      if (!cellText(row, column).isEmpty()) controller_->sendWithdrawAction(TypeTransaction::SELL, {}, {price});
      break;
    case BidPrice:
    case OfferPrice:
      // The side depends on both the column and whether Ctrl is held at the moment of the click.
      controller_->onBuySellAction(
          SpeedOrderLadder::clickSide(column == BidPrice, KeyboardService::instance().isCtrlPressed), price);
      break;
    default: break;
  }
}

void SpeedOrderTable::dropOn(const LadderDrag& drag, int row, Column column) {
  // endDrag() passes on whatever cell lies under the pointer, so volume cells and empty levels are
  // turned away here.
  if (!controller_ || !isDropTarget(row, column)) return;
  const DropDecision d = SpeedOrderLadder::drop(drag, levelPrice(row, column));
  // The message and the amendment are handled independently: a decision may bring either, both or
  // neither.
  if (!d.message.isEmpty()) NotificationPopup::snackbarInfo(d.message, d.title);
  if (d.amend) controller_->sendAmendAction({PriceMove{d.oldPrice, d.newPrice}}, d.side);
}

void SpeedOrderTable::withdrawAll(TypeTransaction side) {
  if (!controller_) return;
  fresh();
  const bool any = side == TypeTransaction::BUY ? totals_.hasBuy() : totals_.hasSell();
  // Both price lists stay empty, unlike the withdrawal of a single level in doubleTap().
  if (any) controller_->sendWithdrawAction(side, {}, {});
}

// ------------------------------------------------------------------ mouse

QTableView* SpeedOrderTable::viewOf(Column column) const {
  // With one frozen column, column 0 is in the left view and columns 1 to 5 are in the right one.
  return column < table_->leftCellCount() ? table_->leftView() : table_->rightView();
}

QRect SpeedOrderTable::cellRect(int row, Column column) const {
  QTableView* v = viewOf(column);
  // The full column number is used in either view; it is not counted from the view's first column.
  const QRect r = v->visualRect(v->model()->index(row, int(column)));
  return QRect(v->viewport()->mapTo(this, r.topLeft()), r.size());
}

// Takes a global position because during a drag the moves keep going to the viewport that was
// pressed, while the pointer may be over the other one.
std::optional<SpeedOrderTable::Cell> SpeedOrderTable::cellAt(const QPoint& globalPos) const {
  for (QTableView* v : {table_->leftView(), table_->rightView()}) {
    const QPoint local = v->viewport()->mapFromGlobal(globalPos);
    if (!v->viewport()->rect().contains(local)) continue;
    const QModelIndex index = v->indexAt(local);
    if (!index.isValid() || index.row() >= SpeedOrderLadder::kRows) return std::nullopt;
    return Cell{index.row(), Column(table_->layoutCell(index.column()).first)};
  }
  return std::nullopt;
}

bool SpeedOrderTable::eventFilter(QObject* watched, QEvent* event) {
  const bool ours = watched == table_->leftView()->viewport() || watched == table_->rightView()->viewport();
  if (!ours) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint:
      // The viewport is marked opaque, so Qt does not clear it first. The painter is a temporary
      // and ends with this statement, before the view paints its cells on top.
      QPainter(static_cast<QWidget*>(watched))
          .fillRect(static_cast<QPaintEvent*>(event)->rect(), GlobalStyle::themeColors().surface);
      break;
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      // A move while the second click is still held must not begin a drag.
      pressed_.reset();
      if (auto cell = cellAt(e->globalPosition().toPoint())) doubleTap(cell->row, cell->column);
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      // A press only notes a candidate; the drag begins in the move branch, and the view still
      // gets the press.
      pressed_ = cellAt(e->globalPosition().toPoint());
      if (pressed_ && !isDraggable(pressed_->row, pressed_->column)) pressed_.reset();
      pressPos_ = e->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint g = e->globalPosition().toPoint();
      if (drag_) {
        moveDrag(g);
        return true;
      }
      // The distance is the sum of both axes: if the start distance is 10, then 6 pixels across
      // and 4 down are enough.
      if (pressed_ && (e->buttons() & Qt::LeftButton) &&
          (g - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag(*pressed_, g);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      pressed_.reset();
      if (drag_) {
        // Releasing any button ends the drag, but only the left one drops; another button cancels
        // it.
        endDrag(e->globalPosition().toPoint(), e->button() == Qt::LeftButton);
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void SpeedOrderTable::startDrag(const Cell& from, const QPoint& globalPos) {
  LadderDrag d;
  // The price is fixed at pick-up, so an amendment still names that level if the book moves under
  // the drag.
  d.oldPrice = levelPrice(from.row, from.column);
  d.typeOrder = onBidSide(from.column) ? TypeTransaction::BUY : TypeTransaction::SELL;
  drag_ = d;
  dragFrom_ = from;
  const QRect r = cellRect(from.row, from.column);
  delete dragBox_;
  dragBox_ = new DragBox(cellText(from.row, from.column), r.width(), r.height(), this);
  dragBox_->show();
  dragBox_->raise();
  moveDrag(globalPos);
}

void SpeedOrderTable::moveDrag(const QPoint& globalPos) {
  if (!drag_) return;
  if (dragBox_) dragBox_->move(mapFromGlobal(globalPos) - QPoint(dragBox_->width() / 2, dragBox_->height() / 2));
  std::optional<Cell> over = cellAt(globalPos);
  if (over && !isDropTarget(over->row, over->column)) over.reset();
  drag_->state = over ? LadderDrag::Over : LadderDrag::Idle;
  // Moves within one cell only shift the box; the table is refreshed when the highlighted cell
  // changes.
  if (over != hover_) {
    hover_ = over;
    table_->refresh();
  }
}

void SpeedOrderTable::endDrag(const QPoint& globalPos, bool drop) {
  // The drag is copied out and its state cleared before dropOn(), so the highlights and the box
  // are gone whether the drop acts, is refused or lands outside the cells.
  std::optional<LadderDrag> d = drag_;
  const std::optional<Cell> over = cellAt(globalPos);
  drag_.reset();
  dragFrom_.reset();
  hover_.reset();
  delete dragBox_;
  dragBox_ = nullptr;
  table_->refresh();
  if (!d || !drop || !over) return;
  d->state = LadderDrag::Dropped;
  dropOn(*d, over->row, over->column);
}

}  // namespace tiller
