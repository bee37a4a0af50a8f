// The login window end to end: the whole terminal started as a user starts
// it, against the in-process exchange, driven through its real widgets.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/masterdata/initialize_service.h"
#include "core/service/app_service.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/wlog.h"
#include "exchange/accounts.h"
#include "exchange/master_data.h"
#include "shell/frame/connection/connection_form.h"
#include "shell/frame/connection/connection_widget.h"
#include "shell/login/forgot_password_form.h"
#include "shell/login/login_controller.h"
#include "shell/login/login_form.h"
#include "shell/login/login_picture.h"
#include "shell/login/login_screen.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/opening_double_click.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/notify/snackbar.h"
#include "ui/selectors/popup_menus.h"
#include "ui/window/translucent_windows.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace tiller::test {
namespace {

class LoginWindow : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(app->route(), "/login");
  }

  LoginScreen* screen() const { return app->loginWindow() ? app->loginWindow()->screen() : nullptr; }
  LoginController* controller() const { return LoginController::find(); }
  template <class Step>
  Step* step() const {
    return screen() ? qobject_cast<Step*>(screen()->step()) : nullptr;
  }
  // The titles of the snack bars on screen.
  QStringList snackTitles() const {
    QStringList out;
    for (SnackbarCard* card : app->root().snackbars()->snackbars()) out << card->request().title;
    return out;
  }
  bool waitForSnack(const QString& title, int ms = 15000) {
    return waitUntil([&] { return snackTitles().contains(title); }, ms);
  }
  std::optional<SnackbarRequest> snack(const QString& title) const {
    for (SnackbarCard* card : app->root().snackbars()->snackbars())
      if (card->request().title == title) return card->request();
    return std::nullopt;
  }
};

TEST_F(LoginWindow, OpensConnectedToTheConfiguredServerAtItsSize) {
  QWidget* window = app->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(waitUntil([&] { return window->isVisible(); }));
  EXPECT_EQ(window->size(), QSize(800, 460));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(currentHost(), app->exchange().hostPort());
  EXPECT_EQ(screen()->picture()->hostShown(), app->exchange().hostPort());
  EXPECT_TRUE(screen()->picture()->isVisible());
  EXPECT_FALSE(screen()->connectionOverlay()->isVisible());
  EXPECT_NE(step<LoginForm>(), nullptr);
  // Nothing remembered: the cursor starts in the login id.
  LoginForm* form = step<LoginForm>();
  EXPECT_TRUE(waitUntil([&] { return form->loginIdFocus()->hasFocus(); }));
}

TEST_F(LoginWindow, SignsInLoadsTheMasterDataAndOpensTheMainWindow) {
  QPointer<LoginController> first = controller();
  ASSERT_FALSE(first.isNull());
  ASSERT_TRUE(reachMainWindow());
  AuthService* auth = AuthService::find();
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(auth->loginId(), "ANDI");
  InitializeService* loader = InitializeService::find();
  EXPECT_TRUE(loader->isInitialized);
  ASSERT_TRUE(LocalStorage::stockListDB.has_value());
  EXPECT_GT(LocalStorage::stockListDB->listStocks().size(), 100u);
  EXPECT_FALSE(loader->isLoaderVisible());
  // The login route and its controller are gone.
  EXPECT_EQ(LoginController::find(), nullptr);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(app->loginWindow(), nullptr);
  // The greeting's snack bar goes when the main window takes its layout; the log keeps the login.
  EXPECT_TRUE(WLog::lines().join('\n').contains("Login {ANDI} Success"));
}

TEST_F(LoginWindow, AWrongPasswordShowsTheFailureAndKeepsTheForm) {
  ASSERT_TRUE(app->pressLogin(QStringLiteral("not-the-password")));
  ASSERT_TRUE(waitForSnack("Login Failed"));
  EXPECT_EQ(snack("Login Failed")->message, AuthService::kInvalidCredentials);
  EXPECT_EQ(app->route(), "/login");
  EXPECT_FALSE(AuthService::find()->isSignedIn());
  LoginForm* form = step<LoginForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isLoadingCoverShown());
  EXPECT_FALSE(form->isButtonSpinnerShown());
  // The user tries again with the right one.
  ASSERT_TRUE(reachMainWindow());
}

