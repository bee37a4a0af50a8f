#include "ui/selectors/field_watch.h"

#include <QEvent>

namespace tiller {

FieldWatch::FieldWatch(QWidget* field, std::function<void()> moved, std::function<void()> gone, QObject* parent)
    : QObject(parent),
      field_(field),
      window_(field ? field->window() : nullptr),
      moved_(std::move(moved)),
      gone_(std::move(gone)) {
  watchChain();
}

bool FieldWatch::holds() const {
  // A part swapped out of a window is hidden first, then unparented.
  return field_ && window_ && field_->window() == window_ && field_->isVisibleTo(window_);
}

void FieldWatch::stop() {
  unwatchChain();
  moved_ = nullptr;
  gone_ = nullptr;
}

void FieldWatch::watchChain() {
  for (QWidget* w = field_; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    chain_.emplace_back(w);
    if (w->isWindow()) break;
  }
}

void FieldWatch::unwatchChain() {
  for (const QPointer<QWidget>& w : chain_)
    if (w) w->removeEventFilter(this);
  chain_.clear();
}

void FieldWatch::lose() {
  // Nothing of this watch is touched after the owner's call: it may let the
  // watch go.
  std::function<void()> gone = std::move(gone_);
  stop();
  if (gone) gone();
}

bool FieldWatch::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (!holds())
        lose();
      else if (moved_)
        moved_();
      break;
    case QEvent::Hide:
      if (!holds()) lose();
      break;
    case QEvent::ParentChange:
      if (!holds()) {
        lose();
      } else {
        // Moved within the window: the parents above it are others now.
        unwatchChain();
        watchChain();
        if (moved_) moved_();
      }
      break;
    default:
      break;
  }
  return false;  // the field and its parents still get every event
}

}  // namespace tiller
