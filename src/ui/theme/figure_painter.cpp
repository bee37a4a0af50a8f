#include "ui/theme/figure_painter.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QRawFont>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tiller::figure_painter {

namespace {

// Bounds of what is held: past them everything is dropped and learnt anew.
constexpr int kMaxStyles = 128;
constexpr int kMaxPlaces = 8000;  // a few megabytes
// Figures of a style checked against the painter before its copies are used.
constexpr int kProofs = 3;

// A glyph blended onto the backdrop at one sub-pixel place: the pixels that
// differ from the backdrop, placed from the glyph's whole-pixel position.
struct Tile {
  QImage pixels;  // null: the glyph leaves the backdrop as it is
  QPoint offset;
  bool usable = true;  // false: its pixels reach past what was rendered
  bool operator==(const Tile& o) const { return usable == o.usable && offset == o.offset && pixels == o.pixels; }
};

struct Style {
  QRawFont font;
  QColor pen;
  uint backdrop = 0;
  QImage::Format format = QImage::Format_Invalid;
  QPainter::RenderHints hints;
  int deviceType = 0;  // the painter blends glyphs for a widget otherwise than for an image
  int proofs = 0;  // figures whose copies showed the painter's own pixels in place
  bool broken = false;  // they showed others once: drawn the ordinary way from then on
  std::unordered_map<quint64, Tile> tiles;  // by glyph and sub-pixel place (see placeKey); held in place
};

// The painter puts a glyph at a few sub-pixel places only: for each 64th of
// a pixel, the first 64th that gives the same pixels, learnt from the
// font's own glyphs.
struct Places {
  QRawFont font;
  std::array<quint8, 64> x{}, y{};
};

struct Cache {
  std::vector<std::unique_ptr<Style>> styles;
  Style* last = nullptr;  // a live table draws runs of one style in a row
  std::vector<Places> places;
  int tiles = 0;
  Stats stats;
  QImage strip;  // where a figure is put together before it is copied
};

bool copying = true;

Cache*& cacheSlot() {
  static Cache* c = nullptr;
  return c;
}

Cache& cache() {
  Cache*& c = cacheSlot();
  if (!c) {
    c = new Cache;
    // Fonts and images go before the application does.
    qAddPostRoutine([] {
      delete cacheSlot();
      cacheSlot() = nullptr;
    });
  }
  return *c;
}

bool copyableFormat(QImage::Format f) {
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

quint64 placeKey(quint32 glyph, int fx, int fy) { return (quint64(glyph) << 16) | (quint64(fx) << 8) | quint64(fy); }

// A line of n pixels set to v, four at a time where the processor can.
void fillPixels(uint* line, int n, uint v) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(v));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), four);
#endif
  for (; i < n; ++i) line[i] = v;
}

// n pixels from src to dst: a glyph's line is a few pixels, too short to pay for a call.
void copyPixels(uint* dst, const uint* src, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
  for (; i < n; ++i) dst[i] = src[i];
}

// Whether a line of n pixels is all v.
bool allPixels(const uint* line, int n, uint v) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(v));
  for (; i + 4 <= n; i += 4) {
    const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(got, four)) != 0xffff) return false;
  }
#endif
  for (; i < n; ++i)
    if (line[i] != v) return false;
  return true;
}

const uint* pixelsAt(const QImage& img, int x, int y) {
  return reinterpret_cast<const uint*>(img.constBits() + y * img.bytesPerLine()) + x;
}