TEST_F(LoginWindow, TheSavedIdIsWrittenWithTheLoginAndPrefillsTheNextWindow) {
  LoginForm* form = step<LoginForm>();
  ASSERT_NE(form, nullptr);
  click(form->saveIdCheck());
  EXPECT_TRUE(controller()->isSaved());
  ASSERT_TRUE(waitForSnack("Save ID"));
  EXPECT_EQ(snack("Save ID")->message, LoginController::kSaveIdMessage);
  EXPECT_FALSE(LocalStorage::readIdSaved().has_value());  // nothing stored before the login
  GlobalVariables::termsApprovalRequired.set(true);

  ASSERT_TRUE(reachMainWindow());
  EXPECT_FALSE(GlobalVariables::termsApprovalRequired());
  const auto saved = LocalStorage::readIdSaved();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->isSave, true);
  EXPECT_EQ(saved->loginId, "ANDI");
  EXPECT_GT(saved->lastChange.value_or(0), 0);

  // Log-out: a new login window with the id filled in and the cursor in the password.
  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login" && step<LoginForm>(); }));
  EXPECT_EQ(controller()->loginIdController()->text(), "ANDI");
  EXPECT_TRUE(controller()->isSaved());
  EXPECT_TRUE(waitUntil([&] { return step<LoginForm>()->passwordFocus()->hasFocus(); }));

  // Unticked, the next login forgets the id but keeps the PIN time-out settings.
  const auto pinTime = saved->pinTime;
  click(step<LoginForm>()->saveIdCheck());
  EXPECT_FALSE(controller()->isSaved());
  ASSERT_TRUE(reachMainWindow());
  const auto forgotten = LocalStorage::readIdSaved();
  ASSERT_TRUE(forgotten.has_value());
  EXPECT_EQ(forgotten->isSave, false);
  EXPECT_EQ(forgotten->loginId, "");
  EXPECT_EQ(forgotten->pinTime, pinTime);
  EXPECT_EQ(forgotten->loginIdsetTO, saved->loginIdsetTO);
}

TEST_F(LoginWindow, WithoutTheTermsAgreedNothingIsSent) {
  GlobalVariables::globalTNC2Aggre.set(false);
  ASSERT_TRUE(app->pressLogin());
  ASSERT_TRUE(waitForSnack("Can't Login"));
  EXPECT_EQ(snack("Can't Login")->message, "You don't agree with terms and conditions");
  // The login terms open over the window, as the link opens them.
  QPointer<BarrierDialog> dialog = screen()->termsDialog();
  ASSERT_FALSE(dialog.isNull()) << "no terms dialog";
  ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
  auto* terms = dialog->findChild<TncOnloginDialog*>();
  ASSERT_NE(terms, nullptr);
  EXPECT_FALSE(terms->checkBox()->isChecked());
  EXPECT_FALSE(AuthService::find()->loginState->isLoading());
  spin(300);
  EXPECT_FALSE(AuthService::find()->isSignedIn());
  EXPECT_FALSE(LocalStorage::readIdSaved().has_value());

  // Ticking the agreement closes them; the next press signs in.
  click(terms->checkBox());
  EXPECT_TRUE(GlobalVariables::globalTNC2Aggre());
  ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
  ASSERT_TRUE(reachMainWindow());
}

// Login without the agreement shows "Can't Login" and opens the terms over
// the window; the card shows above the terms' barrier, blended or not: at
// its place on the screen the pointer finds the card, and a double-click
// there closes it and leaves the terms open.
TEST_F(LoginWindow, TheCantLoginCardShowsAboveTheTermsThatOpenWithIt) {
  struct Unreported {
    ~Unreported() { translucent_windows::setReported(std::nullopt); }
  } unreported;
  GlobalVariables::globalTNC2Aggre.set(true);
  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    translucent_windows::setReported(blended);
    // The user unticks the agreement in the terms and closes them.
    auto* form = step<LoginForm>();
    ASSERT_NE(form, nullptr);
    click(form->termsLink());
    QPointer<BarrierDialog> dialog = screen()->termsDialog();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    auto* terms = dialog->findChild<TncOnloginDialog*>();
    ASSERT_NE(terms, nullptr);
    if (terms->checkBox()->isChecked()) click(terms->checkBox());
    EXPECT_FALSE(GlobalVariables::globalTNC2Aggre());
    click(terms->closeButton());
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));

    ASSERT_TRUE(app->pressLogin());
    ASSERT_TRUE(waitForSnack("Can't Login"));
    dialog = screen()->termsDialog();
    ASSERT_FALSE(dialog.isNull()) << "no terms dialog";
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible() && dialog->geometry() == app->window()->geometry(); }));
    QPointer<SnackbarCard> card;
    for (SnackbarCard* c : app->root().snackbars()->snackbars())
      if (c->request().title == "Can't Login") card = c;
    ASSERT_TRUE(card);
    // Where it rests, once it has slid in.
    const QPoint at = card->parentWidget()->mapToGlobal(app->root().snackbars()->restingRect(card).center());
    const auto under = [&] { return QApplication::widgetAt(at); };
    EXPECT_TRUE(waitUntil([&] { return card && (under() == card || under() == card->pointerArea()); }))
        << "at the card's place the pointer finds " << (under() ? under()->metaObject()->className() : "nothing");

    QWidget* top = QApplication::topLevelAt(at);
    ASSERT_NE(top, nullptr);
    doubleClick(top, top->mapFromGlobal(at));
    EXPECT_TRUE(waitUntil([&] { return !snackTitles().contains("Can't Login"); })) << "the card took no click";
    EXPECT_TRUE(dialog && dialog->isVisible()) << "the click went to the terms' barrier";
    EXPECT_FALSE(AuthService::find()->isSignedIn());
    if (dialog) dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
  }
}

