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
  pending_ = !widget_;
  if (!widget_) return;
  widget_->setFocus(Qt::OtherFocusReason);
}

void FocusNode::unfocus() {
  pending_ = false;
  if (widget_ && widget_->hasFocus()) widget_->clearFocus();
}

bool FocusNode::eventFilter(QObject* o, QEvent* e) {
  if (o == widget_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
    Q_EMIT focusChanged(e->type() == QEvent::FocusIn);
  return QObject::eventFilter(o, e);
}

}  // namespace tiller
