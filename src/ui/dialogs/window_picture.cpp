/*
 * Keeps a pixmap of one window current by watching paint events through an event filter on the
 * application. After the whole picture that follow() takes, eventFilter() adds each painted region
 * to stale_ and starts timer_; catchUp() then draws that region again, or the whole window, and
 * changed() is emitted. taking_ closes the filter meanwhile, because drawing the window into the
 * picture makes its widgets paint too and would otherwise set off the next round without end.
 */
#include "ui/dialogs/window_picture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace tiller {

WindowPicture::WindowPicture(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(kIntervalMs);
  connect(timer_, &QTimer::timeout, this, &WindowPicture::catchUp);
}

WindowPicture::~WindowPicture() { stop(); }

void WindowPicture::follow(QWidget* window) {
  window_ = window;
  stale_ = QRegion();
  timer_->stop();
  if (!window_) {
    stop();
    return;
  }
  // What paints reaches the window's widgets one by one: the application
  // sees them all, and only while a picture is followed.
  if (!filtering_ && qApp) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  takeWhole();
}

void WindowPicture::stop() {
  if (filtering_ && qApp) qApp->removeEventFilter(this);
  filtering_ = false;
  timer_->stop();
  stale_ = QRegion();
  picture_ = QPixmap();
  window_ = nullptr;
}

void WindowPicture::takeWhole() {
  taking_ = true;
  picture_ = window_->isVisible() ? window_->grab() : QPixmap();
  taking_ = false;
  sinceWhole_.start();
  Q_EMIT changed(QRegion(window_->rect()));
}

void WindowPicture::catchUp() {
  timer_->stop();
  if (!window_) return;
  const QRegion area = stale_;
  stale_ = QRegion();
  if (area.isEmpty()) return;
  // The sizes are compared in device-independent pixels: a pixmap of 1600 x 1200 at ratio 2
  // matches a window of 800 x 600.
  if (picture_.isNull() || picture_.deviceIndependentSize().toSize() != window_->size() ||
      sinceWhole_.hasExpired(kWholeAfterMs))
    takeWhole();
  else
    take(area);
}

void WindowPicture::take(const QRegion& area) {
  const QRegion part = area.intersected(window_->rect());
  if (part.isEmpty()) return;
  taking_ = true;
  if (picture_.hasAlphaChannel()) {
    // The window's own clear pixels stay clear, as in a whole picture.
    QPainter p(&picture_);
    // Source replaces the old pixels; with the default mode a transparent fill would change
    // nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : part) p.fillRect(r, Qt::transparent);
  }
  window_->render(&picture_, part.boundingRect().topLeft(), part,
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
  taking_ = false;
  Q_EMIT changed(part);
}

bool WindowPicture::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !taking_ && window_ && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == window_) {
      QRegion painted = static_cast<QPaintEvent*>(event)->region();
      // A paint region is in the widget's own coordinates: for a child at (10, 20), its (0, 0)
      // becomes (10, 20) here.
      if (widget != window_) painted.translate(widget->mapTo(window_, QPoint(0, 0)));
      stale_ += painted;
      // A running timer is left alone, since restarting it at each paint would put the update off
      // for as long as painting goes on.
      if (!timer_->isActive()) timer_->start();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tiller
