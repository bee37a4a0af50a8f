#pragma once
// The two tables of the "Portfolio" window as columns of the horizontal
// table: the positions with their check boxes, code menu and totals, and
// the receivables and payables of the three settlement days. Every figure
// is shown as the server sent it; volumes in lots.

#include "core/model/account_records.h"
#include "ui/tables/horizontal_table_data.h"

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class TableStockPortfolio {
 public:
  using RowAction = std::function<void(const ArrayPortfolio& row)>;

  // One row per position of portfolio and a "Total" footer. checks holds
  // each row's box (false past its end); a click on a box calls onCheck
  // with the row's index. The code cell of a listed stock opens the Buy /
  // Sell menu.
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const PortfolioModel> portfolio,
                                                       std::shared_ptr<const std::vector<bool>> checks,
                                                       std::function<void(int index)> onCheck, RowAction onBuy,
                                                       RowAction onSell);
};

class ArApTable {
 public:
  static constexpr int kRows = 4;  // "Receivable", "Payable", "Blocked Cash", "Nett"
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const PortfolioModel> portfolio);
};

}  // namespace tiller
