/*
 * Moves three observables between loading, success and error, with one single-shot timer watching
 * the load. setLoading() starts the timer, and setSuccess(), setError() and dispose() stop it. If
 * it fires first, onTimeout() sets the error before logging and notifying.
 */
#include "core/base/state_utils.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/store/wlog.h"

#include <QTimer>

namespace tiller {

struct RxStateUtils::Timer {
  QTimer timer;
};

RxStateUtils::RxStateUtils() : timer_(std::make_unique<Timer>()) {
  timer_->timer.setSingleShot(true);
  // The timer is also the connection's context, so the captured this is not called once timer_ is
  // gone.
  QObject::connect(&timer_->timer, &QTimer::timeout, &timer_->timer, [this] { onTimeout(); });
}

RxStateUtils::~RxStateUtils() = default;

void RxStateUtils::setLoading() {
  if (disposed_) return;
  isLoading.set(true);
  isError.set(false);
  message.set({});
  // Restarting drops the previous request's check.
  timer_->timer.start(GlobalVariables::requestTimeOut);
}

void RxStateUtils::setSuccess() {
  if (disposed_) return;
  timer_->timer.stop();
  isLoading.set(false);
  isError.set(false);
  message.set({});
}

void RxStateUtils::setError(const QString& m) {
  if (disposed_) return;
  timer_->timer.stop();
  isLoading.set(false);
  isError.set(true);
  message.set(m);
}

void RxStateUtils::dispose() {
  timer_->timer.stop();
  disposed_ = true;
}

void RxStateUtils::onTimeout() {
  // isLoading is public and can be cleared without stopping the timer, hence this second check.
  if (disposed_ || !isLoading.value()) return;
  setError(kNoResponse);
  WLog::info(kNoResponse, QStringLiteral("SEND-ACTION"));
  NotificationPopup::snackbarFailed(kNoResponse, QStringLiteral("Request Timeout"));
}

}  // namespace tiller
