#pragma once
// What the filters of the advanced list windows share: the field sizes and
// the stock search, where a picked stock or a typed code with Enter filters.

#include <QString>

#include <functional>

namespace tiller {

class FocusNode;
class StockSearchWidget;
class TextController;

namespace list_filter {

inline constexpr int kSearchWidth = 190;
inline constexpr int kFieldHeight = 32;

// Named "stockSearch", kFieldHeight high; onStock gets the code.
StockSearchWidget* stockSearch(TextController* text, FocusNode* focus, std::function<void(const QString&)> onStock);

}  // namespace list_filter
}  // namespace tiller
