/*
 * Maps signs, comparisons and numeric codes to theme colours, and signed changes to arrow marks.
 * Colours are fetched through roles() on each call and nothing is kept here, so a caller that
 * stores a result keeps the old colour after a theme change.
 */
#include "ui/theme/color_formatters.h"

#include "ui/theme/global_style.h"

namespace tiller {

namespace {
ThemeColors roles() { return GlobalStyle::themeColors(); }
QColor transparent() { return QColor(0, 0, 0, 0); }
}  // namespace

QColor ColorFormatters::compareToZero(qint64 value) {
  const ThemeColors c = roles();
  if (value > 0) return c.rise;
  if (value < 0) return c.fall;
  return c.unchanged;
}

QColor ColorFormatters::compareValue(qint64 a, qint64 b) {
  const ThemeColors c = roles();
  if (a > b) return c.rise;
  if (a < b) return c.fall;
  return c.unchanged;
}

// Swaps the arguments: (5, 8) becomes compareValue(8, 5), which gives rise.
QColor ColorFormatters::compareWithEqual(qint64 a, qint64 b) { return compareValue(b, a); }

// A value of 0 counts as no figure, so 0 against 10 is muted text, not fall. A reference of 0 is
// still compared: 5 against 0 gives rise.
QColor ColorFormatters::Colorss(std::optional<qint64> value, std::optional<qint64> reference) {
  if (!value || !reference || *value == 0) return withOpacity(roles().textPrimary, 85);
  return compareValue(*value, *reference);
}

// Muted only when both are 0; 0 against 10 gives fall, unlike in Colorss.
QColor ColorFormatters::nValColorBR(qint64 a, qint64 b) {
  if (a == 0 && b == 0) return withOpacity(roles().textPrimary, 85);
  return compareValue(a, b);
}

QColor ColorFormatters::colorCash(qint64 amount) {
  const ThemeColors c = roles();
  if (amount == 0) return withOpacity(c.textPrimary, 85);
  return amount < 0 ? c.fall : c.rise;
}

// An unknown status gets alpha 0, so text drawn in it doesn't show.
QColor ColorFormatters::formatStatusOrder(int status) {
  const ThemeColors c = roles();
  switch (status) {
    case 0:
      return withOpacity(c.textPrimary, 60);  // Rejected
    case 1:
      return c.textPrimary;  // Open
    case 2:
      return c.rise;  // Matched
    case 3:
      return withOpacity(c.unchanged, 50);  // Amending
    case 4:
      return withOpacity(c.information, 50);  // Withdrawing
    case 5:
      return c.fall;  // Withdrawn
    case 6:
      return c.unchanged;  // Amended
    default:
      return transparent();
  }
}

// Codes differ from formatStatusOrder: 0 is Unsubscribe here, Rejected there. Unknown ones stay
// readable in the text colour.
QColor ColorFormatters::formatStatusAdvanceOrder(int status) {
  const ThemeColors c = roles();
  switch (status) {
    case 0:
      return c.unchanged;  // Unsubscribe
    case 2:
      return withOpacity(c.rise, 50);  // Done
    case 5:
      return c.fall;  // Withdrawn
    default:
      return c.textPrimary;  // Open, All
  }
}

// Any number other than 1 or 3, even an unknown one, gives fall.
QColor ColorFormatters::formatColorCommand(std::optional<int> command) {
  const ThemeColors c = roles();
  if (!command) return c.textPrimary;
  // The selling commands (Sell Order, Short Sell) stand on rise, the buying ones on fall.
  return (*command == 1 || *command == 3) ? c.rise : c.fall;
}

QColor ColorFormatters::brokerId(int nationality) {
  const ThemeColors c = roles();
  if (nationality == 0) return c.unchanged;
  if (nationality == 1) return c.fall;
  return c.textPrimary;
}

void IconGlyph::paint(QPainter& p, const QPointF& topLeft) const {
  if (isEmpty()) return;
  Icons::paint(p, QRectF(topLeft, QSizeF(size, size)), kind, color);
}

// For 0 the default glyph has kind None, so its footprint is empty and paint() returns early.
IconGlyph IconFormatters::compareToZero(qint64 change, double size) {
  if (change == 0) return {};
  const ThemeColors c = roles();
  if (change < 0) return {IconKind::ArrowDown, c.fall, size};
  return {IconKind::ArrowUp, c.rise, size};
}

}  // namespace tiller
