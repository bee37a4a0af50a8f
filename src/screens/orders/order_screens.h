#pragma once
// Makes the order windows openable by their page names.

namespace tiller {

// "Order". Idempotent.
void provideOrderScreens();

}  // namespace tiller
