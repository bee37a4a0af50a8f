#include "shots/account_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "exchange/accounts.h"
#include "screens/account/account_info/account_info_main.h"
#include "screens/account/askme/askme_controller.h"
#include "screens/account/password_pin_change/ctrl_password_n_pin_change.h"

#include <QWidget>

namespace tiller::shots {

namespace {

using harness::LiveTerminal;

bool unlock(LiveTerminal& t) {
  AuthService& auth = t.auth();
  if (!auth.isPinValid()) auth.validatePin(0, t.exchange().accounts().find(auth.loginId())->pin);
  return LiveTerminal::waitUntil([&] { return auth.isPinValid(); }, 5000);
}

QImage grabWindow(LiveTerminal& t, const QString& tag) {
  LiveTerminal::spin(300);
  QWidget* window = t.pageWindow(tag);
  return t.deskWindow().grab(QRect(window->mapTo(&t.deskWindow(), QPoint(0, 0)), window->size())).toImage();
}

}  // namespace

bool isAccountPage(const QString& page) {
  return page == CtrlAccountInfo::kPage || page == AskMeController::kPage || page == CtrlPasswordNPinChange::kPage;
}

bool accountWindow(LiveTerminal& t, const QString& page, const QString& shot, harness::Layout layout, double cells,
                   const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  // The change window has no gate; it is pictured as a user meets it, without a PIN.
  if (page != CtrlPasswordNPinChange::kPage && !unlock(t)) {
    *error = page + QStringLiteral(" did not unlock");
    return false;
  }
  const QString tag = t.openPage(page, {}, layout,
                                 QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (tag.isEmpty()) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  bool ok = true;
  AppWidgetController* controller = findWindowController(tag);
  if (auto* info = qobject_cast<AccountInfoMain*>(t.pageView(tag))) {
    ok = LiveTerminal::waitUntil([&] { return !info->valueShown(QStringLiteral("Account Id")).isEmpty(); }, 5000);
    if (!ok) *error = page + QStringLiteral(" shows no account");
  } else if (auto* ask = dynamic_cast<AskMeController*>(controller)) {
    ask->subjectTextCtrl.setText(QStringLiteral("Dividend schedule of BBCA"));
    ask->noteTextCtrl.setText(
        QStringLiteral("Good afternoon,\n\nCould you tell me the cum date and the payment date of the interim "
                       "dividend of BBCA, and whether it is credited to my RDN account automatically?\n\nThank you."));
  } else if (auto* change = dynamic_cast<CtrlPasswordNPinChange*>(controller)) {
    change->oldText.setText(QStringLiteral("123456"));
  }
  ok = ok && save(grabWindow(t, tag), shot);
  if (auto* change = dynamic_cast<CtrlPasswordNPinChange*>(controller); ok && change && !shot.endsWith("-narrow")) {
    // "password-pin-change-dark-desktop" -> "password-pin-change-forgot-dark-desktop".
    const QString prefix = QStringLiteral("password-pin-change");
    // The password form's checks at work: "password-pin-change-checks-...".
    change->onChangeTab(CtrlPasswordNPinChange::ChangePassword);
    change->oldText.setText(QStringLiteral("Andi#2026"));
    change->newText.setText(QStringLiteral("andi2027"));
    change->confirmText.setText(QStringLiteral("andi2028"));
    change->onTapsubmit();
    ok &= save(grabWindow(t, tag), prefix + QStringLiteral("-checks") + shot.mid(prefix.size()));
    change->onForgotPinEntry();
    ok &= save(grabWindow(t, tag), prefix + QStringLiteral("-forgot") + shot.mid(prefix.size()));
    change->onBack();
  }
  t.closePage(tag);
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace tiller::shots
