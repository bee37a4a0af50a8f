#pragma once
// A hook: a function held by a lower layer and installed from above it (the
// shell, the screens, the program's start), or a lower layer's own way of
// doing something that a test may replace (the clock, where frames go).
// Every hook is listed by name in one catalogue, so that the start-up test
// can check that the terminal's own start installs each one: a hook that
// only a test installs would leave its feature working in the tests alone.
//
//   inline static Hook<void()> closeTopDialog{"ShellBridge::closeTopDialog"};
//   inline static Hook<QDateTime()> clock{"PeriodSetting::clock", [] { return QDateTime::currentDateTime(); }};
//
// Assigning a function replaces what the hook holds; assigning nothing
// (nullptr, an empty function) puts its default back, which for a hook
// without one means not installed.

#include <functional>
#include <utility>
#include <vector>

namespace tiller {

class HookBase {
 public:
  HookBase(const HookBase&) = delete;
  HookBase& operator=(const HookBase&) = delete;

  const char* name() const { return name_; }
  virtual bool isInstalled() const = 0;
  // Back to the default; a hook without one is then not installed.
  virtual void reset() = 0;

  // Every hook of the program, in the order they were made.
  static const std::vector<HookBase*>& all();
  static void resetAll();

 protected:
  explicit HookBase(const char* name);
  ~HookBase();

 private:
  const char* name_;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
 public:
  using Function = std::function<R(Args...)>;

  explicit Hook(const char* name, Function fallback = {})
      : HookBase(name), default_(std::move(fallback)), function_(default_) {}

  Hook& operator=(Function f) {
    function_ = f ? std::move(f) : default_;
    return *this;
  }

  explicit operator bool() const { return bool(function_); }
  R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }
  // What it holds now (a test keeps it to put it back).
  const Function& function() const { return function_; }

  bool isInstalled() const override { return bool(function_); }
  void reset() override { function_ = default_; }

 private:
  Function default_;
  Function function_;
};

}  // namespace tiller
