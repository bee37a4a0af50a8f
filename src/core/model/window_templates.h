#pragma once
// Window layouts by name, in the order the server keeps them.

#include "core/base/ordered_map.h"
#include "core/model/parameter_window.h"

#include <vector>

namespace tiller {

using WindowTemplates = OrderedMap<QString, std::vector<ParameterWindow>>;

}  // namespace tiller
