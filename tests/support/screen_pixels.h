#pragma once
// What the screen shows of a window, read back from the window's surface
// (no repaint is asked for), and colours as a dialog's barrier dims them.

#include "ui/dialogs/barrier_dialog.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tiller::test {

// A part of a top-level window as the screen shows it, opaque.
inline QImage shownOf(QWidget* window, const QRect& area) {
  QImage out(area.size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  p.drawImage(0, 0, window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
                        .toImage());
  return out;
}
inline QRgb shownAt(QWidget* window, QPoint at) { return shownOf(window, QRect(at, QSize(1, 1))).pixel(0, 0); }

// An opaque picture as it shows under a dialog's barrier.
inline QImage dimmedByBarrier(QImage picture) {
  picture = picture.convertToFormat(QImage::Format_RGB32);
  QPainter(&picture).fillRect(picture.rect(), BarrierDialog::barrierColor());
  return picture;
}
inline QRgb dimmedByBarrier(QRgb colour) {
  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(QColor(colour));
  return dimmedByBarrier(one).pixel(0, 0);
}

}  // namespace tiller::test
