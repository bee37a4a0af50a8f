#include "ui/inputs/focus_node.h"

#include <QEvent>
#include <QWidget>

namespace tiller {

FocusNode::FocusNode(QObject* parent) : QObject(parent) {}

void FocusNode::attach(QWidget* widget) {
  if (widget_ == widget) return;
  if (widget_) widget_->removeEventFilter(this);
  widget_ = widget;
  if (!widget_) return;
  widget_->installEventFilter(this);
  if (pending_) requestFocus();
}

bool FocusNode::hasFocus() const { return widget_ && widget_->hasFocus(); }

void FocusNode::requestFocus() {
  // A field not on screen yet (its window or page still to show) takes the
  // focus when it shows; asked now, the request would be lost.
  pending_ = !widget_ || !widget_->isVisible();
  if (pending_) return;
  widget_->setFocus(Qt::OtherFocusReason);
}

void FocusNode::unfocus() {
  pending_ = false;
  if (widget_ && widget_->hasFocus()) widget_->clearFocus();
}

bool FocusNode::eventFilter(QObject* o, QEvent* e) {
  if (o == widget_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
    Q_EMIT focusChanged(e->type() == QEvent::FocusIn);
  if (o == widget_ && e->type() == QEvent::Show && pending_) {
    pending_ = false;
    widget_->setFocus(Qt::OtherFocusReason);
  }
  return QObject::eventFilter(o, e);
}

}  // namespace tiller
