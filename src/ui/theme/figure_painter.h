#pragma once
// Live figures drawn by copying glyphs blended once. Blending glyphs is the
// largest part of a live table's paint (gamma-corrected, for CFF fonts), yet a
// glyph blended onto a flat backdrop gives the same pixels every time it
// stands at the same sub-pixel place. So each glyph is blended once at each
// place, by the painter itself, and copied afterwards whenever the figure
// stands on a flat backdrop. A glyph that touches a pixel of one before it is
// still blended over that one by the painter, as drawing the run would.
//
// The first figures of each style (font, colour, backdrop, surface) are drawn
// the ordinary way and their copies checked against them; a style whose
// copies ever show other pixels is drawn the ordinary way from then on. The
// result is the painter's own, pixel for pixel.

#include <QGlyphRun>
#include <QPainter>
#include <QPointF>

namespace tiller::figure_painter {

// Draws run at `at` as QPainter::drawGlyphRun does.
void drawRun(QPainter& p, const QPointF& at, const QGlyphRun& run);

// Fills box with an opaque colour as QPainter::fillRect does, straight into
// the surface when the paint covers all of box; false when it did nothing
// (the caller fills). The cells of live tables are filled this way: the
// painter's own fill clips every line against the region being painted.
bool fillOpaque(QPainter& p, const QRect& box, const QColor& colour);
// The same with the box's outermost pixels in edge and the rest in inside.
bool fillFramed(QPainter& p, const QRect& box, const QColor& edge, const QColor& inside);

// Off: everything drawn the ordinary way, to compare with.
void setCopying(bool on);

// What was drawn which way, and the glyph places held.
struct Stats {
  qint64 copied = 0;
  qint64 drawn = 0;  // the ordinary way
  qint64 blended = 0;  // copied runs with glyphs the painter blended over others
  qint64 filled = 0;  // fills straight into the surface
  int glyphs = 0;
};
Stats stats();
void clear();

}  // namespace tiller::figure_painter
