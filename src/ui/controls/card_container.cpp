/*
 * Draws a rounded card around one child and turns left clicks on it into tap and double-tap
 * actions. Background changes, from setColor or a theme switch, all go through animateTo, which
 * fades shown_ towards targetColor; painting reads shown_, while border and highlight are resolved
 * at each paint. A press sets pressed_, and the release decides whether a tap runs at once or
 * waits in tapDelay_ for a second click.
 */
#include "ui/controls/card_container.h"

#include "ui/theme/global_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tiller {

CardContainer::CardContainer(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), child_(child), o_(std::move(options)) {
  setAttribute(Qt::WA_Hover);
  auto* layout = new QVBoxLayout(this);
  const QMargins pad = o_.padding.value_or(QMargins());
  // Keeps the child off the painted border, rounded up to whole pixels: a width of 1.5 gives 2. It
  // is taken once here, so a later border of another width does not move the child.
  const int inset = int(std::ceil(border().none ? 0 : border().width));
  layout->setContentsMargins(o_.margin + pad + QMargins(inset, inset, inset, inset));
  layout->setSpacing(0);
  if (child_) {
    if (o_.alignment)
      layout->addWidget(child_, 0, *o_.alignment);
    else
      layout->addWidget(child_);
  }
  // The requested size is the card's own, with the margin added outside it: width 100 with side
  // margins of 8 makes the widget 116 wide.
  if (o_.width) setFixedWidth(int(std::lround(*o_.width)) + o_.margin.left() + o_.margin.right());
  if (o_.height) setFixedHeight(int(std::lround(*o_.height)) + o_.margin.top() + o_.margin.bottom());
  if (o_.onTap || o_.onDoubleTap) setCursor(Qt::PointingHandCursor);

  shown_ = targetColor();
  colorAnim_ = new QVariantAnimation(this);
  colorAnim_->setDuration(200);
  connect(colorAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shown_ = v.value<QColor>();
    update();
  });
  tapDelay_ = new QTimer(this);
  tapDelay_->setSingleShot(true);
  connect(tapDelay_, &QTimer::timeout, this, [this] {
    if (o_.onTap) o_.onTap();
  });
  themeSub_ = AppTheme::onChanged([this] { animateTo(targetColor()); });
}

CardContainer::~CardContainer() = default;

void CardContainer::setColor(std::optional<QColor> color) {
  o_.color = color;
  animateTo(targetColor());
}

QColor CardContainer::targetColor() const {
  // A fixed colour wins over the role, so setColor with no value hands the card back to its role.
  if (o_.colorRole && !o_.color) return o_.colorRole();
  return o_.color.value_or(GlobalStyle::themeColors().card);
}

QColor CardContainer::highlightColor() const {
  return o_.highlightColor.value_or(withOpacity(GlobalStyle::theme().primary, 5));
}

Border CardContainer::border() const {
  if (o_.borderRole && !o_.border) return o_.borderRole();
  if (o_.border) return *o_.border;
  return Border{GlobalStyle::theme().divider, 1.0, false};
}

void CardContainer::animateTo(const QColor& target) {
  // While a fade runs, shown_ may match the target only in passing, so the fade must still be
  // restarted or it would run on to its old end.
  if (target == shown_ && colorAnim_->state() != QAbstractAnimation::Running) return;
  colorAnim_->stop();
  colorAnim_->setStartValue(shown_);
  colorAnim_->setEndValue(target);
  colorAnim_->start();
}

QRectF CardContainer::cardRect() const { return QRectF(rect().marginsRemoved(o_.margin)); }

void CardContainer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = cardRect();
  QPainterPath shape;
  shape.addRoundedRect(r, o_.radius, o_.radius);
  p.fillPath(shape, shown_);
  const bool tappable = bool(o_.onTap) || bool(o_.onDoubleTap);
  if (tappable && (underMouse() || pressed_)) p.fillPath(shape, highlightColor());
  // A second coat while pressed: two layers of 5 % tint cover about 10 %.
  if (tappable && pressed_) p.fillPath(shape, highlightColor());
  const Border b = border();
  if (!b.none && b.width > 0) {
    // A pen is centred on its path, so half the width is taken off to keep the stroke inside the
    // card: width 2 and radius 4 draw at radius 3.
    const double half = b.width / 2;
    p.setPen(QPen(b.color, b.width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(half, half, -half, -half), std::max(0.0, o_.radius - half),
                      std::max(0.0, o_.radius - half));
  }
}

void CardContainer::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && (o_.onTap || o_.onDoubleTap)) {
    pressed_ = true;
    update();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void CardContainer::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return QWidget::mouseReleaseEvent(e);
  pressed_ = false;
  update();
  // Letting go outside the card, or over its margin, cancels the tap.
  if (!cardRect().contains(e->position())) return;
  if (!o_.onTap) return;
  // With a double-tap action a single tap waits to see whether a second one follows.
  if (o_.onDoubleTap)
    tapDelay_->start(QApplication::doubleClickInterval());
  else
    o_.onTap();
}

void CardContainer::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && o_.onDoubleTap) {
    // The first click's release has already started the delay; without this stop its single tap
    // would run as well.
    tapDelay_->stop();
    pressed_ = true;  // the release of the second click clears it
    o_.onDoubleTap();
    // The second release must not count as a tap.
    pressed_ = false;
    return;
  }
  // The base handler passes the event on to mousePressEvent, so on a card with only a tap action
  // each of two quick clicks counts.
  QWidget::mouseDoubleClickEvent(e);
}

}  // namespace tiller
