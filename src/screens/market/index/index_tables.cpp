/*
 * Formats and draws index data: columns for the daily history and member tables, a quote panel,
 * and a small card. The column builders capture a function that returns the current rows and call
 * it for each cell, so the owner can replace its rows without rebuilding the columns. The two
 * widgets keep a copy of the last quote, repaint when it changes, and record in shown_ the texts
 * they drew. Index levels and percents arrive as whole thousandths and pass through IndexFormat,
 * while colours come from comparing the raw numbers.
 */
#include "screens/market/index/index_tables.h"

#include "core/text/string_formatters.h"
#include "screens/market/quote/change_price_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/fitted_font.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tiller {

namespace {

// The index panel's and card's figures shrink to fit down to this size, then are cut.
constexpr double kSmallestValuePx = 8;

// Treats 0 as "no value", so a price that has not arrived is passed to the colour rule as missing
// and not as a real price of zero.
std::optional<qint64> given(qint64 v) { return v ? std::optional<qint64>(v) : std::nullopt; }

TableCell coloured(const QString& text, QColor color) { return IndexCells::figure(text, color); }

TableCell plainFigure(const QString& text) { return IndexCells::figure(text); }

using IndexCells::numberColumn;

}  // namespace

TableCell IndexCells::figure(const QString& text, std::optional<QColor> color) {
  TableCell c = TableCells::text(text, TableCells::kEnd, color);
  // Lets a long number use a smaller font in a fixed-width column.
  c.shrinkToFit = true;
  c.weight = 500;
  return c;
}

HorizontalTableCellData IndexCells::numberColumn(const QString& title, double width,
                                                 std::function<TableCell(int)> cell) {
  return HorizontalTableCellData::column(title, width, std::move(cell))
      .alignedTo(TableCells::kEnd)
      .titledTo(TableCells::kEnd)
      .withPadding(QMargins(6, 0, 6, 0));
}

// Fills and outlines one path, so both share the same corners. The outline is centred on the path,
// so half of its width falls outside the rectangle: callers should inset it by half a pixel, as
// CardIndex does. The painter's pen is left changed.
void IndexCells::paintCard(QPainter& p, const QRectF& card, double radius) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainterPath path;
  path.addRoundedRect(card, radius, radius);
  p.fillPath(path, c.card);
  p.setPen(QPen(withOpacity(c.textPrimary, 10), 1));
  p.drawPath(path);
}

// Divides as a double to keep the fraction: 7234560 becomes 7234.56 and shows as "7,234.56".
// Whole-number division would drop the decimals.
QString IndexFormat::level(qint64 thousandths) { return StringFormatters::formattaCurruns(double(thousandths) / 1000.0); }

// Scales by 1000, so -1250 shows as "-1.25"; the caller adds the percent sign.
QString IndexFormat::percent(qint64 thousandths) { return StringFormatters::divideByParams(thousandths, 1000, true); }

std::vector<HorizontalTableCellData> HorizonTableDailyIndex::dataCell(
    std::function<const std::vector<ArrayDailyChartIndexDataModel>&()> rows) {
  using Col = HorizontalTableCellData;
  // Returns a copy, and an empty record for a row outside the list, so a table that asks for a row
  // just after the list has shrunk reads nothing out of range. A negative row becomes a huge index
  // and takes the same way out.
  auto at = [rows](int r) -> ArrayDailyChartIndexDataModel {
    const auto& list = rows();
    return size_t(r) < list.size() ? list[size_t(r)] : ArrayDailyChartIndexDataModel{};
  };
  // The close against the day before (the next row); the last row against itself.
  auto reference = [rows](int r) -> qint64 {
    const auto& list = rows();
    if (list.size() == 1) return 0;
    // Relies on the newest-first order. With closes 7200000 and 7150000, row 0 is compared with
    // 7150000, and row 1, which has no older day below it, with its own 7150000.
    return size_t(r + 1) < list.size() ? list[size_t(r + 1)].close : list[size_t(r)].close;
  };
  return {
      Col::column(QStringLiteral("Date"), 90,
                  [at](int r) {
                    TableCell c = TableCells::text(StringFormatters::formatDate(at(r).date), TableCells::kCentre);
                    c.weight = 500;
                    return c;
                  })
          .asFrozen(),
      numberColumn(QStringLiteral("Close"), 90,
                   [at, reference](int r) {
                     const auto d = at(r);
                     // The reference is used for the colour alone; the text is the day's own
                     // close.
                     const qint64 ref = reference(r);
                     return coloured(IndexFormat::level(d.close),
                                     ColorFormatters::Colorss(given(d.close), std::optional<qint64>(ref)));
                   })
          .asFrozen(),
      numberColumn(QStringLiteral("Open"), 90,
                   [at](int r) {
                     const auto d = at(r);
                     // Open, High and Low are coloured against the close of the same day, unlike
                     // the Close column, which looks at the day before.
                     return coloured(IndexFormat::level(d.open), ColorFormatters::Colorss(given(d.open), d.close));
                   }),
      numberColumn(QStringLiteral("High"), 90,
                   [at](int r) {
                     const auto d = at(r);
                     return coloured(IndexFormat::level(d.high), ColorFormatters::Colorss(given(d.high), d.close));
                   }),
      numberColumn(QStringLiteral("Low"), 90,
                   [at](int r) {
                     const auto d = at(r);
                     return coloured(IndexFormat::level(d.low), ColorFormatters::Colorss(given(d.low), d.close));
                   }),
      numberColumn(QStringLiteral("Freq"), 90,
                   [at](int r) { return plainFigure(StringFormatters::formatCurrency(at(r).frequency)); }),
      numberColumn(QStringLiteral("Volume"), 90,
                   [at](int r) { return plainFigure(StringFormatters::formatCurrency(at(r).volume)); }),
      numberColumn(QStringLiteral("Value(M)"), 90,
                   [at](int r) {
                     // Adding half a million before the whole-number division rounds to the
                     // nearest million: 1499999 gives 1 and 1500000 gives 2.
                     const qint64 millions = (at(r).value + 500000) / 1000000;
                     return plainFigure(StringFormatters::formattaCurrun(millions));
                   }),
  };
}

