#pragma once
// The view of the "Order List" window: behind the PIN gate, a title bar with
// the account selector and the refresh icon; the "Amend" and "Withdraw"
// buttons and the "Select All" box over the day's orders of the account,
// whose Open rows carry a tick box. The withdraw confirmation lists the
// ticked orders.

#include "screens/common/account_list_view.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"

namespace tiller {

class AppCheckBox;
class AppGenerateButton;
class HorizontalTableWidget;

class OrderListWidgets : public AccountListView<CtrlOrderListWidget, &CtrlOrderListWidget::requestOrderList> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  inline static const QString kWithdrawTitle = QStringLiteral("WITHDRAW\nCONFIMATION");

  explicit OrderListWidgets(QString tag, QWidget* parent = nullptr);
  ~OrderListWidgets() override;

  HorizontalTableWidget* table() const { return table_; }
  AppCheckBox* selectAllBox() const { return selectAll_; }
  AppGenerateButton* amendButton() const { return amend_; }
  AppGenerateButton* withdrawButton() const { return withdraw_; }

  // The confirmation of the withdraw of the ticked orders, for a dialog id.
  QWidget* withdrawOneOrAllDialog(const QString& dialogId);

 protected:
  QWidget* viewBuilder() override;
  QWidget* body() override;

 private:
  HorizontalTableWidget* table_ = nullptr;
  AppCheckBox* selectAll_ = nullptr;
  AppGenerateButton* amend_ = nullptr;
  AppGenerateButton* withdraw_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
