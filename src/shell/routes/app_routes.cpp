/*
 * Builds the route table once and looks routes up by name. The guard on the main route sends a
 * user without a login id to the login route, whose own guard redirects nowhere, so the chain ends
 * there.
 */
#include "shell/routes/app_routes.h"

#include "core/service/auth_service.h"
#include "shell/frame/main/main_route.h"
#include "shell/login/login_route.h"

namespace tiller {

std::optional<QString> AuthMiddleware::redirect(const QString&) const {
  UserService* users = UserService::instance();
  if (!users || !users->authService || !users->authService->currentLogin().loginId) return AppRoutes::kLogin;
  return std::nullopt;
}

std::vector<RouteEntry>& AppRoutes::routes() {
  static std::vector<RouteEntry> r = [] {
    std::vector<RouteEntry> v;
    v.push_back(loginRoute());
    v.back().middlewares = {std::make_shared<GlobalMiddleware>()};
    v.push_back(mainRoute());
    v.back().middlewares = {std::make_shared<AuthMiddleware>()};
    return v;
  }();
  return r;
}

const RouteEntry* AppRoutes::find(const QString& name) {
  // The result points into the static table, so adding or removing entries later could leave it
  // dangling.
  for (const RouteEntry& e : routes())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace tiller
