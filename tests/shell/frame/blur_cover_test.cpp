// The blur of the covers (the connection overlay over the login window, the
// master-data card): worked on a reduced copy for speed, it must still look
// like the Gaussian it stands for, at the covers' sigmas and on a screen of
// two device pixels per pixel.
#include "shell/frame/widgets/layers.h"

#include <QFont>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tiller::test {
namespace {

// A window-like picture with what a blur smears: text, thin lines, hard
// edges between dark and light areas.
QImage windowPicture(QSize size, qreal ratio) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(0x1B, 0x21, 0x27));
  QPainter p(&image);
  p.fillRect(QRect(size.width() * 5 / 9, 0, size.width() * 4 / 9, size.height()), QColor(0xF4, 0xF6, 0xF8));
  p.setPen(QColor(0x22, 0xC5, 0x5E));
  QFont font;
  font.setPixelSize(14);
  p.setFont(font);
  for (int y = 30; y < size.height(); y += 40) {
    p.drawText(QPoint(20, y), QStringLiteral("Login ID  Password  Tiller V1.0.0"));
    p.drawLine(QPoint(size.width() / 2, y), QPoint(size.width() - 20, y + 8));
  }
  p.fillRect(QRect(size.width() - 180, size.height() - 90, 140, 36), QColor(0x3B, 0x82, 0xF6));
  return image;
}

// The Gaussian at full size, as the effect makes it.
QImage fullGaussian(const QImage& image, double sigma) {
  QImage source = image;
  const qreal ratio = image.devicePixelRatio();
  source.setDevicePixelRatio(1);
  QGraphicsScene scene;
  QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(source));
  auto* blur = new QGraphicsBlurEffect;
  blur->setBlurRadius(2.5 * sigma * ratio);
  blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(blur);
  QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  const QRectF all(QPointF(0, 0), QSizeF(source.size()));
  scene.render(&p, all, all);
  return out;
}

struct Difference {
  double mean = 0;  // per channel, in levels of 255
  int inside = 0;   // the largest, away from the edges
  int edge = 0;     // the largest in the band along the edges, where the blur fades out
};

// band: the width of the edge band in device pixels.
Difference difference(const QImage& a, const QImage& b, int band) {
  Difference d;
  qint64 sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const bool edge = x < band || y < band || x >= a.width() - band || y >= a.height() - band;
      for (int channel : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                          std::abs(qAlpha(p) - qAlpha(q))}) {
        sum += channel;
        int& largest = edge ? d.edge : d.inside;
        largest = std::max(largest, channel);
      }
    }
  d.mean = double(sum) / (4.0 * a.width() * a.height());
  return d;
}

TEST(BlurCover, TheBlurLooksLikeTheFullSizeGaussianAtTheCoversSigmas) {
  struct Case {
    const char* what;
    double sigma;
    qreal ratio;
  };
  for (const Case& c : {Case{"connection overlay", 8, 1}, Case{"master-data card", 4, 1},
                        Case{"connection overlay, two device pixels a pixel", 8, 2}, Case{"a light blur", 1, 1}}) {
    const QImage picture = windowPicture(QSize(800, 460), c.ratio);
    const QImage blurred = BlurCover::blurred(picture, c.sigma);
    ASSERT_EQ(blurred.size(), picture.size()) << c.what;
    EXPECT_EQ(blurred.devicePixelRatio(), c.ratio) << c.what;
    const Difference d = difference(blurred, fullGaussian(picture, c.sigma), int(std::ceil(2 * c.sigma * c.ratio)));
    // Below what an eye tells apart on a blurred backdrop under a tint; the
    // fading edges (under the window's rounded corners) a little more.
    EXPECT_LT(d.mean, 1.0) << c.what;
    EXPECT_LE(d.inside, 12) << c.what;
    EXPECT_LE(d.edge, 40) << c.what;
  }
}

TEST(BlurCover, NothingToBlurIsReturnedAsItIs) {
  EXPECT_TRUE(BlurCover::blurred(QImage(), 8).isNull());
  const QImage one = windowPicture(QSize(40, 20), 1);
  EXPECT_EQ(BlurCover::blurred(one, 0), one);
  // A picture smaller than the reduction still comes back whole.
  QImage dot(3, 2, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::white);
  EXPECT_EQ(BlurCover::blurred(dot, 8).size(), dot.size());
}

}  // namespace
}  // namespace tiller::test
