/*
 * Describes the route "/main": its binding binds a MainController and returns two callbacks, one
 * calling onReady() if a controller is found and one unbinding it, while its page function makes
 * the MainScreenWrapper.
 */
#include "shell/frame/main/main_route.h"

#include "shell/frame/main/main_screen.h"
#include "shell/main/main_controller.h"

namespace tiller {

RouteEntry mainRoute() {
  RouteEntry e;
  e.name = QStringLiteral("/main");
  e.page = [] { return new MainScreenWrapper; };
  e.binding = [] {
    MainController::bind();
    return RouteLife{[] {
                       if (auto* main = MainController::find()) main->onReady();
                     },
                     [] { MainController::unbind(); }};
  };
  return e;
}

}  // namespace tiller
