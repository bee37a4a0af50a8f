#include "ui/theme/icons.h"

#include "ui/theme/global_style.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tiller {

namespace {

void strokePath(QPainter& p, const QPainterPath& path, const QColor& color, qreal width = 2.0) {
  QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

void Icons::paint(QPainter& p, const QRectF& rect, IconKind kind, const QColor& color) {
  if (kind == IconKind::None || rect.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(rect.topLeft());
  p.scale(rect.width() / 24.0, rect.height() / 24.0);
  QPainterPath path;
  switch (kind) {
    case IconKind::None:
      break;
    case IconKind::Refresh: {
      const QRectF r(5, 5, 14, 14);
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
      p.drawPath(path);
      p.drawEllipse(QPointF(12, 20.3), 1.8, 1.8);
      p.drawEllipse(QPointF(12, 4.2), 1.2, 1.2);
      QPainterPath ring;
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
      path.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
      path.lineTo(16, 10.5);
      path.moveTo(12, 14.5);
      path.lineTo(12, 16.5);
      strokePath(p, path, color, 1.8);
      break;
  }
  p.restore();
}

QPixmap Icons::pixmap(IconKind kind, const QColor& color, int size, qreal dpr) {
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paint(p, QRectF(0, 0, size, size), kind, color);
  return pm;
}

QIcon Icons::icon(IconKind kind, const QColor& color, int size) {
  QIcon icon;
  icon.addPixmap(pixmap(kind, color, size, 1.0));
  icon.addPixmap(pixmap(kind, color, size, 2.0));
  return icon;
}

IconView::IconView(IconKind kind, int size, QWidget* parent) : QWidget(parent), kind_(kind), size_(size) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setKind(IconKind kind) {
  kind_ = kind;
  update();
}

void IconView::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

void IconView::setRotation(qreal degrees) {
  rotation_ = degrees;
  update();
}

QColor IconView::effectiveColor() const { return color_.value_or(GlobalStyle::themeColors().textPrimary); }

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (rotation_ != 0) {
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(rotation_);
    p.translate(-width() / 2.0, -height() / 2.0);
  }
  Icons::paint(p, QRectF(rect()), kind_, effectiveColor());
}

}  // namespace tiller
