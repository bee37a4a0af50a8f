#pragma once
// Makes the break-order and trailing-order windows openable by their page
// names. They have no menu entry: a saved layout opens them.

namespace tiller {

// Idempotent.
void provideAdvancedScreens();

}  // namespace tiller
