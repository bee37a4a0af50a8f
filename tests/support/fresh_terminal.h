#pragma once
// Puts back the shared state of the terminal between tests: the registry,
// the store in memory, the globals, the shell's records, snack bars and log.

#include "core/global_variables.h"
#include "core/local_storage.h"
#include "core/notification.h"
#include "core/service_registry.h"
#include "core/shell_bridge.h"
#include "core/wlog.h"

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
