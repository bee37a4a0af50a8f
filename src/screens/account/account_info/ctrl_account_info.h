#pragma once
// The "Account Info" window: the master data of one linked account (its
// identifiers, the client's profile, the bank and fee data), as the server
// answers package 6.
//
// The window asks when a PIN is validated (at once when one is held) and
// whenever the user chooses another account. Replies carry no request id:
// a reply for another account than the one shown (one asked for before an
// account switch) is dropped. Each request has one 15-second wait, started
// anew by the next request and stopped by its reply; a wait that runs out
// shows "Can't get response from server", also over information already
// shown, since the user asked for fresh figures.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/base/state_utils.h"
#include "core/model/account_records.h"
#include "core/model/login_order.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/window/app_widget_controller.h"

#include <QString>

class QTimer;

namespace tiller {

class AuthService;

class CtrlAccountInfo : public AppWidgetController, public AccountInfoWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Account Info");
  inline static const QString kNoResponse = QStringLiteral("Can't get response from server");

  explicit CtrlAccountInfo(QString tag);
  ~CtrlAccountInfo() override;

  Rx<AccountInfoModel> accountInfo;
  Rx<StateUtils> loadState;
  Rx<bool> accountCardExpanded{true};
  Rx<bool> profileCardExpanded{true};
  Rx<bool> bankCardExpanded{true};
  AuthService* authService = nullptr;
  Rx<LinkAccount> selectedAccount;
  FocusNode focusNode;  // the PIN box of the gate
  Subscription pinListener;

  QString accountId() const;
  // Sends package 6 for the account shown; nothing without a validated PIN.
  void requestAccountInfo();
  bool isWaiting() const;

  void onGetResponse(const AccountInfoModel& info) override;
  void onSwitchAccount(const LinkAccount& account);

  void onInit() override;
  void onClose() override;
  void focusAction() override;

 private:
  void onTimeout();

  // One restartable wait: a new request restarts it, its reply stops it.
  QTimer* wait_;
};

}  // namespace tiller
