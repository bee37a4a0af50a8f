#pragma once
// Makes the account windows openable by their page names.

namespace tiller {

// The windows of the "Account Info" menu group that exist. Idempotent.
void provideAccountScreens();

}  // namespace tiller
