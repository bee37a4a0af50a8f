#pragma once
// The text tables behind MarketUniverse (see market_universe_data.cpp).

namespace tiller::exchange::data {
extern const char* const kSectors;
extern const char* const kStocks;
extern const char* const kIndices;
extern const char* const kBrokers;
}  // namespace tiller::exchange::data
