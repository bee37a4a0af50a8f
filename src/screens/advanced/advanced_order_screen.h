#pragma once
// The view that the break and trailing windows share: the frame of the
// windows of kept orders (kept_order_screen.h) with the window's list panel.
// Each window gives its forms, its list table and its confirmation.

#include "core/base/enums.h"
#include "screens/advanced/advanced_order_controller.h"
#include "screens/common/order_frame/kept_order_screen.h"

namespace tiller {

class AdvancedOrderScreen : public KeptOrderScreen {
  Q_OBJECT
 public:
  ~AdvancedOrderScreen() override;

  AdvancedOrderController* controller() const { return dynamic_cast<AdvancedOrderController*>(baseController()); }

 protected:
  AdvancedOrderScreen(QString tag, QWidget* parent);

  // --- what each window gives
  // "Break Order List" / "Trailing Order List".
  virtual QString listTitle() const = 0;
  // The window's list table over its controller's listed rows.
  virtual QWidget* makeListTable(double radius) = 0;
  // The confirmation card of the controller's snapshot, closing as dialogId.
  virtual QWidget* makeConfirmation(const QString& dialogId) = 0;

  QWidget* makeListPanel() override;
  void installDialogs() override;
};

}  // namespace tiller
