#pragma once
// The navigation between the top-level routes: one route at a time in the
// terminal's window. Replacing the routes runs the new route's guard, binds
// it (its registrations belong to it), shows its screen in the window, then
// closes the old route: its screen deleted (its widgets hold the route's
// controllers), then its controller's onClose, then its registrations
// removed newest first. A replacement asked for while a route's code runs
// happens on the next turn of the event loop, so no screen or controller is
// deleted under its own feet.

#include "core/base/rx.h"
#include "shell/routes/app_routes.h"

#include <QObject>
#include <QPointer>

class QStackedLayout;
class QWidget;

namespace tiller {

class RouteNavigator : public QObject {
  Q_OBJECT
 public:
  // Shows the routes inside window (the terminal's OS window).
  explicit RouteNavigator(QWidget* window, QObject* parent = nullptr);
  ~RouteNavigator() override;

  // The name of the route shown, empty before the first.
  Rx<QString> currentRoute;
  // How many routes have been entered in this run.
  int entries() const { return entries_; }

  // Replaces every route by name on the next turn of the event loop.
  void offAllNamed(const QString& name);
  // The same at once (start-up and tests).
  void offAllNamedNow(const QString& name);
  // The screen of the current route.
  QWidget* currentPage() const { return page_; }
  // Removes the current route (the window is closing).
  void clear();

  // The registered navigator, or nullptr.
  static RouteNavigator* find();

 private:
  void closeCurrent();

  QPointer<QWidget> window_;
  QStackedLayout* stack_;
  QPointer<QWidget> page_;
  QString scope_;
  RouteLife life_;
  int entries_ = 0;
  quint64 generation_ = 0;
};

}  // namespace tiller
