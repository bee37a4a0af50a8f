#include "core/bridge/shell_bridge.h"

namespace tiller {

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

void ShellBridge::reset() {
  replaceRoute = nullptr;
  closeTopDialog = nullptr;
  recordedRoutes.clear();
  recordedDialogCloses = 0;
}

}  // namespace tiller
