#pragma once
// The view of the "GTC Order" window: behind the PIN gate, a title bar with
// the stock picker (and, as the window widens, the Buy/Sell switch and the
// account selector), and a body that is one column below 756 pixels and two
// from there: the form on the left, the embedded quote over the "GTC Order
// List" panel on the right.

#include "core/base/rx.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/order/order_window_parts.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller {

class AppbarSearchStock;
class DropdownSelector;
class PinGate;
class WidthSwitchedBody;

class GtcOrderScreen : public AppWidgetViewOf<GtcOrderController> {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 756;
  static constexpr int kSwitchWidth = 200;
  static constexpr int kAccountWidth = 300;
  static constexpr int kListCollapsed = 38;

  explicit GtcOrderScreen(QString tag, QWidget* parent = nullptr);
  ~GtcOrderScreen() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  QWidget* titleSwitcher() const { return titleSwitcher_; }
  QWidget* titleAccount() const { return titleAccount_; }
  QWidget* currentPage() const;
  // The wide layout's list panel and its filter selector (nullptr when narrow).
  QWidget* listPanel() const { return listPanel_; }
  DropdownSelector* listFilterSelector() const { return filter_; }

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* defaultSize();
  QWidget* size2x();
  QWidget* gtcOrderWidget();
  QWidget* orderTypeSwitcherWidget(SubscriptionBag& bag);
  QWidget* orderListExpansionWidget();
  order_view::OrderBodyParts bodyParts();
  void placeTitleControls();
  void installDialogs();

  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  QWidget* tabs_ = nullptr;
  QWidget* listPanel_ = nullptr;
  DropdownSelector* filter_ = nullptr;
  QWidget* titleSwitcher_ = nullptr;
  QWidget* titleAccount_ = nullptr;
  QWidget* titleGap_ = nullptr;
  AppbarSearchStock* picker_ = nullptr;
  SubscriptionBag subs_;
  SubscriptionBag layoutSubs_;
};

}  // namespace tiller
