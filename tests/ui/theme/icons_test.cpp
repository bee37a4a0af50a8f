#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

using namespace tiller;

namespace {

constexpr QRgb kInk = 0xFF2E6BD0;

std::vector<IconKind> everyKind() {
  std::vector<IconKind> out;
  for (int i = int(IconKind::None) + 1; i <= int(IconKind::Calendar); ++i) out.push_back(IconKind(i));
  return out;
}

// The icon painted into `box` of an empty square canvas.
QImage painted(IconKind kind, int canvas, const QRect& box, QRgb ink = kInk) {
  QImage image(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Icons::paint(p, QRectF(box), kind, QColor::fromRgba(ink));
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Equal but for the rounding where strokes overlap.
bool sameColour(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

int inkedPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

}  // namespace

// Every kind draws something, only inside the box it is given and only in its colour (the
// two discs put a white mark on it), at the sizes the screens use.
TEST(Icons, EveryKindDrawsInsideItsBoxInItsColour) {
  for (const int size : {16, 24, 56}) {
    const QRect box(size / 2, size / 2, size, size);
    for (IconKind kind : everyKind()) {
      const QImage image = painted(kind, size * 2, box);
      const int inside = inkedPixels(image, box);
      EXPECT_GT(inside, size / 2) << "kind " << int(kind) << " at " << size;
      EXPECT_EQ(inkedPixels(image, image.rect()), inside) << "kind " << int(kind) << " leaves its box at " << size;
      const bool whiteMark = kind == IconKind::CheckCircle || kind == IconKind::ErrorCircle;
      bool whiteSeen = false;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb px = image.pixel(x, y);
          if (qAlpha(px) != 255) continue;
          if (whiteMark && !sameColour(px, kInk)) {
            // The mark, or its edge blending white into the disc.
            ASSERT_TRUE(qRed(px) >= qRed(kInk) && qGreen(px) >= qGreen(kInk) && qBlue(px) >= qBlue(kInk))
                << "kind " << int(kind) << " pixel " << x << "," << y;
            whiteSeen = true;
            continue;
          }
          ASSERT_TRUE(sameColour(px, kInk)) << "kind " << int(kind) << " at " << size << " pixel " << x << "," << y;
        }
      EXPECT_EQ(whiteSeen, whiteMark) << "kind " << int(kind);
    }
  }
}

TEST(Icons, NoneAndAnEmptyBoxDrawNothing) {
  const QImage none = painted(IconKind::None, 24, QRect(0, 0, 24, 24));
  EXPECT_EQ(inkedPixels(none, none.rect()), 0);
  const QImage empty = painted(IconKind::Settings, 24, QRect(4, 4, 0, 0));
  EXPECT_EQ(inkedPixels(empty, empty.rect()), 0);
}

// No two kinds share a drawing: a case that falls into its neighbour's shows here.
TEST(Icons, EveryKindHasItsOwnDrawing) {
  std::map<QByteArray, IconKind> seen;
  for (IconKind kind : everyKind()) {
    const QImage image = painted(kind, 24, QRect(0, 0, 24, 24));
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    const auto [at, fresh] = seen.emplace(bytes, kind);
    EXPECT_TRUE(fresh) << "kinds " << int(at->second) << " and " << int(kind) << " look the same";
  }
}

// Spots that tell the states and marks apart.
TEST(Icons, MarksStandWhereTheyShould) {
  struct Row {
    IconKind kind;
    QPoint at;  // on the 24-unit grid
    QRgb expected;
  };
  const Row rows[] = {
      {IconKind::Marker, {12, 12}, kInk},
      {IconKind::Marker, {3, 3}, 0},
      {IconKind::CheckCircle, {12, 3}, kInk},         // the disc
      {IconKind::ErrorCircle, {12, 10}, 0xFFFFFFFF},  // the white stroke of the mark
      {IconKind::ErrorCircle, {6, 12}, kInk},
      {IconKind::Settings, {12, 12}, 0},  // the gear's hole
      {IconKind::Settings, {12, 6}, kInk},
      {IconKind::PinOn, {12, 11}, kInk},  // the upright pin's filled head
      {IconKind::PinOff, {12, 11}, 0},
      {IconKind::Maximize, {12, 12}, 0},  // an open square
      {IconKind::Moon, {7, 12}, kInk},
      {IconKind::Moon, {16, 8}, 0},  // the bite
      {IconKind::Play, {11, 12}, kInk},
      {IconKind::Pause, {8, 12}, kInk},
      {IconKind::Pause, {12, 12}, 0},  // between the bars
  };
  for (const Row& row : rows) {
    const QImage image = painted(row.kind, 24, QRect(0, 0, 24, 24));
    EXPECT_EQ(image.pixel(row.at), row.expected) << "kind " << int(row.kind) << " at " << row.at.x() << ","
                                                 << row.at.y();
  }
}

// A view's colour is asked for at every paint, so it follows a theme switch without a rebuild.
TEST(IconView, ColourIsResolvedAtPaintTime) {
  QColor ink = QColor::fromRgba(kInk);
  IconView view(IconKind::Marker, 24, [&ink] { return ink; });
  EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(view.grab().toImage().pixel(12, 12), kInk);
  ink = QColor::fromRgba(0xFFD24241);
  EXPECT_EQ(view.effectiveColor().rgba(), 0xFFD24241);
  EXPECT_EQ(view.grab().toImage().pixel(12, 12), 0xFFD24241u);
  view.setColor(QColor(Qt::green));
  EXPECT_EQ(view.grab().toImage().pixel(12, 12), QColor(Qt::green).rgba());
  // Without a colour of its own: the theme's text colour.
  view.setColor(std::nullopt);
  EXPECT_EQ(view.effectiveColor(), GlobalStyle::themeColors().textPrimary);
}

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

// Setting what a view already shows schedules no repaint; a change schedules one.
// (A translucent view repaints its parent, so a parent that sets its icons while
// it paints would repaint without end.)
TEST(IconView, OnlyAChangeRepaints) {
  struct Case {
    const char* what;
    std::function<void(IconView&)> set;
    bool repaints;
  };
  const Case cases[] = {
      {"same kind", [](IconView& v) { v.setKind(IconKind::Marker); }, false},
      {"other kind", [](IconView& v) { v.setKind(IconKind::Moon); }, true},
      {"same rotation", [](IconView& v) { v.setRotation(0); }, false},
      {"other rotation", [](IconView& v) { v.setRotation(90); }, true},
      {"first colour", [](IconView& v) { v.setColor(QColor(Qt::green)); }, true},
  };
  for (const Case& c : cases) {
    QWidget parent;
    parent.resize(40, 40);
    auto* view = new IconView(IconKind::Marker, 24, &parent);
    parent.show();
    settle();
    PaintCounter counter;
    view->installEventFilter(&counter);
    c.set(*view);
    settle();
    EXPECT_EQ(counter.paints > 0, c.repaints) << c.what << ": " << counter.paints << " paints";
  }
  // Once a colour is set, setting it again changes nothing.
  QWidget parent;
  auto* view = new IconView(IconKind::Marker, 24, &parent);
  view->setColor(QColor(Qt::green));
  parent.show();
  settle();
  PaintCounter counter;
  view->installEventFilter(&counter);
  view->setColor(QColor(Qt::green));
  settle();
  EXPECT_EQ(counter.paints, 0);
}
