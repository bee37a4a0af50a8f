#include "shell/frame/widgets/layers.h"

#include <QChildEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tiller {

LayerStack::LayerStack(QWidget* parent) : QWidget(parent) {}

QWidget* LayerStack::addLayer(QWidget* layer) {
  layer->setParent(this);
  layer->setGeometry(rect());
  layer->raise();
  if (!layer->isHidden() || !layer->testAttribute(Qt::WA_WState_ExplicitShowHide)) layer->show();
  return layer;
}

void LayerStack::resizeEvent(QResizeEvent*) {
  for (QObject* o : children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) w->setGeometry(rect());
}

void LayerStack::childEvent(QChildEvent* e) {
  if (e->type() == QEvent::ChildAdded)
    if (auto* w = qobject_cast<QWidget*>(e->child()); w && !w->isWindow()) w->setGeometry(rect());
  QWidget::childEvent(e);
}

BlurCover::BlurCover(QWidget* source, double sigma, ColorFn tint, QWidget* parent)
    : QWidget(parent), source_(source), sigma_(sigma), tint_(std::move(tint)) {
  setFocusPolicy(Qt::StrongFocus);
}

QImage BlurCover::blurred(const QImage& image, double sigma) {
  if (image.isNull() || sigma <= 0) return image;
  // Worked in device pixels; the ratio goes back on at the end.
  QImage source = image;
  const qreal ratio = image.devicePixelRatio();
  source.setDevicePixelRatio(1);
  const double deviceSigma = sigma * ratio;
  // A wide blur keeps no detail finer than its sigma: blurred on a copy
  // shrunk by up to a quarter (at least two of its pixels per sigma) and
  // scaled back smoothly, it looks the same for a small part of the cost
  // (the window's cover is blurred before its first frame).
  const int shrink = std::clamp(int(deviceSigma / 2), 1, 4);
  const QSize full = source.size();
  if (shrink > 1)
    source = source.scaled(std::max(1, full.width() / shrink), std::max(1, full.height() / shrink),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double scale = double(source.width()) / full.width();
  QGraphicsScene scene;
  QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(source));
  auto* blur = new QGraphicsBlurEffect;
  // The effect's radius spans about two and a half sigmas.
  blur->setBlurRadius(2.5 * deviceSigma * scale);
  blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(blur);
  QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  {
    QPainter p(&out);
    const QRectF all(QPointF(0, 0), QSizeF(source.size()));
    scene.render(&p, all, all);
  }
  if (out.size() != full) {
    // Scaled back by the painter's own (vectorised) smooth transform.
    QImage whole(full, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter p(&whole);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(full)), out);
    p.end();
    out = whole;
  }
  out.setDevicePixelRatio(ratio);
  return out;
}

void BlurCover::refresh() {
  takePicture();
  update();
}

void BlurCover::takePicture() {
  due_ = false;
  if (!source_ || source_->size().isEmpty())
    backdrop_ = QImage();
  else
    backdrop_ = blurred(source_->grab().toImage(), sigma_);
}

const QImage& BlurCover::backdrop() const {
  if (due_) const_cast<BlurCover*>(this)->takePicture();
  return backdrop_;
}

void BlurCover::paintEvent(QPaintEvent*) {
  if (due_) takePicture();
  QPainter p(this);
  if (!backdrop_.isNull()) p.drawImage(rect(), backdrop_);
  if (tint_) p.fillRect(rect(), tint_());
}

void BlurCover::resizeEvent(QResizeEvent*) {
  if (isVisible()) due_ = true;
}

void BlurCover::showEvent(QShowEvent*) {
  due_ = true;
  update();
  // The cover takes the keys while it stands; the field under it gets them back.
  QWidget* before = window()->focusWidget();
  if (before && before != this && !isAncestorOf(before)) handBack_ = before;
  setFocus(Qt::OtherFocusReason);
}

void BlurCover::hideEvent(QHideEvent*) {
  QWidget* now = window()->focusWidget();
  const bool ours = now == this || isAncestorOf(now);
  if (ours && handBack_ && handBack_->isVisible() && handBack_->isEnabled()) handBack_->setFocus(Qt::OtherFocusReason);
  handBack_ = nullptr;
}

void BlurCover::mousePressEvent(QMouseEvent* e) { e->accept(); }
void BlurCover::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void BlurCover::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void BlurCover::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void BlurCover::wheelEvent(QWheelEvent* e) { e->accept(); }
void BlurCover::keyPressEvent(QKeyEvent* e) { e->accept(); }

}  // namespace tiller
