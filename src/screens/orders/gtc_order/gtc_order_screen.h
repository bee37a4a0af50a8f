#pragma once
// The view of the "GTC Order" window: the frame of the windows of kept orders
// (kept_order_screen.h) with the GTC forms, and in the wide layout the "GTC
// Order List" panel with its Buy/Sell filter.

#include "screens/common/order_frame/kept_order_screen.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"

namespace tiller {

class DropdownSelector;

class GtcOrderScreen : public KeptOrderScreen {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  explicit GtcOrderScreen(QString tag, QWidget* parent = nullptr);
  ~GtcOrderScreen() override;

  GtcOrderController* controller() const { return dynamic_cast<GtcOrderController*>(baseController()); }
  // The wide layout's filter selector (nullptr when narrow).
  DropdownSelector* listFilterSelector() const { return filter_; }

 protected:
  QWidget* makeForm(TypeTransaction side, bool withListPanel) override;
  QWidget* makeListPanel() override;
  void installDialogs() override;
  void forgetLayout() override { filter_ = nullptr; }

 private:
  DropdownSelector* filter_ = nullptr;
};

}  // namespace tiller
