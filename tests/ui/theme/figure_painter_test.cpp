// Figures drawn from glyph copies must be the painter's own pixels: on an
// image and on a widget's surface, at every sub-pixel place, in each colour,
// with glyphs that touch one another, and where a paint covers only part of
// a figure. Cells filled straight into the surface must look as the
// painter's two fills.
#include "ui/theme/figure_painter.h"
#include "ui/theme/figure_setter.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tiller::test {
namespace {

struct Look {
  double px;
  int weight;
  QColor pen, backdrop;
};

const Look kLooks[] = {
    {13, 600, QColor("#d24241"), QColor("#14161a")},  // a falling price on the dark theme
    {12, 400, QColor("#09895b"), QColor("#ffffff")},  // a rising one on the light theme
    {14, 700, QColor(40, 40, 40), QColor(250, 245, 230)},
    {11, 500, QColor(255, 255, 255, 190), QColor(20, 30, 40)},  // a see-through pen
};

const QStringList kFigures = {"1,234,567", "-12.50%", "500", "0.00", "9,999,999,999", "11", "7,741", "-0.5%"};

// As a live table sets it: by the font's figure setter, or laid out.
QGlyphRun runOf(const Look& l, const QString& text) {
  const QFont font = TextStyle{std::nullopt, l.px, l.weight}.font();
  double width = 0;
  if (std::optional<QGlyphRun> run = figureSetterOf(font, int(2 * l.px), l.weight).set(text, &width)) return *run;
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  EXPECT_EQ(runs.size(), 1) << text.toStdString();
  return runs.value(0);
}

// Every figure at 24 places a fraction of a pixel apart, across and down.
void paintFigures(QPainter& p, const Look& l, bool copies) {
  p.setPen(l.pen);
  int line = 0;
  for (const QString& f : kFigures) {
    const QGlyphRun run = runOf(l, f);
    for (int k = 0; k < 24; ++k, ++line) {
      const QPointF at(4 + (line % 2) * 130 + k * 0.37, 2 + (line / 2) * 18 + (k % 5) * 0.23);
      if (copies)
        figure_painter::drawRun(p, at, run);
      else
        p.drawGlyphRun(at, run);
    }
  }
}

int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Every figure painted by the painter and by copies on two images of the
// look's backdrop: the pixels that differ, and what was drawn which way.
struct BothWays {
  int differing = 0;
  figure_painter::Stats drawn;  // by the copies' painting alone
};

BothWays paintBothWays(const Look& l, QImage::Format format) {
  QImage want(270, 8 * 24 / 2 * 18 + 8, format), got(want.size(), format);
  want.fill(l.backdrop);
  got.fill(l.backdrop);
  {
    QPainter p(&want);
    paintFigures(p, l, false);
  }
  const figure_painter::Stats before = figure_painter::stats();
  {
    QPainter p(&got);
    paintFigures(p, l, true);
  }
  const figure_painter::Stats after = figure_painter::stats();
  BothWays out;
  out.differing = differing(want, got);
  out.drawn.copied = after.copied - before.copied;
  out.drawn.blended = after.blended - before.blended;
  return out;
}

TEST(FigurePainter, OnAnImageTheCopiesAreThePaintersPixels) {
  figure_painter::clear();
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (const Look& l : kLooks) {
      SCOPED_TRACE(l.pen.name(QColor::HexArgb).toStdString() + " on " + l.backdrop.name().toStdString() +
                   " format " + std::to_string(int(format)));
      const BothWays both = paintBothWays(l, format);
      EXPECT_EQ(both.differing, 0);
      // Not all drawn the ordinary way: most are copies, some with glyphs blended over others.
      EXPECT_GT(both.drawn.copied, 150);
      EXPECT_GT(both.drawn.blended, 0);
    }
}

// Past the styles it holds (a colour each here), it drops them all and goes on
// learning: the figures stay the painter's own.
TEST(FigurePainter, PastTheStylesItHoldsItStartsAgainAndDrawsTheSame) {
  figure_painter::clear();
  const Look& l = kLooks[0];
  const QGlyphRun run = runOf(l, "12,345");
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const QColor pen = QColor::fromHsv(i % 360, 200, 230);
    QImage want(80, 24, QImage::Format_RGB32), got(want.size(), want.format());
    // Each style's first figures are its proofs: the last one is a copy.
    for (int k = 0; k < 5; ++k)
      for (QImage* img : {&want, &got}) {
        img->fill(l.backdrop);
        QPainter p(img);
        p.setPen(pen);
        const QPointF at(2 + k * 0.3, 3);
        if (img == &want)
          p.drawGlyphRun(at, run);
        else
          figure_painter::drawRun(p, at, run);
      }
    ASSERT_EQ(differing(want, got), 0);
  }
  EXPECT_GT(figure_painter::stats().copied, 250);
}

