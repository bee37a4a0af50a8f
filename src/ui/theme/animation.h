#pragma once
// Small animation helpers shared by the controls.

#include <QEasingCurve>
#include <QVariantAnimation>

#include <functional>

namespace tiller {

// A phase from 0 to 1 that repeats for ever, owned by owner; not started.
inline QVariantAnimation* makeLoop(QObject* owner, int periodMs, std::function<void(double)> onPhase) {
  auto* a = new QVariantAnimation(owner);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setDuration(periodMs);
  a->setLoopCount(-1);
  QObject::connect(a, &QVariantAnimation::valueChanged, owner,
                   [fn = std::move(onPhase)](const QVariant& v) { fn(v.toDouble()); });
  return a;
}

// The toolkit's ease-in-out: cubic (0.42, 0) (0.58, 1).
inline QEasingCurve easeInOut() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

}  // namespace tiller
