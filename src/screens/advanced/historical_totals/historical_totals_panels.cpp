/*
 * Paints the totals of historical orders and trades in two shapes: a fixed-size panel of two
 * blocks and a box, and a strip that scrolls sideways beside a first cell that stays put. The two
 * base widgets do the painting by hand, reading the theme each time. The four classes at the end
 * only choose labels and their order: each turns the summary record into figures once when built
 * and again on a change, and setting figures asks for a repaint.
 */
#include "screens/advanced/historical_totals/historical_totals_panels.h"

#include "core/text/string_formatters.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace tiller {

using historical_totals::Figure;

namespace {

constexpr int kGap = 2;
// Shares of the strip's inner width: of 400 pixels the first cell gets 140 and each scrolling cell
// 100.
constexpr double kStripFirst = 0.35;
constexpr double kStripCell = 0.25;

QString figureText(qint64 v) { return StringFormatters::formattaCurrun(v); }

// Draws text in rect on one line, shrinking it down to 9 pixels and then
// cutting it with an ellipsis.
void fitText(QPainter& p, const QRectF& rect, const QString& text, TextStyle style, Qt::Alignment align) {
  // A copy is shrunk, so the caller's style keeps its size for the next text. The size must be set
  // in pixels: a font set in points reports -1 and would skip the loop.
  QFont f = style.font();
  while (QFontMetricsF(f).horizontalAdvance(text) > rect.width() && f.pixelSize() > 9) f.setPixelSize(f.pixelSize() - 1);
  p.setFont(f);
  p.drawText(rect, int(align | Qt::AlignVCenter),
             QFontMetricsF(f).elidedText(text, Qt::ElideRight, rect.width()));
}

// A figure that is not set is shown as 0.
qint64 v(const std::optional<qint64>& x) { return x.value_or(0); }

Subscription repaintOnTheme(QWidget* w) {
  // The guarded pointer covers a theme change that arrives after the widget is gone.
  QPointer<QWidget> self = w;
  return AppTheme::onChanged([self] {
    if (self) self->update();
  });
}

}  // namespace

// ------------------------------------------------------------------ wide

TotalsWidePanel::TotalsWidePanel(int blockWidth, QString boxLabel, QWidget* parent)
    : QWidget(parent), blockWidth_(blockWidth), boxLabel_(std::move(boxLabel)) {
  setObjectName(QStringLiteral("totalsWide"));
  // The three gaps stand between the blocks and the box: blocks of 244 pixels put the box at 244 +
  // 6 = 250. paintEvent works out the box's place from the same sum, so the two must change
  // together.
  setFixedSize(blockWidth_ + kGap * 3 + historical_totals::kBoxWidth, historical_totals::kWideHeight);
  themeSub_ = repaintOnTheme(this);
}

QSize TotalsWidePanel::sizeHint() const { return size(); }

void TotalsWidePanel::setFigures(std::vector<Figure> first, std::vector<Figure> second, qint64 all) {
  first_ = std::move(first);
  second_ = std::move(second);
  all_ = all;
  update();
}

// Gives the figures in the order they are painted, through the same formatter, so the list matches
// the panel before any text is shortened to fit.
QStringList TotalsWidePanel::figureTexts() const {
  QStringList out;
  for (const auto& f : first_) out << figureText(f.value);
  for (const auto& f : second_) out << figureText(f.value);
  out << figureText(all_);
  return out;
}

void TotalsWidePanel::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TextStyle label{c.textPrimary, 12, 400};
  const TextStyle figure{std::nullopt, 13, 600};
  auto block = [&](const std::vector<Figure>& figures, double top) {
    // The count is a divisor below, and size() - 1 would wrap round for an empty list.
    if (figures.empty()) return;
    // The cells share what the gaps leave: two figures in 244 pixels get (244 - 2) / 2 = 121 each,
    // three in 294 get 290 / 3, about 96.7.
    const double w = (blockWidth_ - kGap * double(figures.size() - 1)) / double(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) {
      const QRectF cell(double(i) * (w + kGap), top, w, historical_totals::kCellHeight);
      QPainterPath path;
      path.addRoundedRect(cell, 3, 3);
      p.fillPath(path, c.header);
      // The label takes the upper half of this inner area and the figure the lower half.
      const QRectF inner = cell.adjusted(6, 3, -6, -3);
      p.setPen(c.textPrimary);
      fitText(p, QRectF(inner.left(), inner.top(), inner.width(), inner.height() / 2), figures[i].label, label,
              Qt::AlignHCenter);
      // fitText uses only the font of a style, so the colour has to be on the pen before each
      // call.
      p.setPen(ColorFormatters::colorCash(figures[i].value));
      fitText(p, QRectF(inner.left(), inner.center().y(), inner.width(), inner.height() / 2),
              figureText(figures[i].value), figure, Qt::AlignHCenter);
    }
  };
  block(first_, 0);
  block(second_, historical_totals::kCellHeight + kGap);
  // The box takes the widget's whole height, beside both blocks.
  const QRectF box(blockWidth_ + kGap * 3, 0, historical_totals::kBoxWidth, historical_totals::kWideHeight);
  QPainterPath path;
  path.addRoundedRect(box, 3, 3);
  p.fillPath(path, c.header);
  const QRectF inner = box.adjusted(6, 12, -6, -12);
  p.setPen(c.textPrimary);
  fitText(p, QRectF(inner.left(), inner.top(), inner.width(), inner.height() / 2), boxLabel_, label,
          Qt::AlignHCenter);
  p.setPen(ColorFormatters::colorCash(all_));
  fitText(p, QRectF(inner.left(), inner.center().y(), inner.width(), inner.height() / 2), figureText(all_),
          figure.withSize(14), Qt::AlignHCenter);
}