std::vector<HorizontalTableCellData> TableIndexMembers::dataCell(std::function<const std::vector<QuoteModel>&()> rows,
                                                                 std::function<void(const QString&)> onDoubleTap) {
  using Col = HorizontalTableCellData;
  // Same guard as in the daily table: a row past the end gives an empty quote.
  auto at = [rows](int r) -> QuoteModel {
    const auto& list = rows();
    return size_t(r) < list.size() ? list[size_t(r)] : QuoteModel{};
  };
  // Shows a price coloured against the previous price. Either one being 0 counts as missing. Last,
  // Open, High and Low share it, so they are judged by one reference.
  auto priced = [](qint64 v, qint64 prev) {
    return coloured(StringFormatters::formatCurrency(v), ColorFormatters::Colorss(given(v), given(prev)));
  };
  (void)onDoubleTap;
  return {
      Col::column(QStringLiteral("Code"), 90, [at](int r) { return TableCells::code(at(r).stockCode); }).asFrozen(),
      numberColumn(QStringLiteral("Last"), 60, [at, priced](int r) {
        const auto q = at(r);
        return priced(q.lastPrice, q.prevPrice);
      }),
      numberColumn(QStringLiteral("Change"), 110,
                   [at](int r) {
                     const auto q = at(r);
                     return ChangePriceWidget::tableCell(q.change, q.changePercent, 12);
                   }),
      numberColumn(QStringLiteral("Bid"), 60, [at](int r) { return plainFigure(StringFormatters::formatCurrency(at(r).bidPrice)); }),
      numberColumn(QStringLiteral("Offer"), 60, [at](int r) { return plainFigure(StringFormatters::formatCurrency(at(r).offerPrice)); }),
      numberColumn(QStringLiteral("Open"), 60, [at, priced](int r) {
        const auto q = at(r);
        return priced(q.openPrice, q.prevPrice);
      }),
      numberColumn(QStringLiteral("High"), 60, [at, priced](int r) {
        const auto q = at(r);
        return priced(q.highPrice, q.prevPrice);
      }),
      numberColumn(QStringLiteral("Low"), 60, [at, priced](int r) {
        const auto q = at(r);
        return priced(q.lowPrice, q.prevPrice);
      }),
  };
}

// ---------------------------------------------------------------- QuoteIndexContainer

QuoteIndexContainer::QuoteIndexContainer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("indexQuotePanel"));
  setFixedHeight(kHeight);
}

void QuoteIndexContainer::setQuote(const IndexQuoteModel& quote) {
  // The window passes a quote on every refresh, so an equal one returns early and costs no
  // repaint.
  if (quote == q_) return;
  q_ = quote;
  update();
}

