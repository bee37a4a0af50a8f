#pragma once
// The route "/login": the login window with a new LoginController.

#include "shell/routes/app_routes.h"

namespace tiller {

RouteEntry loginRoute();

}  // namespace tiller
