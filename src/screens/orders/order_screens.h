#pragma once
// Makes the order windows openable by their page names.

namespace tiller {

// "Order", "Order List", "Trade List" and "Speed Order". Idempotent.
void provideOrderScreens();

}  // namespace tiller
