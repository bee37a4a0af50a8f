#pragma once
// Makes the market pages built so far openable in the page registry.
// Called once at start-up by the terminal and the tools; again is harmless.

namespace tiller {

void provideMarketPages();

}  // namespace tiller