// A font's first figure drawn in its backdrop's own colour shows nothing to
// learn the sub-pixel places from: later figures in other colours still come
// out as the painter draws them, and from copies.
TEST(FigurePainter, AFirstFigureInItsBackdropsColourSpoilsNoneAfterIt) {
  figure_painter::clear();
  const Look& l = kLooks[1];
  {
    QImage hidden(270, 40, QImage::Format_RGB32);
    hidden.fill(l.backdrop);
    QPainter p(&hidden);
    p.setPen(l.backdrop);
    for (int k = 0; k < 5; ++k) figure_painter::drawRun(p, QPointF(4 + k * 0.37, 3), runOf(l, "1,234,567"));
  }
  const BothWays both = paintBothWays(l, QImage::Format_RGB32);
  EXPECT_EQ(both.differing, 0);
  EXPECT_GT(both.drawn.copied, 150);
}

// A child away from its window's corner, painted through the window's surface.
class Panel : public QWidget {
 public:
  explicit Panel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
  std::function<void(QPainter&, const QRegion&)> paint;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    paint(p, e->region());
  }
};

// What a widget shows now, read back from its window's surface.
QImage onScreen(QWidget* w) {
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

TEST(FigurePainter, OnAWidgetsSurfaceTheCopiesAndFillsAreThePaintersPixels) {
  figure_painter::clear();
  const Look& l = kLooks[0];
  const QColor edge(60, 64, 70), inside = l.backdrop;
  // Cells of a live table: a one-pixel rule, the figure right-aligned in it.
  // `step` changes the figures between paints.
  int step = 0;
  const auto cells = [&](QPainter& p, const QRegion& region, bool copies) {
    for (int row = 0; row < 12; ++row)
      for (int col = 0; col < 3; ++col) {
        const QRect box(col * 90, row * 22, 90, 22);
        if (!region.intersects(box)) continue;
        if (!copies || !figure_painter::fillFramed(p, box, edge, inside)) {
          p.fillRect(box, edge);
          p.fillRect(box.adjusted(1, 1, -1, -1), inside);
        }
        const QString text = kFigures[(row * 3 + col + step) % kFigures.size()];
        const QGlyphRun run = runOf(l, text);
        const double width = run.boundingRect().right();
        p.setPen(l.pen);
        const QPointF at(box.right() - 5 - width, box.top() + 3.4);
        if (copies)
          figure_painter::drawRun(p, at, run);
        else
          p.drawGlyphRun(at, run);
      }
  };
  QWidget wantWindow, gotWindow;
  Panel want(&wantWindow), got(&gotWindow);
  want.paint = [&](QPainter& p, const QRegion& r) { cells(p, r, false); };
  got.paint = [&](QPainter& p, const QRegion& r) { cells(p, r, true); };
  for (QWidget* w : {&wantWindow, &gotWindow}) w->resize(300, 290);
  for (Panel* w : {&want, &got}) w->setGeometry(17, 9, 270, 264);
  wantWindow.show();
  gotWindow.show();
  QApplication::processEvents();

  // Whole paints, then paints of a few cells, of rows cut through their
  // figures, and of a region of several pieces.
  const QRegion pieces = QRegion(0, 44, 90, 22) + QRegion(180, 110, 90, 44) + QRegion(95, 200, 30, 10);
  const QRegion areas[] = {QRegion(0, 0, 270, 264), QRegion(0, 0, 270, 264), QRegion(0, 0, 270, 264),
                           QRegion(90, 22, 90, 66), QRegion(0, 30, 270, 7), QRegion(130, 0, 20, 264), pieces};
  const figure_painter::Stats before = figure_painter::stats();
  for (const QRegion& area : areas) {
    SCOPED_TRACE("step " + std::to_string(step));
    want.repaint(area);
    got.repaint(area);
    EXPECT_EQ(differing(onScreen(&want), onScreen(&got)), 0);
    ++step;
  }
  const figure_painter::Stats after = figure_painter::stats();
  EXPECT_GT(after.copied - before.copied, 50);
  EXPECT_GT(after.filled - before.filled, 50);
}

}  // namespace
}  // namespace tiller::test
