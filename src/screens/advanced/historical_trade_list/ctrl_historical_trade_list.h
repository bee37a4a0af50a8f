#pragma once
// The "Historical Trade List" window: one linked account's trades over a
// range of days, narrowed by board and stock, with their totals and nett.
// No row action. Where it remembers its request's account:
// HistoricalListController.

#include "screens/advanced/advanced_list/historical_list_controller.h"

namespace tiller {

class CtrlHistoricalTradeList
    : public HistoricalListController<ArrayHistoricalTradeListModel, TotalValueHistoricalTrades> {
 public:
  inline static const QString kPage = QStringLiteral("Historical Trade List");
  inline static const QString kFromTitle = QStringLiteral("Form Date");

  explicit CtrlHistoricalTradeList(QString tag);

 protected:
  Rx<Model>* sourceRx() const override;
  void request(const QString& accountId, qint64 fromDate, qint64 toDate) override;
  TotalValueHistoricalTrades totalsOf(const std::vector<Row>& rows) const override;
};

}  // namespace tiller
