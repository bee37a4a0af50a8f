#pragma once
// The cover laid over the login window and the main window while the server
// connection is not connected: the state ("CONNECTING", "DISCONNECT", or
// "CONFIG" while the settings are open), a spinner or the crossed-out Wi-Fi
// icon with "Retry", the connection's status text, and a settings button
// that opens the compact server choice. Saving a host there closes the
// connection and starts it on the new server.

#include "core/base/rx.h"
#include "shell/frame/widgets/layers.h"

#include <QPointer>

#include <functional>

class QStackedLayout;

namespace tiller {

class AppGenerateButton;
class ConnectionForm;
class StompConnection;
class ThemedText;

class ConnectionWidget : public BlurCover {
  Q_OBJECT
 public:
  inline static const QString kLogName = QStringLiteral("CONNECTION");

  // Covers source (a sibling below it) while connection is not connected.
  // onServerChanged runs once the connection stands after a server change
  // made here (the main window logs out then).
  ConnectionWidget(StompConnection* connection, QWidget* source, std::function<void()> onServerChanged = {},
                   QWidget* parent = nullptr);
  ~ConnectionWidget() override;

  bool isSettingsOpen() const { return settings_(); }
  QString title() const;
  QString statusText() const;
  AppGenerateButton* retryButton() const { return retry_; }
  AppGenerateButton* settingsButton() const { return settingsButton_; }
  ConnectionForm* form() const { return form_; }

  void openSettings();
  // The compact form's save: the server change.
  void changeServer(const QString& host);

 private:
  void follow();

  QPointer<StompConnection> connection_;
  std::function<void()> onServerChanged_;
  Rx<bool> settings_{false};
  SubscriptionBag subs_;
  Subscription waitForConnected_;
  QWidget* card_ = nullptr;
  ThemedText* title_ = nullptr;
  ThemedText* status_ = nullptr;
  QWidget* spinner_ = nullptr;
  QWidget* wifiOff_ = nullptr;
  AppGenerateButton* retry_ = nullptr;
  AppGenerateButton* settingsButton_ = nullptr;
  QStackedLayout* body_ = nullptr;
  QWidget* statusPage_ = nullptr;
  QWidget* formPage_ = nullptr;
  ConnectionForm* form_ = nullptr;
};

}  // namespace tiller
