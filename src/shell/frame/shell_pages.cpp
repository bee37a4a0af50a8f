/*
 * Registers the status bar's controller and screen as a pair, so its page name is enough to build
 * both.
 */
#include "shell/frame/shell_pages.h"

#include "shell/frame/status_bar/status_bar_controller.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void installShellPages() {
  CusNavRoute::provide(StatusBarController::kPageName, PageFactory::of<StatusBarController, StatusBarScreen>());
}

}  // namespace tiller
