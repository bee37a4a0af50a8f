#pragma once
// Text that shrinks to fit: the largest pixel size, from a starting size
// down to a floor in half-pixel steps, at which a text fits a width.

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

}  // namespace tiller
