#pragma once
// The main window's approval of the automatic-ordering terms, built by
// DialogWidgets::buildTermsAndConditionsDialog: a dialog with the terms and
// the agreement box ("Cancel", "Confirm"), and after a confirmed agreement a
// second dialog with the six-box PIN entry that sends the approval with the
// PIN. GlobalVariables::isDialogTNCPINOpen is set while the PIN dialog is
// up. The flow ends (flowEnded) when the terms dialog is left without
// agreement, or when the PIN dialog closes: by a successful approval (the
// sign-in service clears GlobalVariables::isMainDialogTNCOnScreen), a press
// outside it or Escape.

#include "core/base/rx.h"
#include "ui/dialogs/barrier_dialog.h"

#include <QPointer>

namespace tiller {

class ActionBar;
class AuthService;
class FocusNode;
class InputPinAccount;
class TermsAgreementRow;

class TermsPinDialog : public BarrierDialog {
  Q_OBJECT
 public:
  inline static const QString kCaption = QStringLiteral("Insert PIN To Approve TNC");

  TermsPinDialog(QWidget* context, FocusNode* pinFocus, AuthService* authService);
  InputPinAccount* pinInput() const { return pin_; }

 private:
  InputPinAccount* pin_;
  Subscription onScreenSub_;
};

class TermsApprovalDialog : public BarrierDialog {
  Q_OBJECT
 public:
  inline static const QString kTitle = QStringLiteral("Terms and Conditions");

  TermsApprovalDialog(QWidget* context, Rx<bool>& agreed, Rx<bool>& warning, FocusNode* checkBoxFocus,
                      FocusNode* pinFocus, AuthService* authService);
  ~TermsApprovalDialog() override;

  TermsAgreementRow* agreement() const { return row_; }
  ActionBar* actions() const { return actions_; }
  // The PIN dialog once the agreement was confirmed, while it is open.
  TermsPinDialog* pinDialog() const { return pinDialog_; }

  void confirm();
  void cancel();
  // Closes whichever of the two dialogs is open (the route ends).
  void closeAll();

 Q_SIGNALS:
  void flowEnded();

 protected:
  void done(int result) override;

 private:
  void finish();

  Rx<bool>& agreed_;
  Rx<bool>& warning_;
  QPointer<FocusNode> checkBoxFocus_, pinFocus_;
  AuthService* auth_;
  QPointer<QWidget> context_;
  TermsAgreementRow* row_;
  ActionBar* actions_;
  QPointer<TermsPinDialog> pinDialog_;
  bool confirmed_ = false;
  bool finished_ = false;
  SubscriptionBag subs_;
};

}  // namespace tiller
