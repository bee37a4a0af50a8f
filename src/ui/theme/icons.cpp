/*
 * Draws every icon as vector shapes on a 24-unit grid and hands them out as painter output, a
 * pixmap, a QIcon or a small widget. Icons::paint is the one place where shapes are made: it maps
 * the grid onto the target rectangle, then a switch builds the paths for the kind and strokes or
 * fills them. Icons::pixmap, Icons::icon and IconView all end there, so a change to a case shows
 * in each of them. The window buttons' glyphs take a detour through windowGlyph, which works on a
 * coarser grid laid over the first. Pixmaps and icons keep the colour they were drawn with, while
 * IconView asks for its colour again at each paint.
 */
#include "ui/theme/icons.h"

#include "ui/theme/global_style.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tiller {

namespace {

// The width is in grid units, because the painter is already scaled: the default 2.0 comes out 4
// pixels wide for a 24-unit icon drawn at 48 pixels. NoBrush matters for open paths, which Qt
// would otherwise fill as if they were closed. The pen and the empty brush stay set on the painter
// afterwards.
void strokePath(QPainter& p, const QPainterPath& path, const QColor& color, qreal width = 2.0) {
  QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// Without a pen the shape keeps its exact outline. A path fills by the odd-even rule unless told
// otherwise, so subpaths that overlap would cut holes in each other; shapes that overlap have to
// be united first or drawn one by one.
void fillPath(QPainter& p, const QPainterPath& path, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(path);
}

// Angles run counterclockwise from three o'clock, as in QPainterPath's arcs, so the same number
// can serve both. The sine is subtracted because y grows downwards: radius 8 at 90 degrees around
// (12, 12) gives (12, 4), the top.
QPointF polar(QPointF c, qreal r, qreal degrees) {
  const qreal a = degrees * std::numbers::pi / 180.0;
  return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

// Eight teeth stand 45 degrees apart, each narrowing from 22 degrees at its foot to 18 at its tip.
// The feet start at radius 6.2, inside the body's 6.6, so that no gap shows between them. That
// overlap is why the shapes are united rather than put in one path, where the odd-even rule would
// cut it out.
void gear(QPainter& p, const QColor& color) {
  const QPointF c(12, 12);
  QPainterPath teeth;
  for (int i = 0; i < 8; ++i) {
    const qreal a = i * 45.0;
    teeth.moveTo(polar(c, 6.2, a - 11));
    teeth.lineTo(polar(c, 9.2, a - 9));
    teeth.lineTo(polar(c, 9.2, a + 9));
    teeth.lineTo(polar(c, 6.2, a + 11));
  }
  QPainterPath body;
  body.addEllipse(c, 6.6, 6.6);
  QPainterPath hole;
  hole.addEllipse(c, 2.8, 2.8);
  fillPath(p, body.united(teeth).subtracted(hole), color);
}

// The window buttons' glyphs are drawn on a 16-unit grid with hairline strokes, like the
// buttons of the system's own title bars.
void windowGlyph(QPainter& p, IconKind kind, const QColor& color) {
  // Sixteen units times 1.5 make the 24 of the caller's grid, and the stroke of 1.1 becomes 1.65
  // there. In a 16-pixel icon one unit is thus one pixel. Nothing here undoes the scale or the
  // pin's rotation below; the save and restore in Icons::paint do.
  p.scale(1.5, 1.5);
  const qreal w = 1.1;
  QPainterPath path;
  switch (kind) {
    case IconKind::Minimize:
      path.moveTo(3, 8.5);
      path.lineTo(13, 8.5);
      break;
    case IconKind::Maximize:
      path.addRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case IconKind::Restore:
      // The front window is a whole square. The one behind is drawn only where it would be seen:
      // its line starts on the front square's top edge at (5.5, 5.5), goes round, and ends on its
      // right edge at (10.5, 10.5).
      path.addRect(QRectF(3, 5.5, 7.5, 7.5));
      path.moveTo(5.5, 5.5);
      path.lineTo(5.5, 3);
      path.lineTo(13, 3);
      path.lineTo(13, 10.5);
      path.lineTo(10.5, 10.5);
      break;
    case IconKind::EnterFullScreen:
    case IconKind::LeaveFullScreen: {
      // Four corners, pointing out to enter full screen and in to leave it.
      const qreal corner = kind == IconKind::EnterFullScreen ? 5.5 : 2;
      // Each s picks a quadrant by its signs. For (-1, -1) the arms end at (2.5, 6) and (6, 2.5)
      // in both kinds and only the corner between them moves: to (2.5, 2.5) when entering, to (6,
      // 6) when leaving.
      for (const QPointF s : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
        path.moveTo(8 + 5.5 * s.x(), 8 + 2 * s.y());
        path.lineTo(8 + corner * s.x(), 8 + corner * s.y());
        path.lineTo(8 + 2 * s.x(), 8 + 5.5 * s.y());
      }
      break;
    }
    case IconKind::PinOff:
    case IconKind::PinOn: {
      // A push pin: upright when the window stays on top, lying when not.
      QPainterPath head;
      // The head has a path of its own because the upright pin fills it and nothing else. It is
      // open at the top, where the bar from 6 to 10 covers the gap.
      head.moveTo(6.8, 2.5);
      head.lineTo(6.8, 7);
      head.lineTo(4.5, 9.5);
      head.lineTo(11.5, 9.5);
      head.lineTo(9.2, 7);
      head.lineTo(9.2, 2.5);
      path.moveTo(6, 2.5);
      path.lineTo(10, 2.5);
      path.addPath(head);
      path.moveTo(8, 9.5);
      path.lineTo(8, 14);
      if (kind == IconKind::PinOff) {
        // Turns the pin about the grid's centre. The calls act on points in reverse order: centre
        // to origin, rotate, and back. This has to come before strokePath, since a painter's
        // transform touches only what is drawn after it.
        p.translate(8, 8);
        p.rotate(45);
        p.translate(-8, -8);
      } else {
        // The copy already added to path stays open; closing affects only the filled shape.
        head.closeSubpath();
        fillPath(p, head, color);
      }
      break;
    }
    default:
      break;
  }
  strokePath(p, path, color, w);
}

}  // namespace

// Leaves the painter as it found it. An empty rectangle returns early, so the scale below is above
// zero in both directions. A rectangle that is not square stretches the icon, since width and
// height scale apart. For a 48 by 48 rectangle at (10, 10) the scale is 2 and the grid's centre
// (12, 12) lands on (34, 34).
void Icons::paint(QPainter& p, const QRectF& rect, IconKind kind, const QColor& color) {
  if (kind == IconKind::None || rect.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(rect.topLeft());
  p.scale(rect.width() / 24.0, rect.height() / 24.0);
  QPainterPath path;
  // There is no default, so a kind without a case draws nothing. A new glyph on the 16-unit grid
  // needs an entry in the group that calls windowGlyph as well as a case inside it.
  switch (kind) {
    case IconKind::None:
      break;
    case IconKind::Refresh: {
      const QRectF r(5, 5, 14, 14);
      // arcMoveTo goes to the arc's start without drawing; arcTo alone would first draw a line
      // from the current point. From 60 degrees the arc runs 300 counterclockwise and ends at
      // three o'clock, which is (19, 12), leaving a gap of 60 degrees above.
      path.arcMoveTo(r, 60);
      path.arcTo(r, 60, 300);
      // The arc ends on the right going upwards: the head points up into the gap.
      const QPointF tip(19, 12);
      path.moveTo(tip);
      path.lineTo(tip + QPointF(-3, 3));
      path.moveTo(tip);
      path.lineTo(tip + QPointF(3, 3));
      strokePath(p, path, color);
      break;
    }
    case IconKind::Bell: {
      path.moveTo(6, 17);
      path.lineTo(6, 11);
      path.cubicTo(6, 7.5, 8.5, 5, 12, 5);
      path.cubicTo(15.5, 5, 18, 7.5, 18, 11);
      path.lineTo(18, 17);
      path.lineTo(19.5, 18.2);
      path.lineTo(4.5, 18.2);
      path.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      // The body, the clapper and the knob are drawn separately. The knob reaches down to y 5.4
      // while the body starts at 5, and in a single path the odd-even rule would leave that
      // overlap unfilled.
      p.drawPath(path);
      p.drawEllipse(QPointF(12, 20.3), 1.8, 1.8);
      p.drawEllipse(QPointF(12, 4.2), 1.2, 1.2);
      QPainterPath ring;
      // The two sound arcs mirror each other about x = 12: the start angle 110 becomes 70 and the
      // sweep changes sign.
      ring.arcMoveTo(QRectF(1.5, 3.5, 9, 11), 110);
      ring.arcTo(QRectF(1.5, 3.5, 9, 11), 110, 55);
      ring.arcMoveTo(QRectF(13.5, 3.5, 9, 11), 70);
      ring.arcTo(QRectF(13.5, 3.5, 9, 11), 70, -55);
      strokePath(p, ring, color, 1.6);
      break;
    }
    case IconKind::BrokenLink: {
      // Two rounded links, pulled apart, with the break marks between them.
      path.addRoundedRect(QRectF(2.5, 8.5, 9, 7), 3.5, 3.5);
      path.addRoundedRect(QRectF(12.5, 8.5, 9, 7), 3.5, 3.5);
      QPainterPath cut;
      cut.moveTo(9, 12);
      cut.lineTo(10.5, 12);
      cut.moveTo(13.5, 12);
      cut.lineTo(15, 12);
      cut.moveTo(10, 5);
      cut.lineTo(11, 7);
      cut.moveTo(14, 5);
      cut.lineTo(13, 7);
      cut.moveTo(10, 19);
      cut.lineTo(11, 17);
      cut.moveTo(14, 19);
      cut.lineTo(13, 17);
      // Open the links where they face each other.
      p.save();
      // The clip is the whole grid less a small box in the middle, which drops the strokes of both
      // links where they meet, at x 11.5 and 12.5. The inner save and restore confine it to the
      // links: the break marks reach into that box and would be trimmed by it.
      QPainterPath clip;
      clip.addRect(QRectF(0, 0, 24, 24));
      QPainterPath gap;
      gap.addRect(QRectF(10.2, 10.5, 3.6, 3));
      p.setClipPath(clip.subtracted(gap));
      strokePath(p, path, color);
      p.restore();
      strokePath(p, cut, color, 1.6);
      break;
    }
    case IconKind::ArrowUp:
    case IconKind::ArrowDown: {
      // The two triangles are mirror images about y = 12, so 7 and 16 in one are 17 and 8 in the
      // other.
      const bool up = kind == IconKind::ArrowUp;
      QPolygonF tri;
      if (up)
        tri << QPointF(5, 16) << QPointF(12, 7) << QPointF(19, 16);
      else
        tri << QPointF(5, 8) << QPointF(12, 17) << QPointF(19, 8);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(tri);
      break;
    }
    case IconKind::Warning: {
      path.moveTo(12, 3.5);
      path.lineTo(21.5, 20);
      path.lineTo(2.5, 20);
      path.closeSubpath();
      strokePath(p, path, color);
      QPainterPath mark;
      mark.moveTo(12, 9.5);
      mark.lineTo(12, 14);
      strokePath(p, mark, color, 2.2);
      // strokePath has left a pen and no brush on the painter, so the dot must set both or it
      // would come out as a ring.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 17), 1.2, 1.2);
      break;
    }
    case IconKind::Close:
      path.moveTo(6, 6);
      path.lineTo(18, 18);
      path.moveTo(18, 6);
      path.lineTo(6, 18);
      strokePath(p, path, color);
      break;
    case IconKind::ChevronDown:
      path.moveTo(6, 9);
      path.lineTo(12, 15);
      path.lineTo(18, 9);
      strokePath(p, path, color);
      break;
    case IconKind::ChevronUp:
      path.moveTo(6, 15);
      path.lineTo(12, 9);
      path.lineTo(18, 15);
      strokePath(p, path, color);
      break;
    case IconKind::ChevronLeft:
      path.moveTo(15, 6);
      path.lineTo(9, 12);
      path.lineTo(15, 18);
      strokePath(p, path, color);
      break;
    case IconKind::ChevronRight:
      path.moveTo(9, 6);
      path.lineTo(15, 12);
      path.lineTo(9, 18);
      strokePath(p, path, color);
      break;
    case IconKind::Info:
      path.addEllipse(QPointF(12, 12), 9, 9);
      path.moveTo(12, 11);
      path.lineTo(12, 16.5);
      strokePath(p, path, color);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 7.8), 1.2, 1.2);
      break;
    case IconKind::Check:
      path.moveTo(5, 12.5);
      path.lineTo(10, 17.5);
      path.lineTo(19, 7);
      strokePath(p, path, color);
      break;
    case IconKind::Menu:
      for (qreal y : {7.0, 12.0, 17.0}) {
        path.moveTo(5, y);
        path.lineTo(19, y);
      }
      strokePath(p, path, color);
      break;
    case IconKind::Search:
      path.addEllipse(QPointF(10.5, 10.5), 6, 6);
      // The handle starts about 6.4 from the lens's centre, within the ring's stroke, which covers
      // 5 to 7, so the two join without the line entering the glass.
      path.moveTo(15, 15);
      path.lineTo(20, 20);
      strokePath(p, path, color);
      break;
    case IconKind::Minus:
      path.moveTo(6, 12);
      path.lineTo(18, 12);
      strokePath(p, path, color);
      break;
    case IconKind::Plus:
      path.moveTo(6, 12);
      path.lineTo(18, 12);
      path.moveTo(12, 6);
      path.lineTo(12, 18);
      strokePath(p, path, color);
      break;
    case IconKind::Eye:
    case IconKind::EyeOff:
      path.moveTo(2.5, 12);
      // The lids do not reach their control points: at the middle, the upper curve comes to about
      // y 7.9 and the lower to 16.1. That leaves the iris, from 9 to 15, clear of both.
      path.cubicTo(5.5, 6.5, 18.5, 6.5, 21.5, 12);
      path.cubicTo(18.5, 17.5, 5.5, 17.5, 2.5, 12);
      path.addEllipse(QPointF(12, 12), 3, 3);
      if (kind == IconKind::EyeOff) {
        path.moveTo(4, 4);
        path.lineTo(20, 20);
      }
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Exclamation:
      path.addEllipse(QPointF(12, 12), 9, 9);
      path.moveTo(12, 7);
      path.lineTo(12, 13);
      strokePath(p, path, color);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 16.6), 1.2, 1.2);
      break;
    case IconKind::ArrowDropDown: {
      QPolygonF tri;
      tri << QPointF(7, 10) << QPointF(17, 10) << QPointF(12, 15);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(tri);
      break;
    }
    case IconKind::Steps:
      path.moveTo(4, 19);
      path.lineTo(9, 19);
      path.lineTo(9, 14);
      path.lineTo(14, 14);
      path.lineTo(14, 9);
      path.lineTo(19, 9);
      path.lineTo(19, 5);
      strokePath(p, path, color);
      break;
    case IconKind::Lock:
      path.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
      path.moveTo(8, 10.5);
      path.lineTo(8, 7.5);
      // The shackle's arc begins at 180 degrees, which is (8, 7.5), just where the line before it
      // ended. The negative sweep takes it clockwise over the top to (16, 7.5); a positive one
      // would bend it down into the body.
      path.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
      path.lineTo(16, 10.5);
      path.moveTo(12, 14.5);
      path.lineTo(12, 16.5);
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Settings:
      gear(p, color);
      break;
    case IconKind::Globe:
      path.addEllipse(QPointF(12, 12), 9, 9);
      // The narrow ellipse is the meridian. The parallels at 7.5 and 16.5 stop at 4.5 and 19.5,
      // just short of the circle, which is about 7.8 wide on each side at that height.
      path.addEllipse(QPointF(12, 12), 4, 9);
      path.moveTo(3, 12);
      path.lineTo(21, 12);
      path.moveTo(4.5, 7.5);
      path.lineTo(19.5, 7.5);
      path.moveTo(4.5, 16.5);
      path.lineTo(19.5, 16.5);
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::WifiOff: {
      const QPointF c(12, 19);
      // Three arcs share the dot's centre and span 45 to 135 degrees, the quarter facing up. The
      // largest has its top at 19 - 15 = 4.
      for (qreal r : {15.0, 10.5, 6.0}) {
        QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        path.arcMoveTo(box, 45);
        path.arcTo(box, 45, 90);
      }
      strokePath(p, path, color, 1.8);
      QPainterPath dot;
      dot.addEllipse(c, 1.6, 1.6);
      fillPath(p, dot, color);
      QPainterPath cross;
      cross.moveTo(4, 3.5);
      cross.lineTo(20, 20.5);
      strokePath(p, cross, color, 2.0);
      break;
    }
    case IconKind::Moon: {
      QPainterPath disc;
      // The crescent is what remains of the disc once a smaller circle, set up and to the right,
      // is taken away; moving that circle changes how thick the moon is.
      disc.addEllipse(QPointF(12, 12), 8.5, 8.5);
      QPainterPath bite;
      bite.addEllipse(QPointF(16.5, 8), 7.5, 7.5);
      fillPath(p, disc.subtracted(bite), color);
      break;
    }
    case IconKind::Sun: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 4.2, 4.2);
      fillPath(p, disc, color);
      for (int i = 0; i < 8; ++i) {
        // The rays run from radius 7 to 9.5, clear of the disc's edge at 4.2, and use the same
        // eight directions as the gear's teeth.
        path.moveTo(polar(QPointF(12, 12), 7, i * 45.0));
        path.lineTo(polar(QPointF(12, 12), 9.5, i * 45.0));
      }
      strokePath(p, path, color, 1.8);
      break;
    }
    case IconKind::User:
      path.addEllipse(QPointF(12, 8.5), 4, 4);
      path.moveTo(4.5, 20.5);
      path.cubicTo(4.5, 15, 8, 13.5, 12, 13.5);
      path.cubicTo(16, 13.5, 19.5, 15, 19.5, 20.5);
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Logout:
      path.moveTo(10, 4);
      path.lineTo(5, 4);
      path.lineTo(5, 20);
      path.lineTo(10, 20);
      path.moveTo(10, 12);
      path.lineTo(20, 12);
      path.moveTo(16.5, 8.5);
      path.lineTo(20, 12);
      path.lineTo(16.5, 15.5);
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Account:
      path.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
      path.addEllipse(QPointF(8.5, 10.5), 2, 2);
      path.moveTo(5.5, 16);
      path.cubicTo(6, 13.5, 11, 13.5, 11.5, 16);
      path.moveTo(14, 10);
      path.lineTo(18, 10);
      path.moveTo(14, 14);
      path.lineTo(18, 14);
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::Bank:
      path.moveTo(3, 9);
      path.lineTo(12, 4);
      path.lineTo(21, 9);
      path.closeSubpath();
      for (double x : {6.0, 10.0, 14.0, 18.0}) {
        path.moveTo(x, 11.5);
        path.lineTo(x, 17);
      }
      path.moveTo(3.5, 19.5);
      path.lineTo(20.5, 19.5);
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::Back:
      path.moveTo(20, 12);
      path.lineTo(4.5, 12);
      path.moveTo(10.5, 6);
      path.lineTo(4.5, 12);
      path.lineTo(10.5, 18);
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Save:
      path.moveTo(4, 4);
      path.lineTo(16.5, 4);
      path.lineTo(20, 7.5);
      path.lineTo(20, 20);
      path.lineTo(4, 20);
      path.closeSubpath();
      path.addRect(QRectF(8, 4, 7, 5));
      path.addRect(QRectF(7, 13, 10, 7));
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::History: {
      const QRectF box(4, 4, 16, 16);
      // From 160 degrees the arc sweeps 320 clockwise and ends at 200, leaving a gap of 40 degrees
      // on the left. The arrowhead sits at the arc's start; its radius of 8 and angle of 160 must
      // match the box and the start angle, or it comes away from the line.
      path.arcMoveTo(box, 160);
      path.arcTo(box, 160, -320);
      path.moveTo(12, 8);
      path.lineTo(12, 12);
      path.lineTo(15, 14);
      strokePath(p, path, color, 1.8);
      QPainterPath head;
      const QPointF tip = polar(QPointF(12, 12), 8, 160);
      head.moveTo(tip + QPointF(-2.6, -0.8));
      head.lineTo(tip + QPointF(0.4, 2.4));
      head.lineTo(tip + QPointF(2.4, -1.2));
      head.closeSubpath();
      fillPath(p, head, color);
      break;
    }
    case IconKind::Rename:
      path.moveTo(4, 20);
      path.lineTo(5, 15.5);
      path.lineTo(15.5, 5);
      path.lineTo(19, 8.5);
      path.lineTo(8.5, 19);
      path.closeSubpath();
      path.moveTo(13, 7.5);
      path.lineTo(16.5, 11);
      strokePath(p, path, color, 1.6);
      break;
    case IconKind::Marker:
      path.addEllipse(QPointF(12, 12), 5, 5);
      fillPath(p, path, color);
      break;
    case IconKind::NewTemplate:
      path.addRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
      path.moveTo(12, 8);
      path.lineTo(12, 16);
      path.moveTo(8, 12);
      path.lineTo(16, 12);
      strokePath(p, path, color, 1.8);
      break;
    case IconKind::Revert: {
      path.moveTo(8, 6);
      path.lineTo(14, 6);
      path.cubicTo(17.5, 6, 20, 8.8, 20, 12.25);
      path.cubicTo(20, 15.7, 17.5, 18.5, 14, 18.5);
      path.lineTo(7, 18.5);
      path.moveTo(11, 2.5);
      path.lineTo(7.5, 6);
      path.lineTo(11, 9.5);
      strokePath(p, path, color, 1.8);
      break;
    }
    case IconKind::Pending:
      path.addEllipse(QPointF(12, 12), 8.5, 8.5);
      path.moveTo(12, 7);
      path.lineTo(12, 12);
      path.lineTo(15.5, 14);
      strokePath(p, path, color, 1.6);
      break;
    case IconKind::CheckCircle: {
      // The caller's colour fills the disc and the mark on it is white whatever that colour is.
      // The disc has to be painted first, or it would cover the mark.
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
      fillPath(p, disc, color);
      path.moveTo(7.5, 12.5);
      path.lineTo(10.5, 15.5);
      path.lineTo(16.5, 9);
      strokePath(p, path, Qt::white, 2.0);
      break;
    }
    case IconKind::ErrorCircle: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
      fillPath(p, disc, color);
      path.moveTo(12, 6.8);
      path.lineTo(12, 13.2);
      strokePath(p, path, Qt::white, 2.2);
      QPainterPath dot;
      dot.addEllipse(QPointF(12, 16.8), 1.3, 1.3);
      fillPath(p, dot, Qt::white);
      break;
    }
    case IconKind::MoreVert:
      for (qreal y : {5.5, 12.0, 18.5}) path.addEllipse(QPointF(12, y), 1.8, 1.8);
      fillPath(p, path, color);
      break;
    case IconKind::Grid:
      for (qreal x : {4.0, 13.5})
        for (qreal y : {4.0, 13.5}) path.addRoundedRect(QRectF(x, y, 6.5, 6.5), 1.2, 1.2);
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::List:
      for (qreal y : {6.0, 12.0, 18.0}) {
        path.addEllipse(QPointF(5, y), 1, 1);
        path.moveTo(9, y);
        path.lineTo(20, y);
      }
      strokePath(p, path, color, 1.6);
      break;
    case IconKind::Star: {
      for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the top, alternate between the outer radius 9
        // and the inner 4: the point for i = 1 lies at 126 degrees and radius 4. The centre is
        // half a unit low because such a star reaches 9 up but only about 7.3 down.
        const QPointF pt = polar(QPointF(12, 12.5), i % 2 ? 4 : 9, 90 + i * 36.0);
        if (i == 0)
          path.moveTo(pt);
        else
          path.lineTo(pt);
      }
      path.closeSubpath();
      strokePath(p, path, color, 1.5);
      break;
    }
    case IconKind::EnterFullScreen:
    case IconKind::LeaveFullScreen:
    case IconKind::Minimize:
    case IconKind::Maximize:
    case IconKind::Restore:
    case IconKind::PinOff:
    case IconKind::PinOn:
      windowGlyph(p, kind, color);
      break;
    case IconKind::Play:
      path.moveTo(7, 4.5);
      path.lineTo(19.5, 12);
      path.lineTo(7, 19.5);
      path.closeSubpath();
      fillPath(p, path, color);
      break;
    case IconKind::Pause:
      // The bars are apart, so one path can hold both and the odd-even rule fills each completely.
      path.addRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
      path.addRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
      fillPath(p, path, color);
      break;
    case IconKind::Delete:
      path.moveTo(4, 6.5);
      path.lineTo(20, 6.5);
      path.moveTo(9.5, 6.5);
      path.lineTo(9.5, 4);
      path.lineTo(14.5, 4);
      path.lineTo(14.5, 6.5);
      path.moveTo(6, 6.5);
      path.lineTo(7.2, 20);
      path.lineTo(16.8, 20);
      path.lineTo(18, 6.5);
      path.moveTo(10, 10);
      path.lineTo(10, 16.5);
      path.moveTo(14, 10);
      path.lineTo(14, 16.5);
      strokePath(p, path, color, 1.5);
      break;
    case IconKind::Calendar:
      path.addRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
      path.moveTo(4, 10);
      path.lineTo(20, 10);
      path.moveTo(8.5, 3.5);
      path.lineTo(8.5, 7);
      path.moveTo(15.5, 3.5);
      path.lineTo(15.5, 7);
      strokePath(p, path, color, 1.5);
      // Six day marks, each 2 by 2 around its centre. fillRect takes the colour directly, so the
      // pen and brush left by strokePath do not matter.
      for (double x : {8.0, 12.0, 16.0})
        for (double y : {13.5, 16.8}) p.fillRect(QRectF(x - 1, y - 1, 2, 2), color);
      break;
  }
  // Cases must leave by break, not return: this pairs with the save above, and skipping it would
  // leave the caller's painter moved and scaled.
  p.restore();
}

