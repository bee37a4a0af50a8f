#pragma once
// Gives the market pages their screens (the page registry lists them all).

namespace tiller {

void provideMarketPages();

}  // namespace tiller
