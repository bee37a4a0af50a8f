#pragma once
// The table of the running-trade window: one row per trade of the store's
// list, newest first, in five columns (Time frozen at the left, Code, Last,
// Change, Vol). It repaints at most ten times a second and copies the list
// (at most 39 trades) just before it repaints, not on every change: a burst
// of trades costs a few copies and repaints, nothing per trade.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class HandleStreamDataController;
class HorizontalTableWidget;

class RunningTradeTable : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRepaintIntervalMs = 100;

  // Follows store's running-trade list while it lives (nothing without a store).
  explicit RunningTradeTable(HandleStreamDataController* store, QWidget* parent = nullptr);
  ~RunningTradeTable() override;

  // The columns over the trade of a row (rows 0 .. count - 1 only).
  static std::vector<HorizontalTableCellData> dataCell(std::function<const RunningTradesModel&(int row)> trade);

  HorizontalTableWidget* table() const { return table_; }
  // The trades shown, newest first (as of the store's latest change).
  const std::vector<RunningTradesModel>& trades() const;
  // How many times the list was copied.
  int copies() const { return copies_; }

 private:
  void showTrades();

  HandleStreamDataController* store_;
  std::vector<RunningTradesModel> trades_;
  bool stale_ = false;
  int copies_ = 0;
  HorizontalTableWidget* table_;
  Subscription listSub_;
};

}  // namespace tiller
