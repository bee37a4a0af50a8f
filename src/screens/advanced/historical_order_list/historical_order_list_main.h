#pragma once
// The view of the "Historical Order List" window: the shared historical
// layout with the order totals and the order table, whose Open rows carry
// "W" over "A" and whose Rejected rows tell their reason.

#include "screens/advanced/advanced_list/historical_list_screen.h"
#include "screens/advanced/historical_order_list/ctrl_historical_order_list.h"

namespace tiller {

class HistoricalOrderListMain : public HistoricalListScreen<CtrlHistoricalOrderList> {
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  explicit HistoricalOrderListMain(QString tag, QWidget* parent = nullptr);

 protected:
  QWidget* widePanel(CtrlHistoricalOrderList* c) override;
  QWidget* narrowStrip(CtrlHistoricalOrderList* c) override;
  HorizontalTableWidget* makeTable(CtrlHistoricalOrderList* c) override;
};

}  // namespace tiller
