#pragma once
// The "Order List" window: the day's orders of one linked account, with
// tick boxes on the Open rows for a withdraw of several orders at once and
// the hand-over of one Open order to the "Order" window for amending.
//
// The rows are those of OrderService::dataOrderList for the account shown;
// every change of that map (any account, any writer) clears the ticks and
// the selection, because positions and statuses may have moved under them.
// Ticks are keyed by the row's position in the list.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/model/login_order.h"
#include "core/model/order_models.h"
#include "core/model/parameter_window.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/window/app_widget_controller.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tiller {

class AuthService;
class OrderService;

class CtrlOrderListWidget : public AppWidgetController, public OrderListWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Order List");
  inline static const QString kListTitle = QStringLiteral("List Order");
  inline static const QString kAmendTitle = QStringLiteral("Amend");
  inline static const QString kWithdrawTitle = QStringLiteral("Withdraw");
  inline static const QString kNoOrders = QStringLiteral("You don't have any orders");
  inline static const QString kNoOpenOrders = QStringLiteral("You don't have any open orders");
  inline static const QString kSelectToAmend = QStringLiteral("At least select one order to be amended");
  inline static const QString kOnlyOneAmend = QStringLiteral("Only one order can be amended");
  inline static const QString kSelectToWithdraw = QStringLiteral("At least select one order or more to be withdrawn");
  inline static const QString kOrderPage = QStringLiteral("Order");
  static constexpr int kAmendTab = 2;
  // The quote asked for before the order window opens has this long to arrive.
  static constexpr int kAmendDelayMs = 300;

  explicit CtrlOrderListWidget(QString tag);
  ~CtrlOrderListWidget() override;

  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  Rx<LinkAccount> selectedAccount;
  Rx<OrderListModel> orderListData;
  RxMap<QString, OrderListModel>* orderListMap = nullptr;
  FocusNode focusNode;
  Subscription pinListener;
  // Position of each Open row in the rows -> its tick.
  RxMap<int, bool> checkedOrders;
  Rx<bool> isSelectAll{false};
  // The ticked rows in the order they were ticked.
  RxList<ArrayOrderListModel> selectedOrders;
  QString dialogId;

  // Builds the content of the withdraw confirmation for a dialog id; the
  // view sets it. Without one the dialog opens empty (headless).
  std::function<QWidget*(const QString& id)> withdrawDialogBuilder;
  // Opens a menu entry by name with arguments (the navigator's menu).
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  QString accountId() const;
  const std::vector<ArrayOrderListModel>& rows() const;
  // The tick of the row at a position; false when it has none.
  bool isChecked(int position) const;

  void onInit() override;
  void onInActive() override;
  void onClose() override;

  void requestOrderList();
  void onSwitchAccount(const LinkAccount& account);
  void handleChange(const ArrayOrderListModel& row);
  void selectedAllOrder(bool value);
  void requestRejectNote(const QString& orderId);
  void realtimeOrderListT(const QString& accountId, const ArrayOrderListModel& row) override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // The "Amend" and "Withdraw" buttons.
  void onAmend();
  void onWithdraw();
  // The dialog's "WITHDRAW": one withdraw per selected order, in tick order.
  void confirmWithdraw();
  void closeWithdrawDialog();

 private:
  void followOrderMap();
  // The first check of both buttons; false (after the warning) when it fails.
  bool hasOpenOrders(const QString& title) const;
  void openAmend();

  Subscription mapListener_;
  Subscription checkedListener_;
  QTimer amendTimer_;
  std::optional<ArrayOrderListModel> pendingAmend_;
};

}  // namespace tiller