// " Terms and Conditions" under the form opens the login terms in a box of
// three quarters of the window; the close button leaves the agreement as it
// was. Clicked again, the link opens them again.
TEST_F(LoginWindow, TheTermsLinkOpensTheLoginTerms) {
  QWidget* window = app->window();
  for (const bool agreed : {true, false}) {
    SCOPED_TRACE(agreed ? "agreed" : "not agreed");
    GlobalVariables::globalTNC2Aggre.set(agreed);
    for (int time = 1; time <= 2; ++time) {
      SCOPED_TRACE(time);
      auto* form = step<LoginForm>();
      ASSERT_NE(form, nullptr);
      click(form->termsLink());
      QPointer<BarrierDialog> dialog = screen()->termsDialog();
      ASSERT_FALSE(dialog.isNull()) << "the link opened nothing";
      ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
      auto* terms = dialog->findChild<TncOnloginDialog*>();
      ASSERT_NE(terms, nullptr);
      EXPECT_EQ(terms->checkBox()->isChecked(), agreed);
      EXPECT_EQ(terms->width(), std::clamp(window->width() * 3 / 4, 512, 700));
      EXPECT_EQ(terms->height(), window->height() * 3 / 4);
      click(terms->closeButton());
      ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
      EXPECT_EQ(GlobalVariables::globalTNC2Aggre(), agreed);
      EXPECT_FALSE(AuthService::find()->loginState->isLoading());
    }
  }
}

// A double-click on the link shows the terms, as one click does: its second
// press lands on the barrier dialog that the first click opened (on the
// terms' text) and reaches nothing there. A later tap on the barrier beside
// the box closes them.
TEST_F(LoginWindow, ADoubleClickOnTheTermsLinkShowsTheTerms) {
  auto* form = step<LoginForm>();
  ASSERT_NE(form, nullptr);
  QWidget* link = form->termsLink();
  const OpeningDoubleClick twice =
      doubleClickOpening(link, link->rect().center(), [&]() -> QWidget* { return screen()->termsDialog(); });
  ASSERT_TRUE(twice.sent);
  ASSERT_TRUE(twice.firstOpened) << "the link opened nothing";
  spin(50);
  EXPECT_EQ(twice.pressesInside, 0) << "the second press reached the terms";
  ASSERT_TRUE(twice.opened && twice.opened->isVisible()) << "the second press closed them";
  const QPointer<QWidget> dialog = twice.opened;
  click(app->window(), QPoint(4, 4));
  EXPECT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
}

TEST_F(LoginWindow, TheServerDroppingCoversTheWindowAndRetryReconnects) {
  ConnectionWidget* overlay = screen()->connectionOverlay();
  dropServer();
  ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return overlay->title() == "DISCONNECT"; }));
  EXPECT_FALSE(overlay->statusText().isEmpty());
  EXPECT_TRUE(overlay->retryButton()->isVisible());
  serverBack();
  click(overlay->retryButton());
  ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
  EXPECT_EQ(app->connection().state(), StompState::CONNECTED);
  ASSERT_TRUE(reachMainWindow());
}

