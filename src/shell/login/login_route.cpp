/*
 * Builds the route entry for the login window: the binding registers a new controller before
 * calling its onInit, and the callbacks it hands back hold that controller weakly, so each does
 * nothing once the controller is gone.
 */
#include "shell/login/login_route.h"

#include "core/base/service_registry.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_screen.h"

#include <QPointer>

namespace tiller {

RouteEntry loginRoute() {
  RouteEntry e;
  e.name = QStringLiteral("/login");
  e.page = [] { return new LoginScreenWrapper; };
  e.binding = [] {
    auto controller = std::make_shared<LoginController>();
    registry().put<LoginController>(controller);
    controller->onInit();
    QPointer<LoginController> c = controller.get();
    return RouteLife{[c] {
                       if (c) c->onReady();
                     },
                     [c] {
                       if (c) c->onClose();
                     }};
  };
  return e;
}

}  // namespace tiller
