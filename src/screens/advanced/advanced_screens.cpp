#include "screens/advanced/advanced_screens.h"

#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideAdvancedScreens() {
  // The pages join here as their windows are built.
}

}  // namespace tiller
