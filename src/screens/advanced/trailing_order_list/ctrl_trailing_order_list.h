#pragma once
// The "Trailing Order List" window: the trailing orders of one linked
// account for a chosen status, narrowed by board and stock, with the cancel
// of an Open row. It opens only from a saved layout. Unlike the break list,
// its PIN box takes the keyboard whenever the window gains the focus
// without a validated PIN.

#include "screens/advanced/advanced_list/advanced_list_controller.h"

namespace tiller {

class CtrlTrailingOrderList : public AdvancedListController<ArrayTrailingOrderListModel> {
 public:
  inline static const QString kPage = QStringLiteral("Trailing Order List");

  using AdvancedListController::AdvancedListController;

 protected:
  Rx<Model>* sourceRx() const override;
  void request(const QString& accountId, int status) override;
  bool cancel(const QString& accountId, const QString& orderId) override;
  bool focusPinBox() const override { return true; }
};

}  // namespace tiller
