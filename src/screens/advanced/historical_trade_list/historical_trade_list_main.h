#pragma once
// The view of the "Historical Trade List" window: the shared historical
// layout with the trade totals and the trade table (no row action).

#include "screens/advanced/advanced_list/historical_list_screen.h"
#include "screens/advanced/historical_trade_list/ctrl_historical_trade_list.h"

namespace tiller {

class HistoricalTradeListMain : public HistoricalListScreen<CtrlHistoricalTradeList> {
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  inline static const QString kFromToolTip = QStringLiteral("Ctrl + F to from date");

  explicit HistoricalTradeListMain(QString tag, QWidget* parent = nullptr);

 protected:
  QWidget* widePanel(CtrlHistoricalTradeList* c) override;
  QWidget* narrowStrip(CtrlHistoricalTradeList* c) override;
  HorizontalTableWidget* makeTable(CtrlHistoricalTradeList* c) override;
};

}  // namespace tiller
