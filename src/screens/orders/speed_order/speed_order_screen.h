#pragma once
// The view of the "Speed Order" window, behind the PIN gate: the title bar
// with the stock picker (and the account selector once the window is three
// grid cells wide), the quote panel, a card with the account selector, the
// trading-limit panel and the "Volume" and "Automatic\nOrder" fields, and
// the ladder filling the rest.

#include "core/base/rx.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller {

class AppbarSearchStock;
class CheckboxTextField;
class PinGate;
class SpeedOrderTable;

class SpeedOrderScreen : public AppWidgetViewOf<SpeedOrderController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  static constexpr int kAccountWidth = 300;

  explicit SpeedOrderScreen(QString tag, QWidget* parent = nullptr);
  ~SpeedOrderScreen() override;

  PinGate* gate() const { return gate_; }
  SpeedOrderTable* ladder() const { return ladder_; }
  QWidget* titleAccount() const { return titleAccount_; }
  QWidget* limitPanel() const { return limit_; }
  CheckboxTextField* autoOrderField() const { return autoOrder_; }

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* switchAccountWidget();
  QWidget* tradingLimitWidget();
  void placeTitleControls();

  PinGate* gate_ = nullptr;
  AppbarSearchStock* picker_ = nullptr;
  QWidget* titleAccount_ = nullptr;
  QWidget* limit_ = nullptr;
  SpeedOrderTable* ladder_ = nullptr;
  CheckboxTextField* autoOrder_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
