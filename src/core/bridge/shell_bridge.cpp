/*
 * Sends route changes and dialog closes to their hooks, each recorded instead when its own hook is
 * empty.
 */
#include "core/bridge/shell_bridge.h"

#include "core/base/global_variables.h"

namespace tiller {

bool MainWindowState::isDesktopLayout() {
  if (auto* main = registry().find<MainWindowState>()) return main->desktopLayout();
  return GlobalVariables::isDesktopLayout();
}

void ShellBridge::goTo(const QString& route) {
  if (replaceRoute)
    replaceRoute(route);
  else
    recordedRoutes << route;
}

void ShellBridge::closeDialog() {
  if (closeTopDialog)
    closeTopDialog();
  else
    ++recordedDialogCloses;
}

// Drops the hooks along with the records, so calls are recorded afresh until hooks are installed
// again.
void ShellBridge::reset() {
  replaceRoute = nullptr;
  closeTopDialog = nullptr;
  recordedRoutes.clear();
  recordedDialogCloses = 0;
}

}  // namespace tiller
