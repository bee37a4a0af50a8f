#pragma once
// Snack bars and notice dialogs raised by the core. The widget side installs a
// sink at start-up; without one (headless tests) every request is recorded.

#include "core/base/enums.h"

#include <QString>

#include <vector>

namespace tiller {

// Default follows the desktop-layout flag: bottom right on the desk, top centre
// otherwise. An explicit placement moves the card; stacking still follows the flag.
enum class SnackbarPosition { Default, TopCenter, BottomRight };

struct SnackbarRequest {
  SnackbarType type = SnackbarType::INFO;
  QString message;
  QString title;
  int durationMs = 6000;
  bool withIcon = true;
  SnackbarPosition position = SnackbarPosition::Default;
  // A message is cut after three lines; a note the terminal itself gives
  // (an information mark's) is shown whole.
  bool wholeMessage = false;
};

class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  virtual void showSnackbar(const SnackbarRequest& request) = 0;
  virtual void showWarning(const QString& subtitle, const QString& title) = 0;
  virtual void showLoading() = 0;
  virtual void closeSnackbars() {}
  virtual void closeLoading() {}
};

class NotificationPopup {
 public:
  static constexpr int kDefaultDurationMs = 6000;

  static void snackbarSuccess(const QString& message, const QString& title, int durationMs = kDefaultDurationMs);
  static void snackbarFailed(const QString& message, const QString& title, int durationMs = kDefaultDurationMs);
  static void snackbarWarning(const QString& message, const QString& title, int durationMs = kDefaultDurationMs);
  static void snackbarInfo(const QString& message, const QString& title, int durationMs = kDefaultDurationMs,
                           bool withIcon = true);
  // An information snack bar that shows its whole message: the note of an
  // information mark.
  static void snackbarNote(const QString& message, const QString& title);
  static void appSnackbar(const QString& message, const QString& title, SnackbarType type,
                          SnackbarPosition position = SnackbarPosition::Default,
                          int durationMs = kDefaultDurationMs, bool withIcon = true);
  static void showWarning(const QString& subtitle, const QString& title = QStringLiteral("Loading"));
  static void showLoading();
  // Closes the dialog of showLoading, if one is open.
  static void closeLoading();
  static void closeSnackbars();

  // The sink is not owned; pass nullptr to uninstall.
  static void installSink(NotificationSink* sink);
  static NotificationSink* sink();

  // What was asked while no sink was installed.
  static const std::vector<SnackbarRequest>& recorded();
  static void clearRecorded();

 private:
  static void show(SnackbarRequest r);
};

}  // namespace tiller