// The size is in logical pixels and the buffer is larger by dpr: size 24 at 2.0 gives 48 by 48
// device pixels. The ratio is set before the painter opens, so painting still uses a 24 by 24
// rectangle and the shapes come out sharper, not bigger.
QPixmap Icons::pixmap(IconKind kind, const QColor& color, int size, qreal dpr) {
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  // A new pixmap's contents are undefined, and the icon covers only part of it.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paint(p, QRectF(0, 0, size, size), kind, color);
  return pm;
}

// Holds one pixmap for ordinary screens and one for double density, both of the same logical size.
// The colour is fixed in the pixels, so a caller that wants the icon to follow a switch of theme
// has to build it again.
QIcon Icons::icon(IconKind kind, const QColor& color, int size) {
  QIcon icon;
  icon.addPixmap(pixmap(kind, color, size, 1.0));
  icon.addPixmap(pixmap(kind, color, size, 2.0));
  return icon;
}

// The empty function means no colour of its own: effectiveColor then takes the theme's text colour
// at each paint.
IconView::IconView(IconKind kind, int size, QWidget* parent) : IconView(kind, size, ColorFn(), parent) {}

IconView::IconView(IconKind kind, int size, ColorFn color, QWidget* parent)
    : QWidget(parent), kind_(kind), size_(size), color_(std::move(color)) {
  setFixedSize(size, size);
  // The parent shows through around the shapes, and mouse events pass the view by, so an icon laid
  // on a clickable widget does not take its clicks.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Setting what is already shown repaints nothing: a repaint of this
// translucent view repaints its parent too, and a parent that sets its
// icons while it paints would otherwise never stop.
void IconView::setKind(IconKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

// A colour given here replaces the function passed to the constructor. An empty value drops that
// function as well as any fixed colour, and the view goes back to the theme's text colour.
void IconView::setColor(std::optional<QColor> color) {
  if (fixedColor_ && *fixedColor_ == color) return;
  fixedColor_ = color;
  // The lambda holds its own copy of the colour, so it does not depend on the argument's lifetime.
  color_ = color ? ColorFn([c = *color] { return c; }) : ColorFn();
  update();
}

// Positive degrees turn clockwise on the screen. The value is kept as given, not wrapped, so 0 and
// 360 count as different and cause a repaint though they look the same.
void IconView::setRotation(qreal degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  update();
}

// Called from paintEvent rather than stored, so a colour function that reads the theme gives the
// new colour at the next paint after a switch.
QColor IconView::effectiveColor() const { return color_ ? color_() : GlobalStyle::themeColors().textPrimary; }

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (rotation_ != 0) {
    // Turns about the middle of the widget, which keeps its size: the corners of a 24-pixel square
    // lie about 17 from the centre, so at a slant anything drawn far out can be cut by the
    // widget's edge.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(rotation_);
    p.translate(-width() / 2.0, -height() / 2.0);
  }
  Icons::paint(p, QRectF(rect()), kind_, effectiveColor());
}

}  // namespace tiller
