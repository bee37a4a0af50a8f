/*
 * Makes TableCell descriptions from plain values. Text and number cells pass through at(), which
 * joins a formatted string, an alignment and a colour settled when the cell is built. Buttons and
 * tick boxes carry closures instead, run later when the cell is painted or pressed, so what they
 * capture must still be valid then.
 */
#include "ui/tables/table_cells.h"

#include "core/text/string_formatters.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QPainter>

namespace tiller {

namespace {

constexpr double kTickSide = 18;

// Adds only the plus: 25 gives "+25", while 0 and negative values keep the formatter's text as it
// is.
QString withSign(qint64 value, const QString& text) { return value > 0 ? QLatin1Char('+') + text : text; }

TableCell at(const QString& text, Qt::Alignment alignment, std::optional<QColor> color) {
  TableCell c;
  c.text = text;
  c.alignment = alignment;
  c.color = std::move(color);
  return c;
}

}  // namespace

TableCell TableCells::text(const QString& text, Qt::Alignment alignment, std::optional<QColor> color) {
  TableCell c = at(text, alignment, std::move(color));
  // Set here and not in at(), so codes, which are built on this, elide too, while number cells
  // keep the default.
  c.elide = true;
  return c;
}

TableCell TableCells::code(const QString& code, std::optional<QColor> color) {
  TableCell c = text(code, kStart, std::move(color));
  c.weight = 700;
  return c;
}

TableCell TableCells::number(qint64 value, std::optional<QColor> color) {
  return at(StringFormatters::formattaCurrun(value), kEnd, std::move(color));
}

TableCell TableCells::decimal(double value, std::optional<QColor> color) {
  return at(StringFormatters::formattaCurruns(value), kEnd, std::move(color));
}

TableCell TableCells::price(std::optional<qint64> price, std::optional<qint64> reference) {
  // A missing price is written as 0, but the colour rule gets the optional itself and can still
  // tell the two apart.
  return at(StringFormatters::formattaCurrun(price.value_or(0)), kEnd, ColorFormatters::Colorss(price, reference));
}

TableCell TableCells::change(qint64 change) {
  return at(withSign(change, StringFormatters::formattaCurrun(change)), kEnd, ColorFormatters::compareToZero(change));
}

TableCell TableCells::changePercent(qint64 hundredths) {
  // Dividing as a double keeps the decimals: 125 becomes 1.25. Sign and colour come from the whole
  // number, before any rounding.
  return at(withSign(hundredths, StringFormatters::formattaCurruns(double(hundredths) / 100.0)) + QLatin1Char('%'),
            kEnd, ColorFormatters::compareToZero(hundredths));
}

TableCell TableCells::lots(qint64 shares) {
  return at(StringFormatters::formatCurrencyForLot(shares), kEnd, std::nullopt);
}

TableCell TableCells::bigValue(qint64 value) {
  return at(StringFormatters::formatBigValue(value), kEnd, std::nullopt);
}

// Leaves its pen, brush and font set on the painter; a caller that draws on afterwards must save
// and restore around it, as button() does.
void TableCells::paintButton(QPainter& p, const QRectF& box, const QString& label, const QColor& color,
                             double size) {
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(color, 15));
  p.drawRoundedRect(box, 4, 4);
  p.setPen(color);
  p.setFont(TextStyle{std::nullopt, size, 700}.font());
  p.drawText(box, Qt::AlignCenter, label);
}

TableCell TableCells::button(const QString& label, std::function<QColor()> color,
                             std::function<void(const QPoint&)> onPress, double size) {
  TableCell cell;
  cell.text = label;
  cell.alignment = kCentre;
  // color is called at each paint, so a changed theme shows without a new cell; it must not be
  // empty. The face is inset: a cell of 100 by 30 gets a button of 84 by 24.
  cell.painter = [label, color, size](QPainter& p, const QRect& rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintButton(p, QRectF(rect).adjusted(8, 3, -8, -3), label, color(), size);
    p.restore();
  };
  cell.onPress = std::move(onPress);
  return cell;
}

TableCell TableCells::tickBox(bool ticked, std::function<void()> onToggle) {
  TableCell cell;
  cell.text = ticked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
  // ticked is copied, so a press does not change the drawing; the new state shows once the cell is
  // built again.
  cell.painter = [ticked](QPainter& p, const QRect& r) {
    // QRect's centre rounds down, hence the 1 added: in a cell 40 wide from 0 it is 19, and the
    // box runs from 11 to 29, with 11 free on both sides.
    const QRectF box(r.center().x() + 1 - kTickSide / 2, r.center().y() + 1 - kTickSide / 2, kTickSide, kTickSide);
    AppCheckBox::paintBox(p, box, ticked, withOpacity(GlobalStyle::themeColors().textPrimary, 45));
  };
  cell.onPress = [onToggle = std::move(onToggle)](const QPoint&) {
    if (onToggle) onToggle();
  };
  return cell;
}

}  // namespace tiller
