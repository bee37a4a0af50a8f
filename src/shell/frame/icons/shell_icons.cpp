/*
 * Draws the frame's icons as vector paths, so one description serves all sizes. Both paint
 * functions save the painter, map rect onto a fixed grid (24 units for icons, 16 for window
 * glyphs), stroke or fill paths given in grid units, and restore the painter. The two widgets hold
 * a kind or code point and a colour function, and pass their own rect to these functions when they
 * paint. A new shape needs grid coordinates and must leave save() and restore() balanced.
 */
#include "shell/frame/icons/shell_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tiller {

namespace {

// The width is in grid units and scales with the icon: 1.8 on the 24-unit grid becomes 3.6 pixels
// in a 48-pixel rect. The brush is cleared because drawPath() would otherwise fill open lines with
// the brush of an earlier fill().
void stroke(QPainter& p, const QPainterPath& path, const QColor& color, qreal width = 1.8) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The pen is switched off, since the pen of an earlier stroke() would add an outline and make the
// shape larger.
void fill(QPainter& p, const QPainterPath& path, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(path);
}

// Angles run counter-clockwise from three o'clock. The sine is subtracted because y grows
// downwards on the screen: centre (12, 12), radius 9 and 90 degrees give (12, 3), the top.
QPointF polar(QPointF c, qreal r, qreal degrees) {
  const qreal a = degrees * std::numbers::pi / 180.0;
  return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

// Unites a disc with eight teeth set 45 degrees apart, then cuts out the middle. The teeth start
// at radius 6.2, inside the disc's 6.6, so the union has no gap between tooth and disc.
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
  QPainterPath whole = body.united(teeth);
  QPainterPath hole;
  hole.addEllipse(c, 2.8, 2.8);
  // The hole is subtracted rather than painted over, so whatever lies behind the icon shows
  // through it.
  fill(p, whole.subtracted(hole), color);
}

}  // namespace