// Builds the full texts, before any shrinking or cutting. The order is row by row, three to a row,
// and paintEvent's colours follow the same order: moving a cell here means moving its colour
// there.
std::vector<std::pair<QString, QString>> QuoteIndexContainer::cells() const {
  const auto n = [](qint64 v) { return StringFormatters::formattaCurrun(v); };
  // The change cell joins two figures: a change of 12340 and a percent of 170 read "12.34
  // (0.17%)".
  return {{QStringLiteral("Prev"), IndexFormat::level(q_.prevPrice)},
          {QStringLiteral("Open"), IndexFormat::level(q_.openPrice)},
          {QStringLiteral("Last"), IndexFormat::level(q_.lastPrice)},
          {QStringLiteral("High"), IndexFormat::level(q_.highPrice)},
          {QStringLiteral("Low"), IndexFormat::level(q_.lowPrice)},
          {QStringLiteral("Change(%)"),
           IndexFormat::level(q_.change) + QStringLiteral(" (") + IndexFormat::percent(q_.changePercent) +
               QStringLiteral("%)")},
          {QStringLiteral("Up"), n(q_.up)},
          {QStringLiteral("Freq"), n(q_.frequency)},
          {QStringLiteral("Market Value(B)"), StringFormatters::formatBigValue(q_.marketValue)},
          {QStringLiteral("Down"), n(q_.down)},
          {QStringLiteral("Volume"), n(q_.volume)},
          {QStringLiteral("Value(M)"), StringFormatters::formatM(q_.value)}};
}

void QuoteIndexContainer::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One colour for each entry of cells(), in the same order. Open, High and Low compare with the
  // previous price; Last and Change(%) both follow the sign of the change, so those two agree.
  const QColor colours[12] = {c.textPrimary,
                              ColorFormatters::compareValue(q_.openPrice, q_.prevPrice),
                              ColorFormatters::compareToZero(q_.change),
                              ColorFormatters::compareValue(q_.highPrice, q_.prevPrice),
                              ColorFormatters::compareValue(q_.lowPrice, q_.prevPrice),
                              ColorFormatters::compareToZero(q_.change),
                              c.textPrimary, c.textPrimary, c.textPrimary, c.textPrimary, c.textPrimary, c.textPrimary};
  // The shares add up to 1, so the columns fill the width: 480 pixels split into 148.8, 153.6 and
  // 177.6. The widest column holds the change with its percent.
  const double shares[3] = {0.31, 0.32, 0.37};
  const auto all = cells();
  const QRectF area = QRectF(rect()).adjusted(10, 8, -10, -8);
  // With the fixed height of 170 and margins of 8, four rows share 154 pixels, 38.5 each.
  const double rowH = area.height() / 4;
  const QFont label = TextStyle{std::nullopt, 10, 700}.font();
  // Emptied on each paint, or the list would grow by twelve texts every time.
  shown_.clear();
  for (int row = 0; row < 4; ++row) {
    double x = area.left();
    for (int col = 0; col < 3; ++col) {
      const double w = area.width() * shares[col];
      // An inset of 2 on each side leaves a gap of 4 between neighbouring cells.
      const QRectF cell(x + 2, area.top() + row * rowH + 2, w - 4, rowH - 4);
      QPainterPath path;
      path.addRoundedRect(cell, 4, 4);
      p.fillPath(path, withOpacity(c.textPrimary, 4));
      // Row and column become a position in the flat list: row 1, column 2 gives 5, the Change(%)
      // cell.
      const auto& [name, value] = all[size_t(row * 3 + col)];
      p.setFont(label);
      p.setPen(withOpacity(c.textPrimary, 60));
      // The label sits at the bottom of the upper half and the value at the top of the lower half,
      // so they meet at the middle of the cell.
      p.drawText(cell.adjusted(8, 2, -8, -cell.height() / 2), Qt::AlignLeft | Qt::AlignBottom, name);
      // The 16 taken off matches the padding of 8 on both sides used when the value is drawn.
      const FittedText fitted = fitText(value, 13.5, kSmallestValuePx, 600, cell.width() - 16);
      p.setFont(fitted.font);
      p.setPen(colours[row * 3 + col]);
      p.drawText(cell.adjusted(8, cell.height() / 2, -8, -2), Qt::AlignLeft | Qt::AlignTop, fitted.text);
      shown_.push_back(fitted.text);
      // Moves on by the full share, not by the inset cell, so the gaps do not shift later columns.
      x += w;
    }
  }
}

// ---------------------------------------------------------------- CardIndex