// ------------------------------------------------------------------ narrow

TotalsNarrowStrip::TotalsNarrowStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("totalsStrip"));
  setFixedHeight(historical_totals::kStripHeight);
  // The cells are shares of the width, so the strip can stretch sideways while its height stays
  // fixed.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  themeSub_ = repaintOnTheme(this);
}

void TotalsNarrowStrip::setFigures(Figure first, std::vector<Figure> scrolling) {
  first_ = std::move(first);
  scrolling_ = std::move(scrolling);
  // Fewer figures leave less to scroll, so the old offset is brought back into range before the
  // repaint.
  offset_ = std::clamp(offset_, 0, maxOffset());
  update();
}

QStringList TotalsNarrowStrip::figureTexts() const {
  QStringList out{figureText(first_.value)};
  for (const auto& f : scrolling_) out << figureText(f.value);
  return out;
}

// How far the scrolling cells reach beyond the room beside the first cell. At a width of 402 the
// inner width is 400: four cells need 400 and have 260, so the answer is 140. Cells that all fit
// give 0, which turns scrolling off.
int TotalsNarrowStrip::maxOffset() const {
  const double avail = width() - 2;
  const double cells = avail * kStripCell * double(scrolling_.size());
  return std::max(0, int(cells - (avail - avail * kStripFirst)));
}

void TotalsNarrowStrip::scrollBy(int dx) {
  const int next = std::clamp(offset_ + dx, 0, maxOffset());
  // At an edge nothing moves, so no repaint is asked for.
  if (next == offset_) return;
  offset_ = next;
  update();
}

void TotalsNarrowStrip::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  // A sideways turn wins over an upright one. A usual wheel step of 120 gives 30 pixels, and the
  // minus sign makes a positive turn scroll back towards the start.
  scrollBy(-(d.x() != 0 ? d.x() : d.y()) / 4);
  // Accepted even at an edge, so the turn does not go on to scroll the parent.
  e->accept();
}

void TotalsNarrowStrip::mousePressEvent(QMouseEvent* e) { pressX_ = int(e->position().x()); }

void TotalsNarrowStrip::mouseMoveEvent(QMouseEvent* e) {
  const int x = int(e->position().x());
  // Dragging 10 pixels to the left scrolls 10 forward.
  scrollBy(pressX_ - x);
  // The start point follows the pointer, so each event adds only its own step, and turning back
  // after pulling past an edge moves the strip at once.
  pressX_ = x;
}

void TotalsNarrowStrip::resizeEvent(QResizeEvent* e) {
  // A wider strip hides less, so an offset that was in range may now lie past the end.
  offset_ = std::clamp(offset_, 0, maxOffset());
  QWidget::resizeEvent(e);
}

