#pragma once
// The two top-level routes of the terminal, "/login" and "/main", with the
// binding that creates each route's controller and the guard in front of
// each. Everything else the user sees lives inside "/main".

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tiller {

// Runs before a route is shown; a redirect shows another route instead.
class RouteGuard {
 public:
  virtual ~RouteGuard() = default;
  virtual std::optional<QString> redirect(const QString& route) const = 0;
};

// Lets every route through.
class GlobalMiddleware : public RouteGuard {
 public:
  std::optional<QString> redirect(const QString&) const override { return std::nullopt; }
};

// Keeps "/main" closed while nobody is signed in: the login record of the
// registered UserService has no login id. An empty id passes.
class AuthMiddleware : public RouteGuard {
 public:
  std::optional<QString> redirect(const QString& route) const override;
};

// The hooks of a route's controller after its binding: ready after the
// route's first frame, close when the route is removed (before its
// registrations go).
struct RouteLife {
  std::function<void()> onReady;
  std::function<void()> onClose;
};

struct RouteEntry {
  QString name;
  // The route's screen.
  std::function<QWidget*()> page;
  // Creates and registers the route's controller (and runs its onInit).
  std::function<RouteLife()> binding;
  std::vector<std::shared_ptr<const RouteGuard>> middlewares;
};

class AppRoutes {
 public:
  inline static const QString kLogin = QStringLiteral("/login");
  inline static const QString kMain = QStringLiteral("/main");

  // "/login" then "/main"; built on first use and kept for the run.
  static std::vector<RouteEntry>& routes();
  static const RouteEntry* find(const QString& name);
};

}  // namespace tiller
