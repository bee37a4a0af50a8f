#pragma once
// The view that the windows of orders the broker keeps (GTC Order, Break
// Order, Trailing Order) share: behind the PIN gate (with the terms step), a
// title bar with the stock picker (and, as the window widens, the Buy/Sell
// switch and the account selector), and a body that is one column below 756
// pixels and two from there: the form on the left, the embedded quote over
// the window's list panel on the right. Each window gives its forms, its
// list panel and its dialogs.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "screens/common/order_frame/kept_order_controller.h"
#include "screens/common/order_frame/order_window_parts.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tiller {

class AppbarSearchStock;
class PinGate;
class WidthSwitchedBody;

class KeptOrderScreen : public AppWidgetViewOf<KeptOrderController> {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 756;
  static constexpr int kSwitchWidth = 200;
  static constexpr int kAccountWidth = 300;
  static constexpr int kListCollapsed = 38;

  ~KeptOrderScreen() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  QWidget* titleSwitcher() const { return title_.switcher; }
  QWidget* titleAccount() const { return title_.account; }
  // The form shown now (a layout switch makes it anew).
  QWidget* currentPage() const;
  // The wide layout's list panel (nullptr when narrow).
  QWidget* listPanel() const { return listPanel_; }

 protected:
  // The object names of the title bar, the body and the form holder (none when empty).
  struct Names {
    QString appBar;
    QString body;
    QString tabs;
  };
  KeptOrderScreen(QString tag, QWidget* parent, Names names);

  // --- what each window gives
  virtual QWidget* makeForm(TypeTransaction side, bool withListPanel) = 0;
  // The wide layout's list panel; what it follows goes into layoutSubs_.
  virtual QWidget* makeListPanel() = 0;
  // The window's dialog builders, set on its controller before the view is built.
  virtual void installDialogs() = 0;
  // A layout is about to be made anew: the pointers into the old one go.
  virtual void forgetLayout() {}

  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

  // The builders every such window shares: the stock balance (as a table
  // dialog), the notation information and the two date pickers, pickerWidth wide.
  void installSharedDialogs(KeptOrderController::KeptDialogs& d,
                            std::function<std::optional<double>(double)> pickerWidth);
  // A dialog over the table make builds: 90% of the width, 300 high.
  static WidgetDialog tableDialog(std::function<QWidget*(const QString& dialogId)> make);

  SubscriptionBag layoutSubs_;

 private:
  QWidget* defaultSize();
  QWidget* size2x();
  QWidget* formsWidget(bool withListPanel);
  QWidget* orderTypeSwitcherWidget(SubscriptionBag& bag);
  order_view::OrderBodyParts bodyParts();

  Names names_;
  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  QWidget* tabs_ = nullptr;
  QWidget* listPanel_ = nullptr;
  order_view::OrderTitleBar title_;
  AppbarSearchStock* picker_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
