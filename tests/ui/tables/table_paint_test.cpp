// The rule of a live table's cells is filled, not stroked, for speed: it must
// still give the pixels a half-pixel pen gave, on plain and doubled screens,
// with an opaque and a translucent rule colour, down to cells of two pixels.
#include "ui/tables/table_paint.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace tiller::test {
namespace {

QImage canvas(qreal ratio) {
  QImage img(int(24 * ratio), int(16 * ratio), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(ratio);
  img.fill(QColor(30, 40, 50));
  return img;
}

// What a stroked rectangle of the pen's width drew along the inside of box.
QImage stroked(const QRect& box, const QColor& colour, qreal width, qreal ratio) {
  QImage img = canvas(ratio);
  QPainter p(&img);
  p.setPen(QPen(colour, width));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(box).adjusted(width / 2, width / 2, -width / 2, -width / 2));
  return img;
}

QImage filled(const QRect& box, const QColor& colour, qreal width, qreal ratio) {
  QImage img = canvas(ratio);
  QPainter p(&img);
  table_paint::hairFrame(p, box, colour, width);
  return img;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

TEST(HairFrame, GivesThePixelsOfAHalfPixelPen) {
  struct Case {
    QRect box;
    QColor colour;
    qreal ratio;
  };
  const Case cases[] = {
      {QRect(2, 2, 10, 5), QColor(200, 210, 220), 1.0},
      {QRect(3, 1, 7, 4), QColor(255, 255, 255, 120), 1.0},
      {QRect(0, 0, 24, 16), QColor(90, 90, 90), 1.0},
      {QRect(5, 5, 2, 3), QColor(200, 210, 220), 1.0},
      {QRect(5, 5, 6, 2), QColor(200, 210, 220), 1.0},
      {QRect(2, 2, 10, 5), QColor(200, 210, 220), 2.0},
      {QRect(3, 1, 7, 4), QColor(255, 255, 255, 120), 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("box %1,%2 %3x%4 ratio %5")
                     .arg(c.box.x()).arg(c.box.y()).arg(c.box.width()).arg(c.box.height()).arg(c.ratio)
                     .toStdString());
    const QImage want = stroked(c.box, c.colour, 0.5, c.ratio);
    const QImage got = filled(c.box, c.colour, 0.5, c.ratio);
    ASSERT_NE(want, canvas(c.ratio)) << "the pen drew nothing to compare with";
    // Blending rounds a little differently; a frame off by a pixel differs by far more.
    EXPECT_LE(largestDifference(want, got), 2);
  }
}

// On a known base a cell is painted opaque in two fills; it must look as the
// translucent fill and the rule blended by the painter over that base.
TEST(OpaqueCell, LooksAsTheTranslucentFillAndRuleOnItsBase) {
  struct Case {
    QColor base, fill, rule;
    qreal ratio;
  };
  // In turn, so that each differs from the one before in one colour or the
  // pixel ratio alone: the blends worked out for one must not serve the next.
  const Case cases[] = {
      {QColor(30, 40, 50), QColor(255, 255, 255, 51), QColor(120, 130, 140), 1.0},
      {QColor(30, 40, 50), QColor(255, 255, 255, 51), QColor(120, 130, 140), 2.0},
      {QColor(30, 40, 50), QColor(90, 200, 90), QColor(120, 130, 140), 2.0},
      {QColor(30, 40, 50), QColor(90, 200, 90), QColor(120, 130, 140), 1.0},
      {QColor(30, 40, 50), QColor(90, 200, 90), QColor(200, 60, 60), 1.0},
      {QColor(30, 40, 50), QColor(20, 30, 200, 51), QColor(200, 200, 200, 128), 1.0},
      {QColor(250, 250, 250), QColor(20, 30, 200, 51), QColor(200, 200, 200, 128), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill.name(QColor::HexArgb).toStdString() + " ratio " + std::to_string(c.ratio));
    const QRect box(2, 2, 12, 7);
    QImage want = canvas(c.ratio), got = canvas(c.ratio);
    want.fill(c.base);
    got.fill(c.base);
    {
      QPainter p(&want);
      p.fillRect(box, c.fill);
      table_paint::hairFrame(p, box, c.rule, 0.5);
    }
    {
      QPainter p(&got);
      table_paint::opaqueCell(p, box, c.base, c.fill, c.rule, 0.5);
    }
    EXPECT_LE(largestDifference(want, got), 2);
  }
}

}  // namespace
}  // namespace tiller::test
