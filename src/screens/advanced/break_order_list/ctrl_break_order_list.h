#pragma once
// The "Break Order List" window: the break orders of one linked account for
// a chosen status, narrowed by board and stock, with the cancel of an Open
// row. It opens only from a saved layout.

#include "screens/advanced/advanced_list/advanced_list_controller.h"

namespace tiller {

class CtrlBreakOrderList : public AdvancedListController<ArrayBreakOrderList> {
 public:
  inline static const QString kPage = QStringLiteral("Break Order List");

  using AdvancedListController::AdvancedListController;

 protected:
  Rx<Model>* sourceRx() const override;
  void request(const QString& accountId, int status) override;
  bool cancel(const QString& accountId, const QString& orderId) override;
};

}  // namespace tiller