void TotalsNarrowStrip::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  // Half a pixel inwards, so that the one-pixel frame falls wholly inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double avail = width() - 2;
  const double h = historical_totals::kStripBoxHeight;
  const TextStyle label{c.textPrimary, 12, 500};
  const TextStyle figure{std::nullopt, 13, 600};
  // Paints one label box over one figure box. The single pixel left between them is where the
  // dividing line is drawn at the end.
  auto cell = [&](const Figure& f, double x, double w) {
    const QRectF top(x, 1, w, h);
    p.fillRect(top, c.card);
    p.setPen(c.textPrimary);
    fitText(p, top.adjusted(6, 0, -6, 0), f.label, label, Qt::AlignHCenter);
    const QRectF bottom(x, 1 + h + 1, w, h);
    p.setPen(ColorFormatters::compareToZero(f.value));
    fitText(p, bottom.adjusted(6, 0, -8, 0), figureText(f.value), figure, Qt::AlignRight);
    p.setPen(withOpacity(c.textPrimary, 20));
    p.drawLine(QPointF(x + w - 0.5, 1), QPointF(x + w - 0.5, height() - 1));
  };
  const double firstW = avail * kStripFirst;
  p.save();
  // Keeps scrolled cells out of the first cell's place as they move left.
  p.setClipRect(QRectF(1 + firstW, 0, avail - firstW, height()));
  // At a width of 402 and an offset of 50 the first scrolling cell starts at 1 + 140 - 50 = 91,
  // and the clip hides it up to 141.
  double x = 1 + firstW - offset_;
  for (const Figure& f : scrolling_) {
    cell(f, x, avail * kStripCell);
    x += avail * kStripCell;
  }
  // The clip must be lifted before the first cell is painted, since that cell lies outside it.
  p.restore();
  cell(first_, 1, firstW);
  p.setPen(withOpacity(c.textPrimary, 20));
  // The lines come last, because the cells fill their background and would paint over them.
  p.drawLine(QPointF(1, 1 + h + 0.5), QPointF(width() - 1, 1 + h + 0.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
}

// ------------------------------------------------------------------ the four panels

TotalValue2Size::TotalValue2Size(Rx<TotalValueHistoricalOrder>& summaryvalue, QWidget* parent)
    : TotalsWidePanel(244, QStringLiteral("Total Order Value"), parent) {
  setObjectName(QStringLiteral("totalValue2Size"));
  auto show = [this](const TotalValueHistoricalOrder& t) {
    setFigures({{QStringLiteral("Total Buy Val"), v(t.buyValue)}, {QStringLiteral("Buy Vol (Lots)"), v(t.buyLot)}},
               {{QStringLiteral("Total Sell Val"), v(t.sellValue)}, {QStringLiteral("Sell Vol (Lots)"), v(t.sellLot)}},
               v(t.totalValue));
  };
  // Shown once before listening, so the panel has its figures without waiting for a change.
  show(summaryvalue());
  // Kept in a member because the callback uses this panel.
  sub_ = summaryvalue.listen(show);
}

SummaryTradeList::SummaryTradeList(Rx<TotalValueHistoricalTrades>& summaryvalue, QWidget* parent)
    : TotalsWidePanel(294, QStringLiteral("Total Trades Val"), parent) {
  setObjectName(QStringLiteral("summaryTradeList"));
  auto show = [this](const TotalValueHistoricalTrades& t) {
    // The blocks line up column by column: buy over sell, then nett value over nett lots.
    setFigures({{QStringLiteral("Total Buy Val"), v(t.buyValue)},
                {QStringLiteral("Buy Vol (Lots)"), v(t.buyLot)},
                {QStringLiteral("Nett"), v(t.nettValue)}},
               {{QStringLiteral("Total Sell Val"), v(t.sellValue)},
                {QStringLiteral("Sell Vol (Lots)"), v(t.sellLot)},
                {QStringLiteral("Nett Vol (Lots)"), v(t.nettLot)}},
               v(t.totalValue));
  };
  show(summaryvalue());
  sub_ = summaryvalue.listen(show);
}

TableTotalHistoricalOrderlist::TableTotalHistoricalOrderlist(Rx<TotalValueHistoricalOrder>& summaryvalue,
                                                             QWidget* parent)
    : TotalsNarrowStrip(parent) {
  setObjectName(QStringLiteral("tableTotalHistoricalOrderlist"));
  auto show = [this](const TotalValueHistoricalOrder& t) {
    // The total takes the first cell, so it stays in sight while the sides scroll.
    setFigures({QStringLiteral("Total Order Value"), v(t.totalValue)},
               {{QStringLiteral("Total Buy Value"), v(t.buyValue)},
                {QStringLiteral("Total Sell Value"), v(t.sellValue)},
                {QStringLiteral("Buy Vol(lots)"), v(t.buyLot)},
                {QStringLiteral("Sell Vol(lots)"), v(t.sellLot)}});
  };
  show(summaryvalue());
  sub_ = summaryvalue.listen(show);
}

SummaryTradeListDefault::SummaryTradeListDefault(Rx<TotalValueHistoricalTrades>& summaryvalue, QWidget* parent)
    : TotalsNarrowStrip(parent) {
  setObjectName(QStringLiteral("summaryTradeListDefault"));
  auto show = [this](const TotalValueHistoricalTrades& t) {
    // Six scrolling figures need 150 percent of the inner width and have 65 beside the first cell,
    // so more than half of them start out of sight.
    setFigures({QStringLiteral("Total Trades Value"), v(t.totalValue)},
               {{QStringLiteral("Total Buy Value"), v(t.buyValue)},
                {QStringLiteral("Total Sell Value"), v(t.sellValue)},
                {QStringLiteral("Nett value"), v(t.nettValue)},
                {QStringLiteral("Buy Vol(lots)"), v(t.buyLot)},
                {QStringLiteral("Sell Vol(lots)"), v(t.sellLot)},
                {QStringLiteral("Nett Vol"), v(t.nettLot)}});
  };
  show(summaryvalue());
  // The record itself is touched only during construction; later totals come as the callback's
  // argument.
  sub_ = summaryvalue.listen(show);
}

}  // namespace tiller
