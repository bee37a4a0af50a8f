/*
 * Tracks one pending request by a flag and a generation number: begin() arms the timer, end()
 * retires the request, and post() queues callbacks on the event loop.
 */
#include "core/base/app_socket_request.h"

#include "core/base/global_variables.h"

#include <QTimer>

namespace tiller::detail {

struct SocketRequestCore::Timer {
  QTimer timer;
};

SocketRequestCore::SocketRequestCore() : timer_(std::make_unique<Timer>()) { timer_->timer.setSingleShot(true); }

SocketRequestCore::~SocketRequestCore() = default;

quint64 SocketRequestCore::begin(std::function<void()> onTimeout) {
  pending_ = true;
  const quint64 generation = ++generation_;
  QTimer& t = timer_->timer;
  // Without this, handlers of earlier requests would pile up on the reused timer.
  t.disconnect();
  QObject::connect(&t, &QTimer::timeout, &t, [this, generation, onTimeout = std::move(onTimeout)] {
    if (isCurrent(generation)) onTimeout();
  });
  t.start(GlobalVariables::requestTimeOut);
  return generation;
}

void SocketRequestCore::end() {
  pending_ = false;
  ++generation_;
  timer_->timer.stop();
}

void SocketRequestCore::post(std::function<void()> fn) {
  // The timer is the context object, so destroying it discards calls still queued.
  QMetaObject::invokeMethod(&timer_->timer, std::move(fn), Qt::QueuedConnection);
}

}  // namespace tiller::detail
