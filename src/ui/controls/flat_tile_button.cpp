#include "ui/controls/flat_tile_button.h"

#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tiller {

FlatTileButton::FlatTileButton(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent)
    : QAbstractButton(parent), child_(child), onTap_(std::move(onTap)), o_(std::move(options)) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(o_.focusable ? Qt::StrongFocus : Qt::NoFocus);
  setFixedHeight(o_.height);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(10, 0, 8, 0);
  l->setSpacing(4);
  // A press on a plain part of the child comes on to the tile; a control
  // inside it (an entry's "Set Default") takes its own.
  if (child_) l->addWidget(child_, 1, o_.alignment);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
}

QColor FlatTileButton::hoverColor() const {
  return o_.hoverColor.value_or(withOpacity(GlobalStyle::theme().primary, 80));
}

QSize FlatTileButton::sizeHint() const {
  const QSize s = layout() ? layout()->sizeHint() : QSize();
  return QSize(s.width(), o_.height);
}

void FlatTileButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), o_.radius, o_.radius);
  if (o_.color) p.fillPath(shape, o_.color());
  // No splash and no press highlight: only hover and keyboard focus show.
  if (underMouse() && isEnabled()) p.fillPath(shape, hoverColor());
  if (hasFocus()) p.fillPath(shape, withOpacity(GlobalStyle::theme().primary, 50));
}

void FlatTileButton::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

}  // namespace tiller
