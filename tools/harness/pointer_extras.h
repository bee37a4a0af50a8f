#pragma once
// More of the pointer as the window system drives it (pointer.h): the wheel
// turned over a window, which Qt gives to the widget under the point and
// whose unused part goes on to that widget's parents as from a real wheel;
// and a double-click with the program's own work between its two clicks (a
// live market's pushes arriving). Header-only.

#include "harness/pointer.h"

#include <QEventLoop>

#include <functional>

// Qt's window-system entry for a wheel (it exports none as plain as the
// mouse's): the two calls a test needs, as its library exports them.
class Q_GUI_EXPORT QWindowSystemInterface {
 public:
  static bool handleWheelEvent(QWindow* window, const QPointF& local, const QPointF& global, QPoint pixelDelta,
                               QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                               Qt::MouseEventSource source);
  static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace tiller::harness {

// The wheel turned at pos of w by angleDelta (120 a notch; x is sideways).
// False when w's window is not on screen.
inline bool wheel(QWidget* w, QPoint pos, QPoint angleDelta) {
  if (!w || !w->window()->isVisible() || !w->window()->windowHandle()) return false;
  PointerDevice::settle();
  QWidget* top = w->window();
  QWindowSystemInterface::handleWheelEvent(top->windowHandle(), QPointF(w->mapTo(top, pos)),
                                           QPointF(w->mapToGlobal(pos)), QPoint(), angleDelta,
                                           QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase,
                                           Qt::MouseEventNotSynthesized);
  QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
  return true;
}

// A double-click at pos of w whose second click comes after meanwhile has
// run (after the first release): what the program does between a user's two
// clicks. False when w's window is not on screen.
inline bool doubleClickWith(QWidget* w, QPoint pos, const std::function<void()>& meanwhile) {
  if (!w) return false;
  PointerDevice::pause();
  PointerDevice::settle();
  const QPointer<QWidget> top = w->window();
  const QPoint global = w->mapToGlobal(pos);
  bool sent = PointerDevice::pressAt(top, global, Qt::LeftButton);
  PointerDevice::settle();
  PointerDevice::releaseAt(top, global, Qt::LeftButton);
  PointerDevice::settle();
  if (meanwhile) meanwhile();
  sent = PointerDevice::pressAt(top, global, Qt::LeftButton) && sent;
  PointerDevice::settle();
  PointerDevice::releaseAt(top, global, Qt::LeftButton);
  return sent;
}

}  // namespace tiller::harness