// The glyph drawn alone on the backdrop, at fx, fy 64ths of a pixel past a
// whole pixel, as the painter draws it.
Tile render(const Style& s, quint32 glyph, int fx, int fy) {
  Tile t;
  const QRectF b = s.font.boundingRect(glyph);
  constexpr int kMargin = 4;
  const int left = int(std::floor(b.left())) - kMargin, top = int(std::floor(b.top())) - kMargin;
  const int right = int(std::ceil(b.right())) + kMargin, bottom = int(std::ceil(b.bottom())) + kMargin;
  QImage img(right - left + 2, bottom - top + 2, s.format);
  img.fill(s.backdrop);
  const QPoint origin(-left, -top);
  {
    QPainter tp(&img);
    tp.setRenderHints(s.hints);
    tp.setPen(s.pen);
    QGlyphRun one;
    one.setRawFont(s.font);
    one.setGlyphIndexes({glyph});
    one.setPositions({QPointF()});
    tp.drawGlyphRun(QPointF(origin.x() + fx / 64.0, origin.y() + fy / 64.0), one);
  }
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y) {
    const uint* line = pixelsAt(img, 0, y);
    for (int x = 0; x < img.width(); ++x) {
      if (line[x] == s.backdrop) continue;
      if (qAlpha(line[x]) != 255) t.usable = false;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return t;
  if (x0 == 0 || y0 == 0 || x1 == img.width() - 1 || y1 == img.height() - 1) t.usable = false;
  t.pixels = img.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  t.offset = QPoint(x0, y0) - origin;
  return t;
}

// Learnt with two glyphs of the first figure of the font (a few milliseconds
// once), black on white whatever the figure's colours (a faint one could
// hide a step): a new sub-pixel place shows in every glyph with an upright
// edge. Nothing when none of them draws anything.
const Places* placesOf(Cache& c, const Style& s, const QList<quint32>& glyphs) {
  for (const Places& p : c.places)
    if (p.font == s.font) return &p;
  Style plain;
  plain.font = s.font;
  plain.pen = Qt::black;
  plain.backdrop = 0xffffffff;
  plain.format = QImage::Format_RGB32;
  plain.hints = s.hints;
  QList<quint32> seen;
  for (quint32 g : glyphs)
    if (!seen.contains(g) && seen.size() < 2 && !render(plain, g, 0, 0).pixels.isNull()) seen.push_back(g);
  if (seen.isEmpty()) return nullptr;
  Places p;
  p.font = s.font;
  for (int axis = 0; axis < 2; ++axis) {
    std::array<quint8, 64>& step = axis == 0 ? p.x : p.y;
    std::vector<Tile> last;
    for (int f = 0; f < 64; ++f) {
      std::vector<Tile> now;
      for (quint32 g : seen) now.push_back(render(plain, g, axis == 0 ? f : 0, axis == 0 ? 0 : f));
      step[size_t(f)] = f > 0 && now == last ? step[size_t(f - 1)] : quint8(f);
      last = std::move(now);
    }
  }
  c.places.push_back(p);
  return &c.places.back();
}

Style* styleOf(Cache& c, const QRawFont& font, const QColor& pen, uint backdrop, QImage::Format format,
               QPainter::RenderHints hints, int deviceType) {
  const auto same = [&](const Style& s) {
    return s.backdrop == backdrop && s.format == format && s.hints == hints && s.deviceType == deviceType &&
           s.pen == pen && s.font == font;
  };
  if (c.last && same(*c.last)) return c.last;
  for (const auto& s : c.styles)
    if (same(*s)) return c.last = s.get();
  if (int(c.styles.size()) >= kMaxStyles) {
    c.styles.clear();
    c.last = nullptr;
    c.tiles = 0;
  }
  auto s = std::make_unique<Style>();
  s->font = font;
  s->pen = pen;
  s->backdrop = backdrop;
  s->format = format;
  s->hints = hints;
  s->deviceType = deviceType;
  c.styles.push_back(std::move(s));
  return c.last = c.styles.back().get();
}

struct Placed {
  const Tile* tile;
  QRect box;  // in the device, empty for a glyph that draws nothing
  bool copy = true;  // false: it touches a pixel of a glyph before it, so the painter blends it over
};
using PlacedRun = QVarLengthArray<Placed, 24>;  // on the stack: a figure has a few glyphs

// Whether every pixel of box (inside the image) is the backdrop.
bool flat(const QImage& img, const QRect& box, uint backdrop) {
  const uchar* bits = img.constBits();
  const qsizetype bpl = img.bytesPerLine();
  for (int y = box.top(); y <= box.bottom(); ++y)
    if (!allPixels(reinterpret_cast<const uint*>(bits + y * bpl) + box.left(), box.width(), backdrop)) return false;
  return true;
}

// The copied glyphs into an image whose pixel at `origin` is the device's
// top left of the figure.
void copyInto(uchar* bits, qsizetype bpl, const QPoint& origin, const PlacedRun& placed) {
  for (const Placed& g : placed) {
    if (g.box.isEmpty() || !g.copy) continue;
    const QPoint at = g.box.topLeft() + origin;
    const QImage& from = g.tile->pixels;
    const uchar* src = from.constBits();
    const qsizetype srcBpl = from.bytesPerLine();
    for (int y = 0; y < g.box.height(); ++y)
      copyPixels(reinterpret_cast<uint*>(bits + (at.y() + y) * bpl) + at.x(),
                 reinterpret_cast<const uint*>(src + y * srcBpl), g.box.width());
  }
}

// The figure as the copies put it together, in c.strip's top left.
void compose(Cache& c, const PlacedRun& placed, const QRect& all, uint backdrop) {
  if (c.strip.width() < all.width() || c.strip.height() < all.height())
    c.strip = QImage(std::max(c.strip.width(), all.width() + 16), std::max(c.strip.height(), all.height() + 8),
                     QImage::Format_RGB32);
  uchar* bits = c.strip.bits();
  const qsizetype bpl = c.strip.bytesPerLine();
  for (int y = 0; y < all.height(); ++y) fillPixels(reinterpret_cast<uint*>(bits + y * bpl), all.width(), backdrop);
  copyInto(bits, bpl, -all.topLeft(), placed);
}

bool sameAsStrip(const Cache& c, const QImage& img, const QRect& all) {
  for (int y = 0; y < all.height(); ++y)
    if (std::memcmp(pixelsAt(img, all.left(), all.top() + y), pixelsAt(c.strip, 0, y),
                    size_t(all.width()) * sizeof(uint)) != 0)
      return false;
  return true;
}

// Whether the painter would draw every pixel of box (device pixels).
bool unclipped(QPainter& p, const QRect& box, const QPoint& shift) {
  const QRegion system = p.paintEngine()->systemClip();
  if (!system.isEmpty() && !QRegion(box).subtracted(system).isEmpty()) return false;
  if (p.hasClipping() && !QRegion(box).subtracted(p.clipRegion().translated(shift)).isEmpty()) return false;
  return true;
}

// Whether box lies inside one rectangle of what the paint may touch: a
// widget's paint, which names it, and no clip of the painter's own.
bool insidePaint(QPainter& p, const QRect& box) {
  if (p.hasClipping()) return false;
  const QRegion system = p.paintEngine()->systemClip();
  for (const QRect& r : system)
    if (r.contains(box)) return true;
  return false;
}

// The image a painter draws on, when it draws pixel for pixel on one of the
// surfaces copied into, and the whole-pixel shift to it.
struct Surface {
  const QImage* image = nullptr;
  QPoint shift;
};

Surface surfaceOf(QPainter& p) {
  if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0) return {};
  const QTransform& m = p.deviceTransform();
  if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy())) return {};
  QPaintEngine* engine = p.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return {};
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return {};
  const QImage* img = static_cast<QImage*>(device);
  if (!copyableFormat(img->format()) || img->devicePixelRatio() != 1.0) return {};
  return {img, QPoint(int(m.dx()), int(m.dy()))};
}

