#pragma once
// The one wait of the PIN validation in flight, shared by every gate (they
// share the request state): typing a PIN puts AuthService's PIN request
// state to loading and (re)starts one 15-second timer; the reply takes the
// state out of loading and stops it. Should it fire while the state is still
// loading, the state becomes the error "Can't get response from server" and
// a failure snack bar "PIN Request Timeout" says so. A PIN typed again
// restarts the wait, so a late time-out never reports on a newer request.

#include "core/base/rx.h"

#include <QString>

#include <memory>

class QTimer;

namespace tiller {

class AuthService;

class PinRequestWatch {
 public:
  inline static const QString kNoResponse = QStringLiteral("Can't get response from server");
  inline static const QString kTitle = QStringLiteral("PIN Request Timeout");

  explicit PinRequestWatch(std::shared_ptr<AuthService> auth);
  ~PinRequestWatch();
  PinRequestWatch(const PinRequestWatch&) = delete;
  PinRequestWatch& operator=(const PinRequestWatch&) = delete;

  // The watch of the registered AuthService (made on first use); nullptr
  // while none is registered.
  static PinRequestWatch* find();

  // Just before a validation is sent: loading, and the wait starts anew.
  void start();
  bool isWaiting() const;

 private:
  void onTimeout();
  void stop();

  std::weak_ptr<AuthService> auth_;
  std::unique_ptr<QTimer> timer_;
  Subscription stateSub_;
};

}  // namespace tiller
