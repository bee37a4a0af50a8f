#pragma once
// The view of the "Cash Withdraw" window: behind the PIN gate, the title bar
// with the account selector, then the tabs "Fund Withdrawal Info" (the bank
// account, the cash of the settlement days, the withdrawal form and its
// fees) and "Fund Withdrawal History". From 764 pixels wide the information
// stands in two columns and a refresh icon sits beside the tabs; narrower,
// one column.

#include "core/base/rx.h"
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"
#include "ui/window/app_widget_view.h"

class QLineEdit;

namespace tiller {

class AppCheckBox;
class AppGenerateButton;
class DropdownSelector;
class FundWithdrawalHistory;
class LoadStateWidget;
class PinGate;
class ReusableSegmentedControl;
class WidthSwitchedBody;

class CashWithdrawalMain : public AppWidgetViewOf<CtrlCashWithdrawal> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  static constexpr int kWideFrom = 764;
  static constexpr int kSelectorWidth = 224;
  static constexpr int kAmountMaxLength = 15;
  inline static const QString kMinimumNote = QStringLiteral("Minimum transfer amount must bigger than Rp.");
  inline static const QString kRtgsTip =
      QStringLiteral("If the amount exceeds Rp. 100,000,000.\nThe checkbox will be automatically sellected");

  explicit CashWithdrawalMain(QString tag, QWidget* parent = nullptr);
  ~CashWithdrawalMain() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  QWidget* activeBody() const;
  ReusableSegmentedControl* segments() const { return segments_; }
  // The parts of the tab shown; nullptr when the other tab is shown.
  LoadStateWidget* infoLoadState() const { return infoState_; }
  QLineEdit* amountField() const { return amount_; }
  AppCheckBox* rtgsBox() const { return rtgs_; }
  DropdownSelector* dateSelector() const { return dates_; }
  AppGenerateButton* withdrawButton() const { return withdraw_; }
  FundWithdrawalHistory* history() const { return history_; }
  // The text of the label of that object name in the layout shown.
  QString shown(const QString& name) const;

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  QWidget* buildLayout(bool wide);
  void showTab(int tab);
  QWidget* infoPanel(bool wide);
  QWidget* bankCard();
  QWidget* cashCard(bool wide);
  QWidget* formCard(bool wide);
  QWidget* feeCard(bool wide);
  QWidget* summary(bool wide);
  void installDialogs();
  QWidget* confirmationDialog(const QString& id);
  QWidget* cancellationDialog(const QString& id);
  QWidget* processingDialog();
  QWidget* datePicker(const QString& id, bool from);

  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  QWidget* tabHost_ = nullptr;
  QWidget* tabContent_ = nullptr;
  ReusableSegmentedControl* segments_ = nullptr;
  LoadStateWidget* infoState_ = nullptr;
  QLineEdit* amount_ = nullptr;
  AppCheckBox* rtgs_ = nullptr;
  DropdownSelector* dates_ = nullptr;
  AppGenerateButton* withdraw_ = nullptr;
  FundWithdrawalHistory* history_ = nullptr;
  bool wide_ = false;
  SubscriptionBag layoutSubs_;
  SubscriptionBag tabSubs_;
};

}  // namespace tiller
