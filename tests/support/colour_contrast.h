#pragma once
// How well two colours read against each other, for tests of themed widgets.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tiller::test {

// WCAG relative luminance and contrast ratio of two opaque colours.
inline double luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
inline double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A translucent colour as it shows over an opaque background.
inline QColor over(const QColor& fg, const QColor& bg) {
  const double a = fg.alphaF();
  return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)), float(fg.greenF() * a + bg.greenF() * (1 - a)),
                          float(fg.blueF() * a + bg.blueF() * (1 - a)));
}

// How far the ink of an area stands out from the colour at its corner: the
// largest contrast of any of its pixels against it.
inline double inkContrast(const QImage& image, const QRect& area) {
  const QColor ground = image.pixelColor(area.topLeft() + QPoint(1, 1));
  double most = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      most = std::max(most, contrast(image.pixelColor(x, y), ground));
  return most;
}

// The leftmost and rightmost pixel columns of area whose colour stands out
// from the one at its top-left corner (the ground): where its text is drawn.
// {-1, -1} when nothing does.
inline std::pair<int, int> inkSpan(const QImage& image, const QRect& area, double threshold = 1.5) {
  const QColor ground = image.pixelColor(area.topLeft());
  std::pair<int, int> span{-1, -1};
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (contrast(image.pixelColor(x, y), ground) >= threshold) {
        if (span.first < 0) span.first = x;
        span.second = x;
        break;
      }
  return span;
}

}  // namespace tiller::test
