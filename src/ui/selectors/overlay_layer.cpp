#include "ui/selectors/overlay_layer.h"

#include "ui/selectors/field_watch.h"
#include "ui/window/second_press.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

#include <algorithm>

namespace tiller {

OverlayLayer::OverlayLayer(QWidget* anchor, QWidget* box, QPoint offset, QSize size,
                           std::function<void()> close)
    : QWidget(anchor->window()), anchor_(anchor), box_(box), offset_(offset), size_(size), close_(std::move(close)) {
  setAttribute(Qt::WA_NoSystemBackground);
  box_->setParent(this);
  auto* shadow = new QGraphicsDropShadowEffect(box_);
  shadow->setBlurRadius(10);
  shadow->setOffset(0, 3);
  shadow->setColor(QColor(0, 0, 0, 90));
  box_->setGraphicsEffect(shadow);
  // The control, its parents and the window: any of them moving moves the
  // box; the control gone from the window closes it.
  watch_ = new FieldWatch(anchor, [this] { place(); }, [this] {
    hide();
    if (close_) close_();
  }, this);
  place();
  show();
  raise();
  second_press::shield(this);
}

void OverlayLayer::dismiss(QPointer<OverlayLayer>& layer) {
  if (layer) {
    layer->watch_->stop();
    layer->hide();
    layer->deleteLater();
  }
  layer = nullptr;
}

void OverlayLayer::setBoxSize(QSize size) {
  size_ = size;
  place();
}

void OverlayLayer::place() {
  // Only while the control stands in this window: mapping from one taken out
  // of it would walk off its chain of parents.
  if (!anchor_ || !parentWidget() || !watch_ || !watch_->holds()) return;
  const QRect area = parentWidget()->rect();
  setGeometry(area);
  const QPoint control = anchor_->mapTo(parentWidget(), QPoint(0, 0));
  QRect box(control + offset_, size_);
  // A control low in the window opens its box upward, as far above it as it
  // would have been below; with room neither way the box stays inside the window.
  if (box.bottom() > area.bottom()) {
    const int gap = std::max(0, offset_.y() - anchor_->height());
    const int above = control.y() - gap - size_.height();
    box.moveTop(above >= area.top() ? above : std::max(area.top(), area.bottom() + 1 - size_.height()));
  }
  box.moveLeft(std::clamp(box.left(), area.left(), std::max(area.left(), area.right() + 1 - size_.width())));
  box_->setGeometry(box);
}

void OverlayLayer::mousePressEvent(QMouseEvent* e) {
  e->accept();  // the control under the layer never sees it
  if (close_) close_();
}

}  // namespace tiller
