#pragma once
// The "AskMe" window: a question to the broker (a subject and a note) for
// the account chosen, posted to the HTTP service with the bearer token. One
// post at a time: "Submit" is ignored while one runs. A post that goes
// through empties both fields; a failed one keeps them for another try.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/model/login_order.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace tiller {

class AuthService;
class ForgetPasswordRepository;

class AskMeController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("AskMe");
  static constexpr int kSubjectLength = 50;
  static constexpr int kNoteLength = 500;
  inline static const QString kThanks = QStringLiteral("Thank you for asking me ");
  inline static const QString kSentTitle = QStringLiteral("Send Ask Me Sent");
  inline static const QString kFailedTitle = QStringLiteral("Send Ask Me Failed");

  explicit AskMeController(QString tag);
  ~AskMeController() override;

  FocusNode pinFocus;
  Rx<LinkAccount> selectedAccount;
  Rx<bool> isSending{false};
  TextController subjectTextCtrl, noteTextCtrl;
  FocusNode fSubject, fNote;
  AuthService* authService = nullptr;
  Subscription pinListener;

  // "LoginId", "AccountId", "AccountName", "Subject", "Note" as they stand now.
  QJsonObject body() const;
  void onSwitchAccount(const LinkAccount& account);
  void onTapSend();
  // "Clear": empties the note; the subject stays.
  void onTapClear();

  // Posts sent so far.
  int postsSent() const { return posts_; }

  void onInit() override;
  void onClose() override;

 private:
  std::unique_ptr<ForgetPasswordRepository> repository_;
  int posts_ = 0;
};

}  // namespace tiller
