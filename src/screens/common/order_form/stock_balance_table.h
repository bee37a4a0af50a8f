#pragma once
// The share balances of an account, as every order window's Sell form shows
// them in its stock-balance dialog: the columns, and the dialog that follows
// the cached balances live and hands a chosen row to its window.

#include "core/model/account_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tiller {

class StockBalanceTable {
 public:
  static inline const QString kDelisted = QStringLiteral("stock %1 has been \ndelisted from the market");
  using OnSelect = std::function<void(const ArrayStockBalanceModel& row)>;

  // A listed code's button calls onSelect; an unlisted one warns and selects nothing.
  static std::vector<HorizontalTableCellData> dataCell(
      std::shared_ptr<const std::vector<ArrayStockBalanceModel>> rows, OnSelect onSelect);
  // The dialog's content, titled title: the first cached balance record of
  // accountId (no rows without one), redrawn as balances arrive. The close
  // button calls onClose.
  static QWidget* showDialog(const QString& title, const QString& accountId, OnSelect onSelect,
                             std::function<void()> onClose);
};

}  // namespace tiller
