#pragma once
// Puts back the shared state of the terminal between tests: the registry,
// the store in memory, the globals, the shell's records, snack bars and log.

#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/store/wlog.h"

namespace tiller::test {

inline void resetTerminalState() {
  registry().reset();
  LocalStorage::reset();
  GlobalVariables::reset();
  ShellBridge::reset();
  NotificationPopup::clearRecorded();
  WLog::reset();
}

}  // namespace tiller::test
