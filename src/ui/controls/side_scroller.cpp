/*
 * Slides one child sideways within its own width: resizes, the child's layout requests and wheel
 * turns lead to place(), which clamps the offset and moves the child.
 */
#include "ui/controls/side_scroller.h"

#include <QEvent>
#include <QWheelEvent>

#include <algorithm>

namespace tiller {

SideScroller::SideScroller(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  child_->setParent(this);
  child_->installEventFilter(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  place();
}

QSize SideScroller::sizeHint() const { return child_->sizeHint(); }
QSize SideScroller::minimumSizeHint() const { return QSize(0, child_->minimumSizeHint().height()); }

int SideScroller::maxOffset() const { return std::max(0, child_->sizeHint().width() - width()); }

void SideScroller::setOffset(int offset) {
  offset_ = std::clamp(offset, 0, maxOffset());
  place();
}

void SideScroller::place() {
  const int w = std::max(width(), child_->sizeHint().width());
  offset_ = std::clamp(offset_, 0, maxOffset());
  child_->setGeometry(-offset_, 0, w, height());
}

void SideScroller::resizeEvent(QResizeEvent*) { place(); }

void SideScroller::wheelEvent(QWheelEvent* e) {
  // With nothing to scroll, the base class leaves the event ignored, so a scrolling parent can
  // take it.
  if (maxOffset() == 0) return QWidget::wheelEvent(e);
  // Without pixel deltas a 120-unit notch gives 30 pixels. A plain vertical wheel scrolls sideways
  // too, since y counts when x is zero.
  const QPoint d = e->pixelDelta().isNull() ? e->angleDelta() / 4 : e->pixelDelta();
  setOffset(offset_ - (d.x() != 0 ? d.x() : d.y()));
  e->accept();
}

bool SideScroller::eventFilter(QObject* o, QEvent* e) {
  if (o == child_ && e->type() == QEvent::LayoutRequest) place();
  return QWidget::eventFilter(o, e);
}

}  // namespace tiller
