#pragma once
// Makes the break-order and trailing-order windows openable by their page
// names (they have no menu entry: a saved layout opens them), and the
// "Historical GTC Order List" of the "Advanced Order" menu.

namespace tiller {

// Idempotent.
void provideAdvancedScreens();

}  // namespace tiller
