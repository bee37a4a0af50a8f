/*
 * Holds one child at a time and exchanges it for a newly built one when a resize carries the width
 * over a threshold; the constructor already builds the first.
 */
#include "ui/window/width_switched_body.h"

#include <QVBoxLayout>

namespace tiller {

WidthSwitchedBody::WidthSwitchedBody(int wideFrom, std::function<QWidget*(bool)> build,
                                     std::function<void(QWidget*)> retire, QWidget* parent)
    : QWidget(parent), wideFrom_(wideFrom), build_(std::move(build)), retire_(std::move(retire)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  relayout();
}

void WidthSwitchedBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

void WidthSwitchedBody::relayout() {
  const bool wide = width() >= wideFrom_;
  // With wideFrom_ 756, going from 755 to 756 rebuilds, from 756 to 900 does not.
  if (current_ && wide == wide_) return;
  wide_ = wide;
  QWidget* old = current_;
  if (old) layout()->removeWidget(old);
  if (old && retire_) retire_(old);
  current_ = build_(wide);
  layout()->addWidget(current_);
}

}  // namespace tiller
