#pragma once
// Waits for the one reply of a request sent over the message server. Packages
// carry no request id, so whatever reply arrives while a request is pending
// completes it. One request at a time; the result is a callback on the event
// loop, never inside send() or setSuccess().

#include "core/base/result.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace tiller {

namespace detail {

// The untyped part: pending flag, generation, time-out timer, queued calls.
class SocketRequestCore {
 public:
  SocketRequestCore();
  ~SocketRequestCore();
  SocketRequestCore(const SocketRequestCore&) = delete;
  SocketRequestCore& operator=(const SocketRequestCore&) = delete;

  bool isPending() const { return pending_; }
  // Marks a new request pending and arms the time-out; returns its generation.
  quint64 begin(std::function<void()> onTimeout);
  bool isCurrent(quint64 generation) const { return pending_ && generation == generation_; }
  // Idle again: the timer stops and a late time-out does nothing.
  void end();
  // Runs fn later on the event loop, unless this object is gone by then.
  void post(std::function<void()> fn);

 private:
  struct Timer;
  std::unique_ptr<Timer> timer_;
  bool pending_ = false;
  quint64 generation_ = 0;
};

}  // namespace detail

template <class T>
class AppSocketRequest {
 public:
  using Callback = std::function<void(const Result<T>&)>;

  inline static const QString kInProgress = QStringLiteral("Request already in progress");
  inline static const QString kTimeOut = QStringLiteral("Request time out");
  inline static const QString kEmpty = QStringLiteral("Stock data from server empty");

  // Runs sendAction and arms the time-out (GlobalVariables::requestTimeOut).
  // While another request is pending: Failed "Request already in progress",
  // nothing sent. A sendAction that throws (a field that is not a number)
  // fails at once with the exception's text instead of waiting for the time-out.
  void send(const std::function<void()>& sendAction, Callback onResult) {
    if (core_.isPending()) {
      core_.post([cb = std::move(onResult)] { cb(Failed{kInProgress}); });
      return;
    }
    callback_ = std::move(onResult);
    const quint64 generation = core_.begin([this] { finish(Failed{kTimeOut}); });
    try {
      sendAction();
    } catch (const std::exception& e) {
      if (core_.isCurrent(generation)) finish(Failed{QString::fromUtf8(e.what())});
    }
  }
  // Completes the pending request; does nothing when none is pending.
  void setSuccess(T value) {
    if (core_.isPending()) finish(Success<T>{std::move(value)});
  }
  // Fails the pending request with "Stock data from server empty".
  void setFailed() {
    if (core_.isPending()) finish(Failed{kEmpty});
  }
  bool isPending() const { return core_.isPending(); }

 private:
  void finish(Result<T> result) {
    Callback cb = std::move(callback_);
    callback_ = nullptr;
    core_.end();
    if (cb) core_.post([cb = std::move(cb), r = std::move(result)] { cb(r); });
  }

  Callback callback_;
  detail::SocketRequestCore core_;
};

}  // namespace tiller
