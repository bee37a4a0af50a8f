/*
 * Finds the largest size at which a text fits a width, keeps the result in a cache, and draws it
 * into a box. fittedRun first tries to set the text glyph by glyph through figureSetterOf, and
 * falls back to run, which lays it out as static text. Both ways fill the same cache and hand out
 * references into it, so a reference is to be used before later calls can push its entry out.
 */
#include "ui/theme/fitted_font.h"

#include "ui/theme/figure_painter.h"
#include "ui/theme/figure_setter.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

struct RunKey {
  QString text;
  int size;   // 1/64 px
  int floor;  // 1/64 px; -1 when not fitted
  int weight;
  int width;  // 1/64 px; -1 when not fitted
  bool operator==(const RunKey&) const = default;
};

size_t qHash(const RunKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.size, k.floor, k.weight, k.width); }

QCache<RunKey, FittedRun>* runCache() {
  static QCache<RunKey, FittedRun>* cache = nullptr;
  if (!cache) {
    // Every entry has the default cost of 1, so the limit is 2000 runs.
    cache = new QCache<RunKey, FittedRun>(2000);
    // Fonts go before the application that owns the font engines.
    qAddPostRoutine([] {
      delete cache;
      cache = nullptr;
    });
  }
  return cache;
}

const FittedRun& run(const RunKey& key, const QFont& font) {
  QCache<RunKey, FittedRun>* cache = runCache();
  if (FittedRun* hit = cache->object(key)) return *hit;
  auto* r = new FittedRun;
  r->font = font;
  const QFontMetricsF fm(font);
  r->width = fm.horizontalAdvance(key.text);
  r->height = fm.ascent() + fm.descent();
  r->text.setTextFormat(Qt::PlainText);
  r->text.setText(key.text);
  // Laid out here with the font drawRun later sets, so that drawing need not lay the text out
  // again.
  r->text.prepare(QTransform(), font);
  cache->insert(key, r);
  return *r;
}

// A figure set at one of the sizes tried: no text layout at all.
const FittedRun& figureRun(const RunKey& key, const QFont& font, QGlyphRun figure, double width) {
  auto* r = new FittedRun;
  r->font = font;
  r->figure = std::move(figure);
  r->width = width;
  const QFontMetricsF fm(font);
  r->height = fm.ascent() + fm.descent();
  runCache()->insert(key, r);
  return *r;
}

}  // namespace

const FittedRun& fittedRun(const QString& text, double size, double floor, int weight, double width) {
  const RunKey key{text, int(std::lround(size * 64)), int(std::lround(floor * 64)), weight,
                   int(std::floor(std::clamp(width, 0.0, 1e6) * 64))};
  if (FittedRun* hit = runCache()->object(key)) return *hit;
  // The sizes of fittedFont, a figure measured by its glyphs' advances.
  auto figureAt = [&](double px, double* advance) {
    const QFont f = TextStyle{std::nullopt, px, weight}.font();
    return std::pair{f, figureSetterOf(f, 2 * f.pixelSize(), weight).set(text, advance)};
  };
  // From 12 down to a floor of 10.7 this tries 12, 11.5 and 11, then 10.7 in place of 10.5. The
  // floor is taken even when the text is still too wide.
  for (double px = size;; px -= 0.5) {
    const bool last = px <= floor;
    double advance = 0;
    auto [font, figure] = figureAt(last ? floor : px, &advance);
    if (!figure) break;
    if (last || advance <= width) return figureRun(key, font, std::move(*figure), advance);
  }
  return run(key, fittedFont(text, size, floor, weight, width));
}

const FittedRun& laidOutRun(const QString& text, double size, int weight) {
  // A fitted key has a width of 0 or more, so -1 keeps the two sorts of run apart.
  const RunKey key{text, int(std::lround(size * 64)), -1, weight, -1};
  if (FittedRun* hit = runCache()->object(key)) return *hit;
  return run(key, TextStyle{std::nullopt, size, weight}.font());
}

// Without a flag the text stands left and vertically centred. For a box at 10, 100 wide, and a run
// of 40, x is 70 at the right and 40 in the centre.
void drawRun(QPainter& p, const QRectF& box, Qt::Alignment alignment, const FittedRun& r) {
  double x = box.left();
  if (alignment & Qt::AlignRight)
    x = box.right() - r.width;
  else if (alignment & Qt::AlignHCenter)
    x = box.left() + (box.width() - r.width) / 2;
  double y = box.top() + (box.height() - r.height) / 2;
  if (alignment & Qt::AlignTop)
    y = box.top();
  else if (alignment & Qt::AlignBottom)
    y = box.bottom() - r.height;
  // A figure's run holds its font: setting the painter's costs more than drawing it.
  if (r.figure) {
    figure_painter::drawRun(p, QPointF(x, y), *r.figure);
    return;
  }
  p.setFont(r.font);
  p.drawStaticText(QPointF(x, y), r.text);
}

}  // namespace tiller
