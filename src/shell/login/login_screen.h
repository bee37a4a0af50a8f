#pragma once
// The login window: the route's page (LoginScreenWrapper) shapes the OS
// window and lays its menu and close button over the view (LoginScreen):
// the picture and the current step, the master-data card while the tables
// load, and the connection overlay while the server is not connected.

#include "core/base/rx.h"
#include "shell/login/login_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tiller {

class AppGenerateButton;
class BarrierDialog;
class BlurCover;
class ConnectionWidget;
class InitializeService;
class LoginPicture;
class PopUpMenuButtonCustom;
class ThemedText;

// The card over the window while the master data loads.
class MasterDataCard : public QWidget {
  Q_OBJECT
 public:
  explicit MasterDataCard(InitializeService* loader, QWidget* source, QWidget* parent = nullptr);
  ~MasterDataCard() override;

  BlurCover* cover() const { return cover_; }
  AppGenerateButton* retryButton() const { return retry_; }
  AppGenerateButton* useExistingButton() const { return useExisting_; }
  QString statusShown() const;

 private:
  void follow();

  InitializeService* loader_;
  BlurCover* cover_;
  QWidget* spinner_;
  QWidget* error_;
  ThemedText* status_;
  AppGenerateButton* retry_;
  AppGenerateButton* useExisting_;
  SubscriptionBag subs_;
};

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPictureMinWidth = 800;

  explicit LoginScreen(LoginController* controller, QWidget* parent = nullptr);
  ~LoginScreen() override;

  LoginController* controller() const { return controller_; }
  // The widget of the step shown now.
  QWidget* step() const { return step_; }
  LoginPicture* picture() const { return picture_; }
  MasterDataCard* masterDataCard() const { return card_; }
  ConnectionWidget* connectionOverlay() const { return overlay_; }
  // The login terms dialog (TncOnloginDialog) while it is open, else nullptr.
  BarrierDialog* termsDialog() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void showStep(LoginScreenState state);
  // The controller's showTermsDialog: the form's link and a login without the agreement.
  void showTerms();

  QPointer<LoginController> controller_;
  QWidget* content_ = nullptr;
  LoginPicture* picture_ = nullptr;
  QWidget* stepArea_ = nullptr;
  QWidget* step_ = nullptr;
  MasterDataCard* card_ = nullptr;
  ConnectionWidget* overlay_ = nullptr;
  QPointer<BarrierDialog> terms_;
  Subscription stateSub_;
};

class LoginScreenWrapper : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 460;

  explicit LoginScreenWrapper(QWidget* parent = nullptr);
  ~LoginScreenWrapper() override;

  LoginScreen* screen() const { return screen_; }
  PopUpMenuButtonCustom* menuButton() const { return menu_; }
  AppGenerateButton* closeButton() const { return close_; }

  // The entries of the window menu.
  inline static const QString kGenerateLog = QStringLiteral("Generate Log");
  inline static const QString kClearCache = QStringLiteral("Clear Cache");

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeButtons();

  LoginScreen* screen_ = nullptr;
  PopUpMenuButtonCustom* menu_ = nullptr;
  AppGenerateButton* close_ = nullptr;
  QWidget* buttons_ = nullptr;
  Subscription downloadingSub_;
};

}  // namespace tiller
