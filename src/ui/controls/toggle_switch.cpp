/*
 * Draws a switch whose knob position, from 0 to 1, sets both the knob's place and the track's
 * colour. Clicks arrive in nextCheckState(), which goes through setValue() like any caller; that
 * flips the checked state at once and lets the animation move the knob after it.
 */
#include "ui/controls/toggle_switch.h"

#include "ui/theme/global_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tiller {

ToggleSwitch::ToggleSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), onChanged_(std::move(onChanged)), slide_(new QVariantAnimation(this)) {
  setCheckable(true);
  setChecked(value);
  // Set directly, so a switch that starts on does not slide into place.
  knob_ = value ? 1 : 0;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setFixedSize(sizeHint());
  slide_->setDuration(120);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    knob_ = v.toDouble();
    update();
  });
}

void ToggleSwitch::setValue(bool on) {
  if (on == isChecked()) return;
  setChecked(on);
  slide_->stop();
  // Starts from where the knob is now, so a change in mid-slide turns back without a jump.
  slide_->setStartValue(knob_);
  slide_->setEndValue(on ? 1.0 : 0.0);
  slide_->start();
}

// A click asks the handler; the shown state follows the value it settles on.
void ToggleSwitch::nextCheckState() {
  const bool wanted = !isChecked();
  // Set before the handler runs, so a handler that refuses can call setValue() with the old value
  // and the knob slides back.
  setValue(wanted);
  if (onChanged_) onChanged_(wanted);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Theme& t = GlobalStyle::theme();
  const ThemeColors c = GlobalStyle::themeColors();
  const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
  const QColor off = withOpacity(c.textPrimary, 25);
  p.setPen(Qt::NoPen);
  p.setBrush(lerpColor(off, t.primary, knob_));
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  const double d = height() - 2;
  // At 38 by 22 the knob is 20 wide and x runs from 1 to 17.
  const double x = 1 + knob_ * (width() - 2 - d);
  p.setBrush(QColor(Qt::white));
  p.setPen(QPen(withOpacity(Qt::black, 15), 0.5));
  p.drawEllipse(QRectF(x, 1, d, d));
  if (hasFocus()) {
    p.setPen(QPen(withOpacity(t.primary, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
  }
}

}  // namespace tiller
