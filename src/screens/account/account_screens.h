#pragma once
// Makes the account windows openable by their page names.

namespace tiller {

// The account windows built so far. Idempotent.
void provideAccountScreens();

}  // namespace tiller
