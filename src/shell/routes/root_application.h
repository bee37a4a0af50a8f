#pragma once
// The root of the terminal's user interface: its one OS window, the themes,
// the locale and text scale, the snack bars, and the routes, starting on
// "/login".

#include <QObject>

#include <memory>

class QWidget;

namespace tiller {

class RouteNavigator;
class SnackbarHost;
class WindowControl;

class RootApplication : public QObject {
  Q_OBJECT
 public:
  inline static const QString kTitle = QStringLiteral("Tiller");

  RootApplication();
  ~RootApplication() override;

  // The platform's text scale held to 0.95 .. 1.2.
  static double clampTextScale(double scale);
  // Closes the dialog on top of the others, as its Escape does (one that the
  // user may not dismiss stays); the platform's file dialog is the user's.
  static void closeTopDialog();

  // Installs the theme of the preferences, the en_US locale, the text scale,
  // the snack bars, the shell's pages, the route changes and the closing of
  // the top dialog, then shows "/login".
  void start();
  // Closes the route shown (its controller first) before the services go.
  void stop();

  QWidget* window() const { return window_.get(); }
  RouteNavigator* navigator() const { return navigator_.get(); }
  WindowControl* windowControl() const { return control_.get(); }
  SnackbarHost* snackbars() const { return snackbars_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
  std::shared_ptr<WindowControl> control_;
  std::shared_ptr<RouteNavigator> navigator_;
  std::unique_ptr<SnackbarHost> snackbars_;
  bool started_ = false;
};

}  // namespace tiller
