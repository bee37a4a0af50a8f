#pragma once
// The "Password/PIN Change" window: three forms, one at a time, over the
// same three texts. "Change PIN" and "Change Password" send package 3 (kind
// 1 PIN, 0 password) with the current and the new value; "Forgot PIN" posts
// the login id, the password and the e-mail address to the HTTP service,
// which mails a new PIN. The window has no PIN gate: a user who has
// forgotten the PIN must reach it.
//
// While a request runs the form's button shows a spinner and further
// presses are ignored. A change gets no time-out message of its own: its
// spinner ends with the reply or the refusal (which shows the order
// channel's "Failed" snack bar), or falls back 1,500 ms after the press when
// neither has come. A successful PIN change makes the terminal forget the
// PIN it held, so the gated windows ask for the new one.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tiller {

class AuthService;
class ForgetPasswordRepository;

class CtrlPasswordNPinChange : public AppWidgetController, public PasswordPinChangeWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Password/PIN Change");
  enum Tab { ChangePin = 0, ChangePassword = 1, ForgotPin = 2 };
  static constexpr std::chrono::milliseconds kBusyFallback{1500};

  inline static const QString kSuccessTitle = QStringLiteral("SUCCESS");
  inline static const QString kResetSentTitle = QStringLiteral("Reset PIN Sent");
  inline static const QString kResetFailedTitle = QStringLiteral("Reset PIN Failed");
  inline static const QString kCheckEmail = QStringLiteral("Please Check Your Email");

  using Check = std::function<std::optional<QString>(const QString&)>;

  explicit CtrlPasswordNPinChange(QString tag);
  ~CtrlPasswordNPinChange() override;

  Rx<int> tabIndex{ChangePin};
  // "Change" forms: current, new and retyped value; "Forgot PIN": login id, password, e-mail.
  TextController oldText, newText, confirmText;
  Rx<bool> isBusy{false};
  FocusNode fOldText, fNewText, fConfirmText;
  AuthService* authService = nullptr;
  // Raised when a form is reset: the view takes the messages under its fields away.
  Signal<> formReset;
  // Set by the view: shows every check's message under its field (the form's
  // validation on submit). The controller decides on its own checks either way.
  std::function<void()> showErrors;

  // "PIN" on the PIN tab, "Password" on the password tab.
  QString word() const;
  // The checks of the three fields of the form shown.
  Check oldCheck() const;
  Check newCheck() const;
  Check confirmCheck() const;
  // All three checks pass on the texts now.
  bool formValid() const;

  void onChangeTab(int index);
  void onTapsubmit();
  // Package 3 for tab 0 (PIN) or 1 (password); any other tab sends nothing.
  void sendRequest(int tab, const QString& oldValue, const QString& newValue);
  void onRetrieveresponse(int kind) override;
  // A refused change: the spinner ends at once (the error path shows the text).
  void onRetrieveFailed() override;
  // The "Forget PIN?" button: the "Forgot PIN" form with the user's login id.
  void onForgotPinEntry();
  void onTapForgotPIN();
  // The back button of the "Forgot PIN" form.
  void onBack();

  void onInit() override;
  void onClose() override;

 private:
  // Busy until end(generation) with the same generation, or a newer begin.
  quint64 beginBusy();
  void endBusy(quint64 generation);
  void clearTexts();

  std::unique_ptr<ForgetPasswordRepository> forgetPin_;
  QTimer* busyFallback_;
  quint64 busyGeneration_ = 0;
  quint64 changeGeneration_ = 0;
};

}  // namespace tiller
