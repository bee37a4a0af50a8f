#pragma once
// Text that shrinks to fit: the largest pixel size, from a starting size
// down to a floor in half-pixel steps, at which a text fits a width. The
// theme's fonts are sized in pixels, so the shrinking goes by pixel size.

#include "ui/theme/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QStaticText>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace tiller {

inline QFont fittedFont(const QString& text, double size, double floor, int weight, double width) {
  for (double px = size; px > floor; px -= 0.5) {
    const QFont f = TextStyle{std::nullopt, px, weight}.font();
    if (QFontMetricsF(f).horizontalAdvance(text) <= width) return f;
  }
  return TextStyle{std::nullopt, floor, weight}.font();
}

// A text shrunk to fit its width and, still too wide at the floor, cut with an ellipsis.
struct FittedText {
  QFont font;
  QString text;
};

inline FittedText fitText(const QString& text, double size, double floor, int weight, double width) {
  const QFont f = fittedFont(text, size, floor, weight, width);
  return {f, QFontMetricsF(f).elidedText(text, Qt::ElideRight, width)};
}

// A text in its fitted font, laid out once. Live panels draw the same few
// figures at the same widths many times a second: fitting and shaping each
// of them at every paint costs more than the rest of the painting.
struct FittedRun {
  QFont font;
  QStaticText text;
  // A figure is set from its font's own glyphs, without shaping (FigureSetter).
  std::optional<QGlyphRun> figure;
  double width = 0;   // the text's advance
  double height = 0;  // ascent + descent: the line drawText centres
};

// The text in fittedFont(text, size, floor, weight, width), from a cache
// kept per text, sizes, weight and width (fonts do not follow the theme, so
// a theme switch leaves it valid; a new width is another entry).
const FittedRun& fittedRun(const QString& text, double size, double floor, int weight, double width);
// The text at its size, not fitted (labels).
const FittedRun& laidOutRun(const QString& text, double size, int weight);
// Draws a run as drawText(box, alignment, text) would in the run's font: one
// line, centred in the box's height unless aligned to its top or bottom,
// beyond the box when too wide. The pen stays the painter's.
void drawRun(QPainter& p, const QRectF& box, Qt::Alignment alignment, const FittedRun& run);

}  // namespace tiller
