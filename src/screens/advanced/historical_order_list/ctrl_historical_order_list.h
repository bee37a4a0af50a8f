#pragma once
// The "Historical Order List" window: one linked account's orders over a
// range of days, narrowed by board and stock, with their totals; an Open row
// hands over to the "Order" window to withdraw ("W") or amend ("A") it, with
// the row's own stock code and board and the account of the rows shown.
// Where it remembers its request's account: HistoricalListController.

#include "core/model/parameter_window.h"
#include "screens/advanced/advanced_list/historical_list_controller.h"

#include <functional>

namespace tiller {

class CtrlHistoricalOrderList
    : public HistoricalListController<ArrayHistoricalOrderListModel, TotalValueHistoricalOrder> {
 public:
  inline static const QString kPage = QStringLiteral("Historical Order List");
  inline static const QString kOrderPage = QStringLiteral("Order");
  inline static const QString kFromTitle = QStringLiteral("From Date");
  inline static const QString kRejectTitle = QStringLiteral("Reject Message ");
  static constexpr int kAmendTab = 2;
  static constexpr int kWithdrawTab = 3;
  static constexpr int kRejectNoteMs = 4000;

  explicit CtrlHistoricalOrderList(QString tag);

  // The buttons of an Open row.
  void onTapWithDraw(const ArrayOrderListModel& row);
  void onTapAmend(const ArrayOrderListModel& row);
  // The letter of a Rejected row: its reason.
  void showRejectMessage(const QString& orderId);

  // Opens a menu entry by name with arguments: the main window's menu unless replaced.
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

 protected:
  Rx<Model>* sourceRx() const override;
  void request(const QString& accountId, qint64 fromDate, qint64 toDate) override;
  TotalValueHistoricalOrder totalsOf(const std::vector<Row>& rows) const override;

 private:
  void handOver(const ArrayOrderListModel& row, int tab);
};

}  // namespace tiller
