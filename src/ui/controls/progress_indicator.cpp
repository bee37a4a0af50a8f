/*
 * Draws a turning arc and builds button faces that swap their label for it. Showing the widget
 * starts its animation and hiding it stops it. Each step stores the phase and asks for a repaint,
 * which goes through a static painter that needs no widget. A button face stacks the label and the
 * spinner and follows an observable flag.
 */
#include "ui/controls/progress_indicator.h"

#include "ui/theme/animation.h"
#include "ui/theme/global_style.h"

#include "ui/controls/layout_helpers.h"

#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tiller {

CircularProgressIndicator::CircularProgressIndicator(int diameter, double strokeWidth, std::optional<QColor> color,
                                                     QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(strokeWidth), color_(color) {
  setMinimumSize(diameter, diameter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  anim_ = makeLoop(this, kPeriodMs, [this](double phase) {
    phase_ = phase;
    update();
  });
}

bool CircularProgressIndicator::isSpinning() const { return anim_->state() == QAbstractAnimation::Running; }

void CircularProgressIndicator::showEvent(QShowEvent*) { anim_->start(); }
void CircularProgressIndicator::hideEvent(QHideEvent*) { anim_->stop(); }

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double side = std::min(width(), height());
  paintArc(p, QPointF((width() - side) / 2, (height() - side) / 2), side, stroke_,
           color_.value_or(GlobalStyle::theme().primary), phase_);
}

void CircularProgressIndicator::paintArc(QPainter& p, QPointF topLeft, double diameter, double strokeWidth,
                                         const QColor& color, double phase) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on its path, so the square is inset by half the stroke on each side.
  // Diameter 36 with stroke 4 gives a 32 pixel square at offset 2, whose stroke just reaches the
  // edge.
  const double d = diameter - strokeWidth;
  const QRectF r(topLeft.x() + strokeWidth / 2, topLeft.y() + strokeWidth / 2, d, d);
  // The arc grows and shrinks while the whole turns, like the toolkit's indicator.
  const double grow = 0.5 - 0.5 * std::cos(phase * 2 * M_PI);
  // The arc spans 30 degrees at phase 0, 270 at phase 0.5 and 30 again at phase 1.
  const double span = 30 + 240 * grow;
  // Over one period the start moves by 720 degrees, two whole turns, so the jump from phase 1 back
  // to 0 does not show.
  const double start = -phase * 720.0 - grow * 120;
  p.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
  // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise.
  p.drawArc(r, int(start * 16), int(-span * 16));
  p.restore();
}

BusyFace busyButtonFace(QWidget* label, Rx<bool>& busy, SubscriptionBag& subs, QColor spinnerColor) {
  BusyFace out;
  out.face = new QWidget;
  auto* stack = new QStackedLayout(out.face);
  out.label = label;
  out.spinner = new CircularProgressIndicator(16, 2, spinnerColor);
  QWidget* spinner = centred(out.spinner);
  stack->addWidget(label);
  stack->addWidget(spinner);
  // The flag's listener may outlive the face, so both pages are held weakly and the stack is
  // touched only while they exist. The page for busy is the centring row, not the bare spinner.
  QPointer<QWidget> shownLabel = label, shownSpinner = spinner;
  const auto follow = [stack, shownLabel, shownSpinner](bool isBusy) {
    if (shownLabel && shownSpinner) stack->setCurrentWidget(isBusy ? shownSpinner.data() : shownLabel.data());
  };
  subs.add(busy.listen([follow](const bool& isBusy) { follow(isBusy); }));
  // Puts the face on the right page from the start, in case the flag is already true.
  follow(busy());
  return out;
}

}  // namespace tiller
