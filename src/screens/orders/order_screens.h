#pragma once
// Makes the order windows openable by their page names.

namespace tiller {

// "Order", "Order List" and "Trade List". Idempotent.
void provideOrderScreens();

}  // namespace tiller
