#pragma once
// The "Trade List" window: the day's trades of one linked account.
//
// OrderService::dataTradeList holds the last trade-list reply, whichever
// window asked for it. The window shows it only when the reply is for the
// account it shows: after the order window asked for another account the
// table stays empty until this window asks again.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/model/login_order.h"
#include "core/model/order_models.h"
#include "ui/inputs/focus_node.h"
#include "ui/window/app_widget_controller.h"

#include <QString>

#include <vector>

namespace tiller {

class AuthService;
class OrderService;

class CtrlTradeListWidget : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Trade List");

  explicit CtrlTradeListWidget(QString tag);
  ~CtrlTradeListWidget() override;

  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  Rx<LinkAccount> selectedAccount;
  FocusNode focusNode;
  Subscription pinListener;

  QString accountId() const;
  // The trades of the last reply when it was for the account shown, else none.
  std::vector<ArrayTradeListModel> rows() const;

  void onInit() override;
  void onClose() override;

  void requestTradeList();
  void onSwitchAccount(const LinkAccount& account);
};

}  // namespace tiller
