#pragma once
// The grid of the "Stock Favorite" window: one row per stock of the group on
// show, its live regular-board quote in "Last", "Change", "Open", "High" and
// "Low", a remove button before the code. Each row carries the position of
// its stock in the group, so the user's sort never loses a row's stock.

#include "core/model/market_models.h"
#include "ui/tables/grid_builder_lite.h"
#include "ui/theme/global_style.h"

#include <functional>

namespace tiller {

class StockFavoriteGridTable : public GridBuilderLite<QuoteModel> {
 public:
  // Natural widths, which the grid scales to its width; in a window one grid
  // cell wide (with the narrower paddings of gridStyle()) every column is
  // still above its smallest width, so nothing scrolls or is cut.
  static constexpr double kActionWidth = 24, kCodeWidth = 64, kLastWidth = 62, kChangeWidth = 104, kPriceWidth = 58;
  static GridStyle gridStyle();

  // removeStock(dataIndex) is what the remove button of a row calls.
  explicit StockFavoriteGridTable(std::function<void(int dataIndex)> removeStock);

  // Whether a code is in the stock list; a delisted one is drawn on the fall colour.
  static bool isListed(const QString& code);
  static QString delistedText(const QString& code);

 protected:
  std::vector<RawGridData> createDataGrid() override;

 private:
  std::function<void(int)> removeStock_;
};

}  // namespace tiller
