#pragma once
// Text that shrinks to fit: the largest pixel size, from a starting size
// down to a floor in half-pixel steps, at which a text fits a width. The
// theme's fonts are sized in pixels, so the shrinking goes by pixel size.

#include "ui/theme/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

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

}  // namespace tiller