TEST_F(LoginWindow, TheConfigStepSavesACustomServerAndReconnects) {
  click(step<LoginForm>()->settingsButton());
  ASSERT_EQ(controller()->screenState(), LoginScreenState::ipConfig);
  auto* form = step<ConnectionForm>();
  ASSERT_NE(form, nullptr);
  spin(5);  // the form as a user first sees it
  form->selectCustom();
  // Another spelling of the same exchange: it is a new host text all the same.
  const QString custom = QStringLiteral("localhost:%1").arg(app->exchange().stomp().port());
  typeInto(form->hostField()->lineEdit(), custom);
  click(form->saveButton());
  EXPECT_EQ(controller()->screenState(), LoginScreenState::login);
  EXPECT_EQ(currentHost(), custom);
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isUseCustomHost);
  EXPECT_EQ(LocalStorage::userPreferencesDB.customHost, custom);
  ASSERT_TRUE(waitUntil([&] { return app->connection().state() == StompState::CONNECTED; }));
  EXPECT_EQ(screen()->picture()->hostShown(), custom);

  // A host text without a host part changes nothing.
  controller()->changeConnection(QStringLiteral(":7000"));
  EXPECT_EQ(currentHost(), custom);
  EXPECT_EQ(app->connection().state(), StompState::CONNECTED);
}

TEST_F(LoginWindow, AFailedMasterDataTableOffersRetry) {
  // A cut reply is dropped: the step fails when its request times out.
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(1500);
  const std::shared_ptr<void> restore(nullptr,
                                      [](void*) { GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000); });
  app->exchange().masterData().setFault(HashEnum::BrokerData, exchange::TableFault::Truncate, 1);
  ASSERT_TRUE(app->pressLogin());
  MasterDataCard* card = screen()->masterDataCard();
  ASSERT_TRUE(waitUntil([&] { return card->isVisible() && card->retryButton()->isVisible(); }, 30000));
  EXPECT_TRUE(card->useExistingButton()->isVisible());
  EXPECT_FALSE(card->statusShown().isEmpty());
  // The window menu waits while a table downloads; after the failure it works.
  click(card->retryButton());
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/main"; }, 30000));
}

TEST_F(LoginWindow, TheWindowMenuClearsTheStoredMasterData) {
  ASSERT_TRUE(reachMainWindow());
  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login" && app->loginWindow(); }));
  ASSERT_TRUE(LocalStorage::stockListDB.has_value() && !LocalStorage::stockListDB->isEmpty());

  QMenu* menu = app->loginWindow()->menuButton()->openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  // The entries are drawn widgets; their order is the menu's.
  menu->actions().at(1)->trigger();
  EXPECT_TRUE(!LocalStorage::stockListDB || LocalStorage::stockListDB->isEmpty());
  menu->close();
  // The next sign-in downloads everything again.
  ASSERT_TRUE(reachMainWindow());
  EXPECT_GT(LocalStorage::stockListDB->listStocks().size(), 100u);
}

TEST_F(LoginWindow, ForgotPasswordReachesTheExchange) {
  typeInto(step<LoginForm>()->loginIdField()->lineEdit(), "ANDI");
  click(step<LoginForm>()->forgotPasswordCard());
  ASSERT_TRUE(waitUntil([&] { return step<ForgotPasswordForm>() != nullptr; }));
  ForgotPasswordForm* form = step<ForgotPasswordForm>();
  // The id typed on the login form is the one shown here; the cursor waits in the e-mail.
  EXPECT_EQ(form->loginIdField()->lineEdit()->text(), "ANDI");
  EXPECT_TRUE(waitUntil([&] { return form->emailFocus()->hasFocus(); }));

  // A malformed address is refused before anything is sent.
  typeInto(form->emailField()->lineEdit(), "not-an-address");
  click(form->submitButton());
  EXPECT_EQ(controller()->resetRequestsSent(), 0);
  EXPECT_FALSE(form->emailField()->errorText().isEmpty());

  // An address that is not the user's: the exchange refuses it.
  typeInto(form->emailField()->lineEdit(), "someone@example.com");
  click(form->submitButton());
  ASSERT_TRUE(waitForSnack(LoginController::kResetFailedTitle));
  EXPECT_TRUE(snack(LoginController::kResetFailedTitle)->message.contains("email does not match"))
      << snack(LoginController::kResetFailedTitle)->message.toStdString();

  // The user's own address: the exchange mails the link.
  typeInto(form->emailField()->lineEdit(), app->exchange().accounts().find("ANDI")->email);
  click(form->submitButton());
  ASSERT_TRUE(waitForSnack(LoginController::kResetTitle));
  EXPECT_EQ(snack(LoginController::kResetTitle)->message, "Please Check Your Email");
  EXPECT_EQ(snack(LoginController::kResetTitle)->position, SnackbarPosition::BottomRight);
  EXPECT_EQ(controller()->resetRequestsSent(), 2);

  // Back on the login form with the same id, once the snack bars over the
  // foot of the form have had their time.
  for (SnackbarCard* card : form->window()->findChildren<SnackbarCard*>()) card->timeoutTimer()->start(1);
  ASSERT_TRUE(waitUntil([&] {
    for (SnackbarCard* card : form->window()->findChildren<SnackbarCard*>())
      if (card->isVisible()) return false;
    return true;
  }));
  click(form->signInLink());
  ASSERT_TRUE(waitUntil([&] { return step<LoginForm>() != nullptr; }));
  EXPECT_EQ(step<LoginForm>()->loginIdField()->lineEdit()->text(), "ANDI");
}

