#pragma once
// The view that the break and trailing windows share: behind the PIN gate
// (with the terms step), a title bar with the stock picker (and, as the
// window widens, the Buy/Sell switch and the account selector), and a body
// that is one column below 756 pixels and two from there: the form on the
// left, the embedded quote over the window's list panel on the right. Each
// window gives its forms, its list table and its confirmation.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "screens/advanced/advanced_order_controller.h"
#include "screens/orders/order/order_window_parts.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller {

class AppbarSearchStock;
class PinGate;
class WidthSwitchedBody;

class AdvancedOrderScreen : public AppWidgetViewOf<AdvancedOrderController> {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 756;
  static constexpr int kSwitchWidth = 200;
  static constexpr int kAccountWidth = 300;
  static constexpr int kListCollapsed = 38;

  ~AdvancedOrderScreen() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  QWidget* titleSwitcher() const { return titleSwitcher_; }
  QWidget* titleAccount() const { return titleAccount_; }
  // The form shown now (a layout switch makes it anew).
  QWidget* currentPage() const;
  // The wide layout's list panel (nullptr when narrow).
  QWidget* listPanel() const { return listPanel_; }

 protected:
  AdvancedOrderScreen(QString tag, QWidget* parent);

  // --- what each window gives
  virtual QWidget* makeForm(TypeTransaction side, bool withListPanel) = 0;
  // "Break Order List" / "Trailing Order List".
  virtual QString listTitle() const = 0;
  // The window's list table over its controller's listed rows.
  virtual QWidget* makeListTable(double radius) = 0;
  // The confirmation card of the controller's snapshot, closing as dialogId.
  virtual QWidget* makeConfirmation(const QString& dialogId) = 0;

  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* defaultSize();
  QWidget* size2x();
  QWidget* formsWidget(bool withListPanel);
  QWidget* orderTypeSwitcherWidget(SubscriptionBag& bag);
  order_view::OrderBodyParts bodyParts();
  void placeTitleControls();
  void installDialogs();

  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  QWidget* tabs_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QWidget* titleSwitcher_ = nullptr;
  QWidget* titleAccount_ = nullptr;
  QWidget* titleGap_ = nullptr;
  AppbarSearchStock* picker_ = nullptr;
  SubscriptionBag subs_;
  SubscriptionBag layoutSubs_;
};

}  // namespace tiller
