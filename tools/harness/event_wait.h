#pragma once
// Runs the event loop until a condition holds or the time runs out.
// Header-only, for the tests and the tools alike.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace tiller::harness {

// True when the condition held before timeoutMs passed.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// Processes events for the given time. A busy machine may not run this
// thread until the time is up: what came due meanwhile still runs.
inline void spin(int ms) {
  QDeadlineTimer deadline(ms);
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  } while (!deadline.hasExpired());
  QCoreApplication::processEvents();
}

}  // namespace tiller::harness
