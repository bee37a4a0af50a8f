#include "ui/dialogs/barrier_dialog.h"

#include "ui/window/translucent_windows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tiller {

BarrierDialog::BarrierDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Unblended, the barrier dims a picture of its window instead.
  ownBackdrop_ = !translucent_windows::available();
  setAttribute(Qt::WA_TranslucentBackground, !ownBackdrop_);
  setWindowModality(Qt::ApplicationModal);
  if (parent) parent->window()->installEventFilter(this);
  box_ = new QWidget(this);
}

void BarrierDialog::setBox(QWidget* box) {
  if (box == box_) return;
  delete box_;
  box_ = box;
  box_->setParent(this);
  if (isVisible()) resizeEvent(nullptr);
}

void BarrierDialog::coverParent() {
  QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
  QRect area;
  if (over)
    area = over->geometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->geometry();
  if (area.isValid()) setGeometry(area);
  if (ownBackdrop_) {
    backdrop_ = over && over->isVisible() ? over->grab() : QPixmap();
    update();
  }
}

void BarrierDialog::showEvent(QShowEvent* e) {
  coverParent();
  QDialog::showEvent(e);
}

void BarrierDialog::resizeEvent(QResizeEvent*) {
  box_->adjustSize();
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool BarrierDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == (parentWidget() ? parentWidget()->window() : nullptr) &&
      (e->type() == QEvent::Move || e->type() == QEvent::Resize))
    coverParent();
  return QDialog::eventFilter(o, e);
}

void BarrierDialog::mousePressEvent(QMouseEvent* e) {
  if (!box_->geometry().contains(e->position().toPoint())) {
    if (barrierDismissible_) done(QDialog::Rejected);
    return;
  }
  QDialog::mousePressEvent(e);
}

void BarrierDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (ownBackdrop_) {
    p.fillRect(rect(), Qt::black);
    if (!backdrop_.isNull()) p.drawPixmap(rect(), backdrop_);
  }
  p.fillRect(rect(), barrierColor());
}

}  // namespace tiller
