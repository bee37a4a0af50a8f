#pragma once
// The view of the "Order" window: behind the PIN gate, a title bar with the
// stock picker (and, as the window widens, the type switcher and the account
// selector), and a body that is one scrolling column below 756 pixels and
// two columns from there: the form on the left, the embedded quote and the
// day's order and trade lists on the right.

#include "core/base/rx.h"
#include "screens/common/order_frame/order_window_parts.h"
#include "screens/orders/order/order_controller.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

#include <memory>

namespace tiller {

class AppbarSearchStock;
class PinGate;
class SwitchButtonBar;
class WidthSwitchedBody;

class OrderScreen : public AppWidgetViewOf<OrderController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  static constexpr int kWideFrom = 756;
  static constexpr int kSideControlWidth = 300;
  static constexpr int kListCollapsed = 38;

  explicit OrderScreen(QString tag, QWidget* parent = nullptr);
  ~OrderScreen() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  QWidget* activeBody() const;
  // The type switcher of the title bar (shown from two grid columns).
  QWidget* titleSwitcher() const { return title_.switcher; }
  QWidget* titleAccount() const { return title_.account; }
  // The page of the tab shown.
  QWidget* currentPage() const;
  QWidget* listPanel() const { return listPanel_; }

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The two layouts; one is built at a time (its fields own the focus nodes).
  QWidget* defaultSize();
  QWidget* size2x();
  QWidget* orderWidget();
  QWidget* orderTypeSwitcherWidget(SubscriptionBag& bag);
  QWidget* tradeOrderListExpansionWidget();
  void installDialogs();

  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  QWidget* tabs_ = nullptr;
  QWidget* listPanel_ = nullptr;
  order_view::OrderTitleBar title_;
  AppbarSearchStock* picker_ = nullptr;
  SubscriptionBag subs_;
  SubscriptionBag layoutSubs_;
};

}  // namespace tiller
