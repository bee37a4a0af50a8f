#pragma once
// The "Cash Withdraw" window: the cash of one linked account on the next
// settlement days, a transfer of cash to the client's bank account, and the
// history of earlier transfers with their cancels.
//
// Each request (information, history, order) has one restartable 15-second
// wait, stopped by its reply. After any reply to an order, and after its
// wait runs out, the information and the history are asked again, so the
// cash shown is never stale and a transfer that went through despite a
// time-out shows before a second one is sent; when that ask is lost with the
// connection, it is made again once the connection is back. Information and
// history replies are taken only for the account (and the history's status)
// shown; a cancel names the account of its row's list. The order's "Processing
// Request" popup cannot be dismissed: only the reply or the time-out closes
// it. The minimum is the server's `minimumAmount` when it is above 0.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/base/state_utils.h"
#include "core/model/account_records.h"
#include "core/model/login_order.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

namespace tiller {

class AuthService;

class CtrlCashWithdrawal : public AppWidgetController, public CashWithdrawWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Cash Withdraw");
  inline static const QString kNoResponse = QStringLiteral("Can't get response from server");
  inline static const QString kWithdrawFailed = QStringLiteral("Withdraw Failed");
  inline static const QString kMinimumText = QStringLiteral("Invalid minimal amount must be Rp.");
  inline static const QString kNotEnoughCash = QStringLiteral("Not Enough Cash");
  // The minimum when the server names none.
  static constexpr qint64 kDefaultMinimum = 100000;
  static constexpr qint64 kRtgsFee = 25000;
  // From this amount on, the transfer goes by RTGS.
  static constexpr qint64 kRtgsAmount = 100000000;
  enum Tab { InfoTab = 0, HistoryTab = 1 };
  static constexpr int kAllStatus = 5;

  // Asks the history panel's status list whether it is open, and opens or closes it.
  struct SelectorHandle {
    std::function<bool()> isOpen;
    std::function<void(bool open)> setOpen;
  };
  // Made by the view: the content of each of the window's dialogs.
  struct DialogBuilders {
    std::function<WidgetDialog()> confirmation;
    std::function<WidgetDialog()> cancellation;
    std::function<WidgetDialog()> processing;
    std::function<WidgetDialog(bool from)> datePicker;
  };

  explicit CtrlCashWithdrawal(QString tag);
  ~CtrlCashWithdrawal() override;

  Rx<StateUtils> infoState;
  Rx<StateUtils> historyState;
  Rx<StateUtils> orderState;
  Rx<int> tabIndex{InfoTab};
  Rx<FundWithdrawInfoModel> withdrawInfo;
  Rx<FundWithdrawList> withdrawList;
  TextController amountText;
  Rx<int> dateIndex{0};
  Rx<QString> totalText{QStringLiteral("0")};
  Rx<std::vector<qint64>> transferDates;
  Rx<bool> isRtgs{false};
  Rx<int> historyStatus{kAllStatus};
  TextController historySelectedDatTo;
  TextController historySelectedDatFrom;
  FocusNode amountFocus;
  FocusNode pinFocus;
  AuthService* authService = nullptr;
  Rx<LinkAccount> selectedAccount;
  SelectorHandle statusSelectorKey;
  Subscription pinListener;
  ArrayFundWithdrawList cancelRow;
  // The account of the list cancelRow came from: the cancel names it.
  QString cancelAccount;
  QString confirmDialogId, cancelDialogId, fromDialogId, toDialogId, processingDialogId;
  DialogBuilders dialogBuilders;

  QString accountId() const;
  // The minimum an amount must reach: the server's when above 0.
  qint64 minimumAmount() const;
  // The digits of the amount field; 0 when it has none.
  qint64 amount() const;
  // The transfer date chosen (yyyymmdd), 0 when none.
  qint64 selectedTransferDate() const;

  void reqCashWithDarwInfo();
  void requestCashWithdrawHistory();
  void total();
  void onSwitchTab(int index);
  void onSwitchAccount(const LinkAccount& account);
  bool validateCashWithdraw();
  void openConfirmation();
  void confirmCashWithdraw(const QString& dialogId);
  void requestCashWithdrawOrder();
  void resetWithdrawInfo();
  // A cancel names the row's own transfer id; none refuses it.
  void requestCancelCashWithdraw(qint64 transferId);
  void openCancelCashWithdrawDialog(const ArrayFundWithdrawList& row);
  void openDialogFormDate();
  void openDialogToDate();
  // What the pickers' OK writes: the date, then the history asked again.
  void setHistoryDate(bool from, QDate date);
  void onStatusChosen(int status);
  // The amount field's edit: regrouped with commas, RTGS from nine digits, the total.
  // Whatever order the field reports its edit in, no non-digit stays.
  void onAmountEdited(const QString& typed);
  void onRtgsChanged(bool on);
  void onDateChosen(int index);
  bool isOrderPending() const;

  void onWithdrawInfoSuccess(const FundWithdrawInfoModel& info) override;
  void onWithdrawInfoFailed(int errorCode, const QString& message) override;
  void onWithdrawHistorySuccess(const FundWithdrawList& history) override;
  void onWithdrawHistoryFailed(const QString& message) override;
  void onWithdrawOrderSuccess(qint64 transferId) override;
  void onWithdrawOrderFailed(const QString& message) override;

  bool keyboardHandler(const QKeyEvent& event) override;
  void onInit() override;
  void onReady() override;
  void onActive() override;
  void focusAction() override;
  void onClose() override;

  static QDate parseDate(const QString& slashed);
  static QString dateText(QDate date);

 private:
  void onInfoTimeout();
  void onHistoryTimeout();
  void onOrderTimeout();
  // The order is answered (or given up): its popup goes, then the figures are asked again.
  void endOrder();
  // Whether a history reply is for the account and status shown now.
  bool answersHistoryRequest(const FundWithdrawList& history) const;
  void focusAmount();

  QTimer* infoWait_;
  QTimer* historyWait_;
  QTimer* orderWait_;
  Subscription totalOnInfo_;
  // An order timed out and no information has come since.
  bool figuresOwed_ = false;
};

}  // namespace tiller