void ShellIcons::paint(QPainter& p, const QRectF& rect, ShellIconKind kind, const QColor& color) {
  // An empty rect would scale the grid down to nothing, so it is left before the painter is
  // touched.
  if (rect.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(rect.topLeft());
  // Width and height are scaled apart, so a rect that is not square stretches the icon.
  p.scale(rect.width() / 24.0, rect.height() / 24.0);
  QPainterPath path;
  switch (kind) {
    case ShellIconKind::Settings:
      gear(p, color);
      break;
    case ShellIconKind::Globe:
      path.addEllipse(QPointF(12, 12), 9, 9);
      path.addEllipse(QPointF(12, 12), 4, 9);
      path.moveTo(3, 12);
      path.lineTo(21, 12);
      path.moveTo(4.5, 7.5);
      path.lineTo(19.5, 7.5);
      path.moveTo(4.5, 16.5);
      path.lineTo(19.5, 16.5);
      stroke(p, path, color, 1.5);
      break;
    case ShellIconKind::WifiOff: {
      const QPointF c(12, 19);
      // Three arcs around the dot at (12, 19), each from 45 to 135 degrees; the outermost reaches
      // up to y = 4. arcMoveTo() starts a new subpath for each arc, as arcTo() alone would join it
      // to the last one with a line.
      for (qreal r : {15.0, 10.5, 6.0}) {
        QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        path.arcMoveTo(box, 45);
        path.arcTo(box, 45, 90);
      }
      stroke(p, path, color, 1.8);
      QPainterPath dot;
      dot.addEllipse(c, 1.6, 1.6);
      fill(p, dot, color);
      QPainterPath cross;
      cross.moveTo(4, 3.5);
      cross.lineTo(20, 20.5);
      stroke(p, cross, color, 2.0);
      break;
    }
    case ShellIconKind::Moon: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 8.5, 8.5);
      QPainterPath bite;
      bite.addEllipse(QPointF(16.5, 8), 7.5, 7.5);
      // The second circle lies up and to the right of the disc, so cutting it out leaves a
      // crescent open on that side.
      fill(p, disc.subtracted(bite), color);
      break;
    }
    case ShellIconKind::Sun: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 4.2, 4.2);
      fill(p, disc, color);
      // Eight rays, 45 degrees apart, run from radius 7 to 9.5. They stay clear of the disc, which
      // ends at 4.2, even with the round line caps.
      for (int i = 0; i < 8; ++i) {
        path.moveTo(polar(QPointF(12, 12), 7, i * 45.0));
        path.lineTo(polar(QPointF(12, 12), 9.5, i * 45.0));
      }
      stroke(p, path, color, 1.8);
      break;
    }
    case ShellIconKind::User:
      path.addEllipse(QPointF(12, 8.5), 4, 4);
      path.moveTo(4.5, 20.5);
      path.cubicTo(4.5, 15, 8, 13.5, 12, 13.5);
      path.cubicTo(16, 13.5, 19.5, 15, 19.5, 20.5);
      stroke(p, path, color);
      break;
    case ShellIconKind::Logout:
      path.moveTo(10, 4);
      path.lineTo(5, 4);
      path.lineTo(5, 20);
      path.lineTo(10, 20);
      path.moveTo(10, 12);
      path.lineTo(20, 12);
      path.moveTo(16.5, 8.5);
      path.lineTo(20, 12);
      path.lineTo(16.5, 15.5);
      stroke(p, path, color);
      break;
    case ShellIconKind::Account:
      path.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
      path.addEllipse(QPointF(8.5, 10.5), 2, 2);
      path.moveTo(5.5, 16);
      path.cubicTo(6, 13.5, 11, 13.5, 11.5, 16);
      path.moveTo(14, 10);
      path.lineTo(18, 10);
      path.moveTo(14, 14);
      path.lineTo(18, 14);
      stroke(p, path, color, 1.5);
      break;
    case ShellIconKind::Back:
      path.moveTo(20, 12);
      path.lineTo(4.5, 12);
      path.moveTo(10.5, 6);
      path.lineTo(4.5, 12);
      path.lineTo(10.5, 18);
      stroke(p, path, color);
      break;
    case ShellIconKind::Save:
      path.moveTo(4, 4);
      path.lineTo(16.5, 4);
      path.lineTo(20, 7.5);
      path.lineTo(20, 20);
      path.lineTo(4, 20);
      path.closeSubpath();
      path.addRect(QRectF(8, 4, 7, 5));
      path.addRect(QRectF(7, 13, 10, 7));
      stroke(p, path, color, 1.5);
      break;
    case ShellIconKind::History: {
      const QRectF box(4, 4, 16, 16);
      path.arcMoveTo(box, 160);
      // A negative sweep runs clockwise: 320 degrees from 160 ends at -160, the same as 200, which
      // leaves a gap of 40 degrees at the left. The arrow head below sits on the starting point of
      // the arc.
      path.arcTo(box, 160, -320);
      path.moveTo(12, 8);
      path.lineTo(12, 12);
      path.lineTo(15, 14);
      stroke(p, path, color);
      QPainterPath head;
      const QPointF tip = polar(QPointF(12, 12), 8, 160);
      head.moveTo(tip + QPointF(-2.6, -0.8));
      head.lineTo(tip + QPointF(0.4, 2.4));
      head.lineTo(tip + QPointF(2.4, -1.2));
      head.closeSubpath();
      fill(p, head, color);
      break;
    }
    case ShellIconKind::Rename:
      path.moveTo(4, 20);
      path.lineTo(5, 15.5);
      path.lineTo(15.5, 5);
      path.lineTo(19, 8.5);
      path.lineTo(8.5, 19);
      path.closeSubpath();
      path.moveTo(13, 7.5);
      path.lineTo(16.5, 11);
      stroke(p, path, color, 1.6);
      break;
    case ShellIconKind::Marker:
      path.addEllipse(QPointF(12, 12), 5, 5);
      fill(p, path, color);
      break;
    case ShellIconKind::NewTemplate:
      path.addRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
      path.moveTo(12, 8);
      path.lineTo(12, 16);
      path.moveTo(8, 12);
      path.lineTo(16, 12);
      stroke(p, path, color);
      break;
    case ShellIconKind::Revert: {
      const QRectF box(5, 6, 14, 13);
      path.moveTo(8, 6);
      path.lineTo(14, 6);
      path.cubicTo(17.5, 6, 20, 8.8, 20, 12.25);
      path.cubicTo(20, 15.7, 17.5, 18.5, 14, 18.5);
      path.lineTo(7, 18.5);
      path.moveTo(11, 2.5);
      path.lineTo(7.5, 6);
      path.lineTo(11, 9.5);
      stroke(p, path, color);
      Q_UNUSED(box);
      break;
    }
    case ShellIconKind::Pending:
      path.addEllipse(QPointF(12, 12), 8.5, 8.5);
      path.moveTo(12, 7);
      path.lineTo(12, 12);
      path.lineTo(15.5, 14);
      stroke(p, path, color, 1.6);
      break;
    case ShellIconKind::CheckCircle: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
      // The disc must come first, as the white tick is drawn on top of it. The tick stays white
      // whatever colour is passed in.
      fill(p, disc, color);
      path.moveTo(7.5, 12.5);
      path.lineTo(10.5, 15.5);
      path.lineTo(16.5, 9);
      stroke(p, path, Qt::white, 2.0);
      break;
    }
    case ShellIconKind::ErrorCircle: {
      QPainterPath disc;
      disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
      // As with the tick, the white bar and dot of the exclamation mark need the disc beneath
      // them, and only the disc takes the caller's colour.
      fill(p, disc, color);
      path.moveTo(12, 6.8);
      path.lineTo(12, 13.2);
      stroke(p, path, Qt::white, 2.2);
      QPainterPath dot;
      dot.addEllipse(QPointF(12, 16.8), 1.3, 1.3);
      fill(p, dot, Qt::white);
      break;
    }
    case ShellIconKind::MoreVert:
      for (qreal y : {5.5, 12.0, 18.5}) path.addEllipse(QPointF(12, y), 1.8, 1.8);
      fill(p, path, color);
      break;
    case ShellIconKind::Grid:
      for (qreal x : {4.0, 13.5})
        for (qreal y : {4.0, 13.5}) path.addRoundedRect(QRectF(x, y, 6.5, 6.5), 1.2, 1.2);
      stroke(p, path, color, 1.5);
      break;
    case ShellIconKind::List:
      for (qreal y : {6.0, 12.0, 18.0}) {
        path.addEllipse(QPointF(5, y), 1, 1);
        path.moveTo(9, y);
        path.lineTo(20, y);
      }
      stroke(p, path, color, 1.6);
      break;
    case ShellIconKind::Star: {
      for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart from the top, alternate between radius 9 (tips) and 4
        // (notches). The first is (12, 3.5). The centre lies at 12.5 because a five-pointed star
        // reaches less far down than up: its lower tips end near y = 19.8.
        const QPointF pt = polar(QPointF(12, 12.5), i % 2 ? 4 : 9, 90 + i * 36.0);
        if (i == 0)
          path.moveTo(pt);
        else
          path.lineTo(pt);
      }
      path.closeSubpath();
      stroke(p, path, color, 1.5);
      break;
    }
    case ShellIconKind::Widgets:
      path.addRoundedRect(QRectF(3.5, 3.5, 7.5, 7.5), 1.5, 1.5);
      path.addRoundedRect(QRectF(13, 3.5, 7.5, 7.5), 1.5, 1.5);
      path.addRoundedRect(QRectF(3.5, 13, 7.5, 7.5), 1.5, 1.5);
      path.addRoundedRect(QRectF(13, 13, 7.5, 7.5), 1.5, 1.5);
      stroke(p, path, color, 1.5);
      break;
  }
  p.restore();
}

