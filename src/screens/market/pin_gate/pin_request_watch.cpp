#include "screens/market/pin_gate/pin_request_watch.h"

#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"

#include <QTimer>

namespace tiller {

PinRequestWatch::PinRequestWatch(std::shared_ptr<AuthService> auth) : auth_(auth), timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { onTimeout(); });
  // The reply, or anything else that ends the loading state, ends the wait.
  if (auth)
    stateSub_ = auth->pinState.listen([this](const StateUtils& s) {
      if (!s.isLoading) stop();
    });
}

PinRequestWatch::~PinRequestWatch() = default;

PinRequestWatch* PinRequestWatch::find() {
  auto auth = registry().findShared<AuthService>();
  if (!auth) return nullptr;
  auto* watch = registry().find<PinRequestWatch>();
  // A new sign-in service (a new run of the user services) gets a new watch.
  if (!watch || watch->auth_.lock() != auth) watch = &registry().put(std::make_shared<PinRequestWatch>(auth));
  return watch;
}

void PinRequestWatch::start() {
  auto auth = auth_.lock();
  if (!auth) return;
  auth->pinState.update([](StateUtils& s) { s.setLoading(); });
  timer_->start(GlobalVariables::requestTimeOut);
}

bool PinRequestWatch::isWaiting() const { return timer_->isActive(); }

void PinRequestWatch::stop() { timer_->stop(); }

void PinRequestWatch::onTimeout() {
  auto auth = auth_.lock();
  if (!auth || !auth->pinState().isLoading) return;
  auth->pinState.update([](StateUtils& s) { s.setError(kNoResponse); });
  NotificationPopup::snackbarFailed(kNoResponse, kTitle);
}

}  // namespace tiller
