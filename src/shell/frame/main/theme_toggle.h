#pragma once
// The theme switch of the status bar and the user menu: flips between the
// dark and the light theme and stores the choice.

#include "core/base/rx.h"

#include <functional>

namespace tiller::ThemeToggle {

bool isDark();
// Through the main window's controller while "/main" stands, so that its
// flag follows; otherwise the theme and the stored preference directly.
void toggle();
// Runs fn after every change of theme.
Subscription listen(std::function<void()> fn);

}  // namespace tiller::ThemeToggle
