#pragma once
// The outcome of a request helper: a Success holding the value or a Failed
// holding the reason.

#include <QString>

#include <utility>
#include <variant>

namespace tiller {

template <class T>
struct Success {
  T value;
};

struct Failed {
  QString message;
};

template <class T>
class Result {
 public:
  Result(Success<T> s) : v_(std::move(s)) {}
  Result(Failed f) : v_(std::move(f)) {}

  bool isSuccess() const { return v_.index() == 0; }
  // The value of a Success, or nullptr.
  const T* value() const { return isSuccess() ? &std::get<0>(v_).value : nullptr; }
  // The reason of a Failed, or an empty text.
  QString message() const { return isSuccess() ? QString() : std::get<1>(v_).message; }

  // Calls onSuccess(value) or onFailure(message): the failure handler comes first.
  template <class OnFailure, class OnSuccess>
  void fold(OnFailure&& onFailure, OnSuccess&& onSuccess) const {
    if (isSuccess())
      std::forward<OnSuccess>(onSuccess)(std::get<0>(v_).value);
    else
      std::forward<OnFailure>(onFailure)(std::get<1>(v_).message);
  }

 private:
  std::variant<Success<T>, Failed> v_;
};

}  // namespace tiller
