#pragma once
// The load state of a window or a request: idle or success, loading, error.

#include "core/base/rx.h"

#include <QString>

#include <memory>

namespace tiller {

// A plain state; when it sits in an Rx, its owner calls refresh() after each change.
struct StateUtils {
  bool isLoading = false;
  bool isError = false;
  QString message;

  void setLoading() {
    isLoading = true;
    isError = false;
    message.clear();
  }
  void setSuccess() {
    isLoading = false;
    isError = false;
    message.clear();
  }
  void setError(const QString& m) {
    isLoading = false;
    isError = true;
    message = m;
  }
};

// The same state as three observables, with a time-out: a request still
// loading GlobalVariables::requestTimeOut after its setLoading() turns into
// the error "Can't get response from server", logged and shown as a snack bar.
class RxStateUtils {
 public:
  inline static const QString kNoResponse = QStringLiteral("Can't get response from server");

  RxStateUtils();
  ~RxStateUtils();
  RxStateUtils(const RxStateUtils&) = delete;
  RxStateUtils& operator=(const RxStateUtils&) = delete;

  Rx<bool> isLoading{false};
  Rx<bool> isError{false};
  Rx<QString> message;

  // Each call re-arms the check: an older check never fails a newer request.
  void setLoading();
  void setSuccess();
  void setError(const QString& m);
  // Stops the check; later calls change nothing.
  void dispose();

 private:
  void onTimeout();
  struct Timer;
  std::unique_ptr<Timer> timer_;
  bool disposed_ = false;
};

}  // namespace tiller
