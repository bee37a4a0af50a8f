/*
 * Looks the lot size up in the registry, with 100 shares as fallback.
 */
#include "core/service/parameters_controller.h"

#include "core/base/service_registry.h"

namespace tiller {

int ParametersController::currentLotSize() {
  const auto* p = registry().find<ParametersController>();
  return p ? p->lotSize() : kDefaultLotSize;
}

}  // namespace tiller
