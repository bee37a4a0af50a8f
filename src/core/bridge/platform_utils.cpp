/*
 * Falls back to the recording implementation when factory is unset or returns null.
 */
#include "core/bridge/platform_utils.h"

namespace tiller {

std::unique_ptr<PlatformUtils> PlatformUtils::create() {
  if (factory) {
    if (auto p = factory()) return p;
  }
  return std::make_unique<RecordingPlatformUtils>();
}

}  // namespace tiller