TEST_F(LoginWindow, AskingForTheMainWindowSignedOutShowsANewLoginWindow) {
  QPointer<LoginController> before = controller();
  const int entries = app->navigator().entries();
  app->navigator().offAllNamedNow(QStringLiteral("/main"));
  EXPECT_EQ(app->route(), "/login");
  EXPECT_EQ(app->navigator().entries(), entries + 1);
  EXPECT_TRUE(before.isNull());
  EXPECT_NE(controller(), nullptr);
  // The connection stood, so the new window does not reconnect.
  spin(100);
  EXPECT_EQ(app->connection().state(), StompState::CONNECTED);
}

// With a remembered id the first cursor is in the password, also at the next
// run of the terminal: a password is never typed over the id in clear.
TEST_F(LoginWindow, ARememberedIdStartsTheCursorInThePassword) {
  click(step<LoginForm>()->saveIdCheck());
  ASSERT_TRUE(reachMainWindow());
  // The next run: the whole terminal again, on the store this one leaves.
  LocalStorage::flush();
  QTemporaryDir kept;
  ASSERT_TRUE(kept.isValid());
  for (const QFileInfo& f : QDir(app->storeFolder()).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(f.filePath(), kept.filePath(f.fileName())));
  app.reset();
  app = std::make_unique<harness::LiveApp>(terminalOptions());
  ASSERT_TRUE(QDir().mkpath(app->storeFolder()));
  for (const QFileInfo& f : QDir(kept.path()).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(f.filePath(), QDir(app->storeFolder()).filePath(f.fileName())));
  QString error;
  ASSERT_TRUE(app->start(&error)) << error.toStdString();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login" && step<LoginForm>(); }));
  ASSERT_TRUE(showActive(*app->window()));
  LoginForm* form = step<LoginForm>();
  EXPECT_EQ(controller()->loginIdController()->text(), "ANDI");
  // Connected now: the cover that stood over the form while it connected is gone.
  ASSERT_TRUE(waitUntil([&] { return form->passwordFocus()->hasFocus(); }));
  spin(50);
  typeKeys(app->password());
  EXPECT_EQ(controller()->loginIdController()->text(), "ANDI");
  EXPECT_EQ(form->passwordField()->lineEdit()->text(), app->password());
}

// Every demo user of the exchange's users file signs in through the form:
// the password field keeps each password whole as it is typed.
class DemoUserLogin : public LoginWindow, public ::testing::WithParamInterface<const char*> {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.loginId = QString::fromLatin1(GetParam());
    return o;
  }
};

TEST_P(DemoUserLogin, SignsInWithThePasswordOfTheUsersFile) {
  const exchange::UserRecord* user = app->exchange().accounts().find(app->loginId());
  ASSERT_NE(user, nullptr);
  LoginForm* form = step<LoginForm>();
  ASSERT_NE(form, nullptr);
  typeInto(form->passwordField()->lineEdit(), user->password);
  EXPECT_EQ(form->passwordField()->lineEdit()->text(), user->password);
  ASSERT_TRUE(reachMainWindow());
  EXPECT_EQ(AuthService::find()->loginId(), app->loginId());
}

INSTANTIATE_TEST_SUITE_P(UsersFile, DemoUserLogin, ::testing::Values("ANDI", "SITI", "BUDI"));

}  // namespace
}  // namespace tiller::test