// Works like paint(), but on a 16-unit grid. Most glyphs only add to path and share the stroke at
// the end; the pins draw for themselves and return early.
void ShellIcons::paintWindowGlyph(QPainter& p, const QRectF& rect, char16_t code, const QColor& color) {
  if (rect.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(rect.topLeft());
  p.scale(rect.width() / 16.0, rect.height() / 16.0);
  QPainterPath path;
  const qreal w = 1.1;
  switch (code) {
    case kMinimize:
      path.moveTo(3, 8.5);
      path.lineTo(13, 8.5);
      break;
    case kMaximize:
      path.addRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case kRestore:
      // The front window is a whole rectangle. The one behind is only the part that shows: its
      // line starts on the front window's top edge and ends on its right edge at x = 10.5.
      path.addRect(QRectF(3, 5.5, 7.5, 7.5));
      path.moveTo(5.5, 5.5);
      path.lineTo(5.5, 3);
      path.lineTo(13, 3);
      path.lineTo(13, 10.5);
      path.lineTo(10.5, 10.5);
      break;
    case kClose:
      path.moveTo(3.5, 3.5);
      path.lineTo(12.5, 12.5);
      path.moveTo(12.5, 3.5);
      path.lineTo(3.5, 12.5);
      break;
    case kEnterFullScreen:
      // Four corners pointing out.
      path.moveTo(2.5, 6);
      path.lineTo(2.5, 2.5);
      path.lineTo(6, 2.5);
      path.moveTo(10, 2.5);
      path.lineTo(13.5, 2.5);
      path.lineTo(13.5, 6);
      path.moveTo(13.5, 10);
      path.lineTo(13.5, 13.5);
      path.lineTo(10, 13.5);
      path.moveTo(6, 13.5);
      path.lineTo(2.5, 13.5);
      path.lineTo(2.5, 10);
      break;
    case kLeaveFullScreen:
      // Four corners pointing in.
      path.moveTo(2.5, 6);
      path.lineTo(6, 6);
      path.lineTo(6, 2.5);
      path.moveTo(10, 2.5);
      path.lineTo(10, 6);
      path.lineTo(13.5, 6);
      path.moveTo(13.5, 10);
      path.lineTo(10, 10);
      path.lineTo(10, 13.5);
      path.moveTo(6, 13.5);
      path.lineTo(6, 10);
      path.lineTo(2.5, 10);
      break;
    case kPinOff:
    case kPinOn: {
      // A push pin: upright when the window stays on top, lying when not.
      QPainterPath pin;
      pin.moveTo(6, 2.5);
      pin.lineTo(10, 2.5);
      pin.moveTo(6.8, 2.5);
      pin.lineTo(6.8, 7);
      pin.lineTo(4.5, 9.5);
      pin.lineTo(11.5, 9.5);
      pin.lineTo(9.2, 7);
      pin.lineTo(9.2, 2.5);
      pin.moveTo(8, 9.5);
      pin.lineTo(8, 14);
      // The same pin serves both states. For the lying one the grid is turned by 45 degrees about
      // its centre (8, 8): the painter applies the last call first, so a point is moved to the
      // origin, turned, and moved back.
      if (code == kPinOff) {
        p.translate(8, 8);
        p.rotate(45);
        p.translate(-8, -8);
        stroke(p, pin, color, w);
      } else {
        // The upright pin is also filled. The head is built again as one closed outline, because
        // pin is made of several open lines and includes the needle.
        QPainterPath head;
        head.moveTo(6.8, 2.5);
        head.lineTo(6.8, 7);
        head.lineTo(4.5, 9.5);
        head.lineTo(11.5, 9.5);
        head.lineTo(9.2, 7);
        head.lineTo(9.2, 2.5);
        head.closeSubpath();
        fill(p, head, color);
        stroke(p, pin, color, w);
      }
      // This branch leaves before the shared ending, so it needs its own restore() to match the
      // save() above.
      p.restore();
      return;
    }
    // An unknown code point leaves the path empty, and the stroke below then draws nothing.
    default:
      break;
  }
  stroke(p, path, color, w);
  p.restore();
}

ShellIcon::ShellIcon(ShellIconKind kind, int size, ColorFn color, QWidget* parent)
    : QWidget(parent), kind_(kind), size_(size), color_(std::move(color)) {
  setFixedSize(size, size);
  // Mouse events pass through to the widget underneath, so an icon placed on a button does not
  // swallow its clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShellIcon::setKind(ShellIconKind kind) {
  kind_ = kind;
  // Only schedules a repaint; the new kind is read when paintEvent() runs.
  update();
}

void ShellIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // color_ is called at each paint and its result is not kept, so a repaint after a theme change
  // uses the new colour. It must hold a function: calling an empty std::function throws
  // std::bad_function_call.
  ShellIcons::paint(p, QRectF(rect()), kind_, color_());
}

WindowGlyph::WindowGlyph(char16_t codePoint, int size, ShellIcon::ColorFn color, QWidget* parent)
    : QWidget(parent), code_(codePoint), size_(size), color_(std::move(color)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Lets one glyph widget follow a state, for example kMaximize turning into kRestore, without being
// replaced.
void WindowGlyph::setCodePoint(char16_t codePoint) {
  code_ = codePoint;
  update();
}

void WindowGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ShellIcons::paintWindowGlyph(p, QRectF(rect()), code_, color_());
}

}  // namespace tiller