CardIndex::CardIndex(const IndexQuoteModel& quote, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), q_(quote), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("cardIndex"));
  setFixedSize(kWidth, kHeight);
  // The arrow cursor matches mouseReleaseEvent, which ignores clicks on "COMPOSITE".
  setCursor(quote.indexCode == QLatin1String("COMPOSITE") ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CardIndex::setQuote(const IndexQuoteModel& quote) {
  // An unchanged quote needs no repaint.
  if (quote == q_) return;
  q_ = quote;
  update();
}

void CardIndex::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in from the edge puts the one-pixel outline on pixel centres, so it stays sharp
  // and inside the widget.
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  IndexCells::paintCard(p, card, 4);

  const QColor tone = ColorFormatters::compareToZero(q_.change);
  // Header: the code in a tinted chip, the change with its arrow at the right.
  const QFont codeFont = TextStyle{std::nullopt, 12, 700}.font();
  // The chip grows with its code: the text width plus 8 on each side.
  const QRectF chip(10, 10, QFontMetricsF(codeFont).horizontalAdvance(q_.indexCode) + 16, 24);
  QPainterPath chipPath;
  chipPath.addRoundedRect(chip, 4, 4);
  p.fillPath(chipPath, withOpacity(c.header, 60));
  p.setFont(codeFont);
  p.setPen(c.textPrimary);
  p.drawText(chip, Qt::AlignCenter, q_.indexCode);
  const IconGlyph arrow = IconFormatters::compareToZero(q_.change, 16);
  double right = card.right() - 10;
  // Without an arrow the change text keeps the full space up to the right margin. With one, it
  // ends 18 further left: 16 for the icon and 2 for a gap, so 229.5 becomes 211.5.
  if (!arrow.isEmpty()) {
    arrow.paint(p, QPointF(right - 16, chip.center().y() - 8));
    right -= 18;
  }
  p.setFont(TextStyle{std::nullopt, 12.5, 700}.font());
  p.setPen(tone);
  // Starts 6 after the chip, so a longer code leaves less room for the change.
  p.drawText(QRectF(chip.right() + 6, chip.top(), right - chip.right() - 6, chip.height()),
             Qt::AlignRight | Qt::AlignVCenter, IndexFormat::level(q_.change));
  p.setPen(QPen(withOpacity(c.textPrimary, 12), 1));
  p.drawLine(QPointF(10, 42), QPointF(card.right() - 10, 42));

  // A two-by-two table with inner lines.
  const QRectF grid(10, 48, card.width() - 20, card.height() - 56);
  // The inner lines use the faint pen set for the dividing line above.
  p.drawLine(QPointF(grid.center().x(), grid.top()), QPointF(grid.center().x(), grid.bottom()));
  p.drawLine(QPointF(grid.left(), grid.center().y()), QPointF(grid.right(), grid.center().y()));
  struct Part {
    QString label, value;
    QColor color;
    bool right;
  };
  // The order sets the place: left to right, then down. The flag aligns the right-hand column to
  // the outer edge, mirroring the left one.
  const Part parts[4] = {{QStringLiteral("Last"), IndexFormat::level(q_.lastPrice), tone, false},
                         {QStringLiteral("Prev"), IndexFormat::level(q_.prevPrice), c.textPrimary, true},
                         {QStringLiteral("Freq"), StringFormatters::formattaCurrun(q_.frequency), c.textPrimary, false},
                         {QStringLiteral("Vol"), StringFormatters::formattaCurrun(q_.volume), c.textPrimary, true}};
  // Holds the texts of the latest paint alone, in the order of the parts.
  shown_.clear();
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the whole-number quotient the row, so part 3 lands at the
    // bottom right. The quotient must be taken before multiplying by the height, or the rows would
    // be offset by fractions.
    const QRectF cell(grid.left() + (i % 2) * grid.width() / 2, grid.top() + (i / 2) * grid.height() / 2,
                      grid.width() / 2, grid.height() / 2);
    const QRectF inner = cell.adjusted(8, 4, -8, -4);
    const Qt::Alignment h = parts[i].right ? Qt::AlignRight : Qt::AlignLeft;
    p.setFont(TextStyle{std::nullopt, 10, 500}.font());
    // The "Last" label takes a paler form of its value's colour; the other labels stay neutral.
    p.setPen(i == 0 ? withOpacity(tone, 80) : withOpacity(c.textPrimary, 60));
    p.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2), h | Qt::AlignBottom, parts[i].label);
    const FittedText fitted = fitText(parts[i].value, 13, kSmallestValuePx, 700, inner.width());
    p.setFont(fitted.font);
    p.setPen(parts[i].color);
    p.drawText(inner.adjusted(0, inner.height() / 2, 0, 0), h | Qt::AlignTop, fitted.text);
    // Stores the fitted text, which is shorter than the formatted value when even the smallest
    // size did not fit.
    shown_.push_back(fitted.text);
  }
}

void CardIndex::mouseReleaseEvent(QMouseEvent* e) {
  if (q_.indexCode == QLatin1String("COMPOSITE")) return;
  // Qt sends the release to the widget that was pressed even when the pointer has left it, so the
  // position test lets a user cancel by dragging away. An empty onTap_ is allowed and makes the
  // card passive.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

}  // namespace tiller
