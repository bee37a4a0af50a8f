#pragma once
// The view of the "Historical GTC Order List" window: the PIN gate with the
// terms step, a 105-pixel title and the account selector, the filters (stock
// search, board chip; command and status drop-downs and the row count) over
// the GTC table, whose Open rows open "Cancel Order Confirmation".

#include "screens/advanced/advanced_list/advanced_list_screen.h"
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"
#include "screens/advanced/historical_gtc/table_historical_gtc.h"

namespace tiller {

class ElidedLabel;

class HistoricalGtcMain : public AdvancedListScreen<CtrlHistoricalGtc, TableHistoricalGTCOrderList2> {
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 105; }
  static constexpr int kCommandWidth = 100;

  explicit HistoricalGtcMain(QString tag, QWidget* parent = nullptr);

  DropdownSelector* commandFilter() const { return command_; }
  ElidedLabel* totalLabel() const { return total_; }

 protected:
  QWidget* body() override;
  void installDialogs() override;
  // The chip Ctrl+B opens.
  QWidget* boardChip(CtrlHistoricalGtc* c, SubscriptionBag& subs) override;

 private:
  DropdownSelector* command_ = nullptr;
  ElidedLabel* total_ = nullptr;
  SubscriptionBag own_;
};

}  // namespace tiller