// Draws the run by copying when it can; false when it must be drawn the ordinary way.
bool copied(QPainter& p, const QPointF& at, const QGlyphRun& run) {
  if (run.flags() != QGlyphRun::GlyphRunFlags() || p.pen().brush().style() != Qt::SolidPattern) return false;
  const Surface surface = surfaceOf(p);
  if (!surface.image) return false;
  const QImage& img = *surface.image;
  const QPoint shift = surface.shift;
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (glyphs.isEmpty() || glyphs.size() != positions.size()) return false;

  // Where the painter puts each glyph: a whole pixel and 64ths past it. It
  // cuts a position to its 64ths, it does not round it.
  struct Spot {
    int x, y, fx, fy;
  };
  QVarLengthArray<Spot, 24> spots;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    // In the device, as the painter moves it there before cutting.
    const QPointF pos = at + positions[i];
    const double dx = pos.x() + shift.x(), dy = pos.y() + shift.y();
    if (dx < 0 || dy < 0) return false;
    const int x = int(dx * 64), y = int(dy * 64);
    spots.push_back({x >> 6, y >> 6, x & 63, y & 63});
  }
  const QPoint first(spots.front().x, spots.front().y);
  if (!img.rect().contains(first)) return false;
  const uint backdrop = *pixelsAt(img, first.x(), first.y());
  if (qAlpha(backdrop) != 255) return false;

  Cache& c = cache();
  Style* s = styleOf(c, run.rawFont(), p.pen().brush().color(), backdrop, img.format(), p.renderHints(),
                     p.device()->devType());
  if (s->broken) return false;
  const Places* places = placesOf(c, *s, glyphs);
  if (!places) return false;
  for (Spot& spot : spots) {
    spot.fx = places->x[size_t(spot.fx)];
    spot.fy = places->y[size_t(spot.fy)];
  }
  if (c.tiles + int(spots.size()) > kMaxPlaces) {
    for (const auto& st : c.styles) st->tiles.clear();
    c.tiles = 0;
  }
  PlacedRun placed;
  QRect all;
  bool blended = false;  // some glyph is blended over another
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    const Spot& spot = spots[i];
    auto [it, fresh] = s->tiles.try_emplace(placeKey(glyphs[i], spot.fx, spot.fy));
    if (fresh) {
      it->second = render(*s, glyphs[i], spot.fx, spot.fy);
      ++c.tiles;
    }
    const Tile& t = it->second;
    if (!t.usable) return false;
    Placed g{&t, QRect()};
    if (!t.pixels.isNull()) {
      g.box = QRect(QPoint(spot.x, spot.y) + t.offset, t.pixels.size());
      // Clear of all the glyphs before it together, it touches none of them: the usual case.
      if (all.intersects(g.box))
        for (const Placed& before : placed) g.copy = g.copy && !before.box.intersects(g.box);
      blended = blended || !g.copy;
      all |= g.box;
    }
    placed.push_back(g);
  }
  if (all.isEmpty() || !img.rect().contains(all) || !flat(img, all, backdrop)) return false;

  if (s->proofs < kProofs) {
    // Drawn the ordinary way, and the copies are checked against it.
    if (blended || !unclipped(p, all, shift)) return false;
    p.drawGlyphRun(at, run);
    compose(c, placed, all, backdrop);
    if (sameAsStrip(c, img, all))
      ++s->proofs;
    else
      s->broken = true;
    ++c.stats.drawn;
    return true;
  }
  // The copies on the backdrop, then the painter blends the glyphs that
  // touch one before them over those, in the run's order as it would.
  if (img.isDetached() && insidePaint(p, all)) {
    // Straight into the surface the painter draws on: nothing else of the
    // paint is touched.
    copyInto(const_cast<uchar*>(img.constBits()), img.bytesPerLine(), QPoint(), placed);
  } else {
    compose(c, placed, all, backdrop);
    p.drawImage(QPointF(all.topLeft() - shift), c.strip, QRectF(0, 0, all.width(), all.height()));
  }
  if (blended) {
    QList<quint32> rest;
    QList<QPointF> restAt;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
      if (!placed[i].copy) {
        rest.push_back(glyphs[i]);
        restAt.push_back(positions[i]);
      }
    QGlyphRun over;
    over.setRawFont(run.rawFont());
    over.setGlyphIndexes(rest);
    over.setPositions(restAt);
    p.drawGlyphRun(at, over);
    ++c.stats.blended;
  }
  ++c.stats.copied;
  return true;
}

}  // namespace

