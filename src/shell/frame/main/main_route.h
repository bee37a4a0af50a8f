#pragma once
// The route "/main": the main window with a new main controller.

#include "shell/routes/app_routes.h"

namespace tiller {

RouteEntry mainRoute();

}  // namespace tiller
