/*
 * Builds the columns of the ranking table as functions from a row number to a cell. A cell first
 * turns its row into a code through the callback given by the owner, then asks the controller for
 * that code's quote, so nothing about the rows is stored here. The price columns share one
 * colouring rule in priced, and the code column draws its own card and opens the stock when
 * pressed. A controller that has gone leaves the cells with empty quotes and presses without
 * effect.
 */
#include "screens/market/stock_ranking/table_stock_ranking.h"

#include "core/model/market_models.h"
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tiller {

namespace {

// A price against the previous close; 0 for a missing value.
TableCell priced(qint64 value, qint64 previous) {
  // Zero is passed on as no value, so it is not coloured as a price. A last price of 0 against a
  // previous close of 1,000 would otherwise compare as a fall of the whole price.
  TableCell c = TableCells::text(StringFormatters::formatCurrency(value), TableCells::kEnd,
                                 ColorFormatters::Colorss(value ? std::optional<qint64>(value) : std::nullopt,
                                                          previous ? std::optional<qint64>(previous) : std::nullopt));
  c.shrinkToFit = true;
  return c;
}

// The code on a small card that looks pressable.
TableCell codeCard(const QString& code, std::function<void()> onTap) {
  TableCell c = TableCells::code(code);
  // Replaces only the drawing of the standard code cell. The code is captured by value because the
  // painter runs after this function has returned.
  c.painter = [code](QPainter& p, const QRect& rect) {
    const ThemeColors colors = GlobalStyle::themeColors();
    // The font, pen and render hint set here are undone at the end, so they do not leak into
    // whatever is painted next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = TextStyle{std::nullopt, 12, 700}.font();
    const QFontMetricsF fm(f);
    // As wide as the code needs (the column may be much wider), at least a chip's width.
    const double width = std::min(double(rect.width()), std::max(64.0, fm.horizontalAdvance(code) + 20));
    // A code 30 wide asks for 50 and is raised to 64, giving a card of 63; in a column of 50 the
    // card shrinks to 49. The half pixels put the outline on whole pixels.
    const QRectF card(rect.left() + 0.5, rect.top() + 3.5, width - 1, rect.height() - 7);
    QPainterPath path;
    path.addRoundedRect(card, 4, 4);
    p.fillPath(path, colors.card);
    p.setPen(QPen(withOpacity(colors.textPrimary, 14), 1));
    p.drawPath(path);
    p.setPen(colors.textPrimary);
    p.setFont(f);
    // The margins of 8 and 6 make up the 14 taken off for the ellipsis, so the two must change
    // together: a card of 63 leaves 49 for the text.
    p.drawText(card.adjusted(8, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(code, Qt::ElideRight, card.width() - 14));
    p.restore();
  };
  // The position is ignored, so the whole cell responds and not just the card drawn in it.
  c.onPress = [onTap = std::move(onTap)](const QPoint&) {
    if (onTap) onTap();
  };
  return c;
}

}  // namespace

QuoteModel TableStockRanking::getQuoteModel(const QString& code, CtrlStockRanking* controller) {
  return controller ? controller->getQuoteModel(code) : QuoteModel{};
}

std::vector<HorizontalTableCellData> TableStockRanking::dataCell(std::function<QString(int row)> code,
                                                                 QPointer<CtrlStockRanking> controller) {
  using Col = HorizontalTableCellData;
  // The row is resolved at each call, so a cell built after a new ranking shows the new stock.
  // Every quote column makes its own lookup through the controller, whose cache also covers a
  // quote the store no longer has.
  auto quote = [code, controller](int row) { return getQuoteModel(code(row), controller.data()); };
  const QMargins pad(6, 0, 6, 0);
  return {
      Col::column(QStringLiteral("Code"), 90,
                  [code, controller](int r) {
                    // The code is fixed when the cell is built, so a press opens the stock that
                    // was shown even if the row has since passed to another one.
                    const QString c = code(r);
                    return codeCard(c, [controller, c] {
                      if (controller) controller->onDoubleTapStockCode(c);
                    });
                  })
          .asFrozen()
          .alignedTo(TableCells::kStart)
          .titledTo(TableCells::kStart)
          .withPadding(QMargins(6, 0, 4, 0)),
      Col::column(QStringLiteral("Last"), 60,
                  [quote](int r) {
                    const QuoteModel q = quote(r);
                    return priced(q.lastPrice, q.prevPrice);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("Change"), 110,
                  [quote](int r) {
                    const QuoteModel q = quote(r);
                    // The change and its percentage come from the quote as they are, not worked
                    // out from the prices beside them.
                    return ChangePriceWidget::tableCell(q.change, q.changePercent, 12);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("Open"), 60,
                  [quote](int r) {
                    // Open, high and low are each measured against the previous close, not against
                    // one another: an open of 1,020 after a close of 1,000 counts as 20 up, even
                    // if the last price is lower.
                    const QuoteModel q = quote(r);
                    return priced(q.openPrice, q.prevPrice);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("High"), 60,
                  [quote](int r) {
                    const QuoteModel q = quote(r);
                    return priced(q.highPrice, q.prevPrice);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("Low"), 60,
                  [quote](int r) {
                    const QuoteModel q = quote(r);
                    return priced(q.lowPrice, q.prevPrice);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
  };
}

}  // namespace tiller
