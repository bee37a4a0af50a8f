#pragma once
// The "Exercise Right/Warrant" window: for one linked account, the cash of
// three days and the rights and warrants it may exercise, the exercise
// requests made, an exercise order and the cancel of an open request.
//
// Each of the four requests has one restartable 15-second wait, stopped by
// its reply; an information or list reply counts only for the account shown,
// and a cancel names the account of its row's list. An exercise is not sent
// again while one is under way (a double click on Confirm, Enter twice).
// Balances are whole numbers of shares: "1.5" is refused like an empty field. On the list tab, the list is asked when the information
// reply arrives (or its request ends without one). A window closes only its
// own dialogs.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/base/state_utils.h"
#include "core/model/account_records.h"
#include "core/model/login_order.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace tiller {

class AuthService;

class CtrlExerciseRightWarrant : public AppWidgetController, public ExerciseRightWarrantWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Exercise Right/Warrant");
  inline static const QString kNoResponse = QStringLiteral("Can't get response from server");
  inline static const QString kBadBalance = QStringLiteral("Please insert correct exercise balance");
  enum Tab { RightsTab = 0, ListTab = 1 };

  // Made by the view: the content of the window's two dialogs.
  struct DialogBuilders {
    std::function<WidgetDialog()> apply;
    std::function<WidgetDialog()> cancel;
  };

  explicit CtrlExerciseRightWarrant(QString tag);
  ~CtrlExerciseRightWarrant() override;

  Rx<ExerciseRightWarrantInfo> exerciseInfo;
  Rx<ExerciseRightWarrantList> exerciseList;
  Rx<StateUtils> infoState;
  Rx<StateUtils> listState;
  Rx<StateUtils> orderState;
  Rx<StateUtils> cancelState;
  Rx<int> tabIndex{RightsTab};
  FocusNode balanceFocus;
  FocusNode pinFocus;
  AuthService* authService = nullptr;
  Rx<LinkAccount> selectedAccount;
  Subscription pinListener;
  QString applyDialogId, cancelDialogId;
  ArrayExerciseRightWarrantInfo selectedRight;
  ArrayExerciseRightWarrantList selectedExercise;
  // The account of the list selectedExercise came from: the cancel names it.
  QString cancelAccount;
  Rx<int> dateIndex{0};
  Rx<qint64> balance{0};
  TextController balanceText;
  DialogBuilders dialogBuilders;

  QString accountId() const;
  qint64 totalValue() const;
  // The date an exercise asks for: the second date for entry 0, the third otherwise.
  qint64 exerciseDate() const;

  void requestExerciseRightWarrantInfo();
  void requestExerciseRightWarrantList();
  void requestExerciseRightWarrantOrder();
  void requestExerciseRightWarrantCancel();
  void confirmExercise();
  bool validateForm();
  // An error text, or nothing when text is a whole number of shares above 0.
  static std::optional<QString> validateBalance(const QString& text);
  void onSwitchTab(int index);
  void onSwitchAccount(const LinkAccount& account);
  void handleReloadRequests();
  // The window's rows: open the dialogs on them.
  void openApplyDialog(const ArrayExerciseRightWarrantInfo& row);
  void openCancelDialog(const ArrayExerciseRightWarrantList& row);
  // Every edit of the balance field.
  void onBalanceEdited(const QString& text);

  void onExerciseRightWarrantInfoSuccess(const ExerciseRightWarrantInfo& info) override;
  void onExerciseRightWarrantInfoFailed(const QString& message) override;
  void onExerciseRightWarrantListSuccess(const ExerciseRightWarrantList& list) override;
  void onExerciseRightWarrantListFailed(const QString& message) override;
  void onExerciseRightWarrantOrderSuccess(qint64 transactionId) override;
  void onExerciseRightWarrantOrderFailed(const QString& message) override;
  void onExerciseRightWarrantCancelSuccess(qint64 transactionId) override;
  void onExerciseRightWarrantCancelFailed(const QString& message) override;

  bool keyboardHandler(const QKeyEvent& event) override;
  void onInit() override;
  void focusAction() override;
  void onClose() override;

 private:
  bool send(Rx<StateUtils>& state, QTimer* wait, const std::function<void(const QString& login, const QString& pin)>& request);
  void onTimeout(Rx<StateUtils>& state, bool withSnackbar);
  // The information's request ended (reply, refusal or time-out): the list follows when owed.
  void infoEnded();

  QTimer* infoWait_;
  QTimer* listWait_;
  QTimer* orderWait_;
  QTimer* cancelWait_;
  bool listAfterInfo_ = false;
};

}  // namespace tiller