void drawRun(QPainter& p, const QPointF& at, const QGlyphRun& run) {
  if (copying && copied(p, at, run)) return;
  p.drawGlyphRun(at, run);
  if (Cache* c = cacheSlot()) ++c->stats.drawn;
}

bool fillOpaque(QPainter& p, const QRect& box, const QColor& colour) { return fillFramed(p, box, colour, colour); }

bool fillFramed(QPainter& p, const QRect& box, const QColor& edge, const QColor& inside) {
  if (!copying || edge.alpha() != 255 || inside.alpha() != 255 || box.isEmpty()) return false;
  const Surface surface = surfaceOf(p);
  if (!surface.image || !surface.image->isDetached()) return false;
  const QRect r = box.translated(surface.shift);
  if (!surface.image->rect().contains(r) || !insidePaint(p, r)) return false;
  const QImage& img = *surface.image;
  uchar* bits = const_cast<uchar*>(img.constBits());
  const qsizetype bpl = img.bytesPerLine();
  // Opaque: the same pixel in each of the surfaces' formats.
  const uint outer = edge.rgba(), inner = inside.rgba();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    uint* line = reinterpret_cast<uint*>(bits + y * bpl) + r.left();
    if (y == r.top() || y == r.bottom() || r.width() <= 2) {
      fillPixels(line, r.width(), outer);
    } else {
      line[0] = line[r.width() - 1] = outer;
      fillPixels(line + 1, r.width() - 2, inner);
    }
  }
  ++cache().stats.filled;
  return true;
}

void setCopying(bool on) { copying = on; }

Stats stats() {
  Stats s;
  if (Cache* c = cacheSlot()) {
    s = c->stats;
    s.glyphs = c->tiles;
  }
  return s;
}

void clear() {
  if (Cache* c = cacheSlot()) {
    c->styles.clear();
    c->last = nullptr;
    c->places.clear();
    c->tiles = 0;
    c->stats = Stats();
  }
}

}  // namespace tiller::figure_painter
