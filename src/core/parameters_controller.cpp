/*
 * Gives the registered controller's lot size, or kDefaultLotSize while none is registered.
 */
#include "core/parameters_controller.h"

#include "core/service_registry.h"

namespace tiller {

int ParametersController::currentLotSize() {
  const auto* p = registry().find<ParametersController>();
  return p ? p->lotSize() : kDefaultLotSize;
}

}  // namespace tiller
