#include "shell/frame/main/main_route.h"

#include <QLabel>

namespace tiller {

RouteEntry mainRoute() {
  RouteEntry e;
  e.name = QStringLiteral("/main");
  // The main window is wired once its controller exists.
  e.page = [] { return new QLabel(QStringLiteral("main")); };
  e.binding = [] { return RouteLife{}; };
  return e;
}

}  // namespace tiller
