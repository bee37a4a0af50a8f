/*
 * Runs the life of a window's controller and passes the keyboard between windows. Registration
 * stores the controller under its tag and then starts it; closing runs onClose while it is still
 * registered. Focus news from checkFocus or the desk meets in updateFocus, which calls focusAction
 * on a change to install or clear the key handler. handlerOwner, shared by all controllers,
 * records whose handler is installed.
 */
#include "ui/window/app_widget_controller.h"

#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/service/keyboard_service.h"
#include "core/store/wlog.h"
#include "ui/window/app_widget_view.h"
#include "ui/window/desk_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace tiller {

namespace {
// The controller whose handler the keyboard service holds now.
QPointer<AppWidgetController>& handlerOwner() {
  static QPointer<AppWidgetController> owner;
  return owner;
}
}  // namespace

DeskWindows* DeskWindows::find() { return registry().find<DeskWindows>(); }

AppWidgetController::AppWidgetController(QString tag) : tag(std::move(tag)) {}

AppWidgetController::~AppWidgetController() = default;

void AppWidgetController::onInit() {
  // onReady waits for the event loop, so the code that registers the controller can finish first.
  // A window closed within that same turn never gets onReady.
  QPointer<AppWidgetController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && !self->closed_) self->onReady();
  });
}

void AppWidgetController::onReady() { WLog::success(tag + QStringLiteral(" :: OPEN"), kLogName); }

void AppWidgetController::onClose() {
  // Others may still hold the controller after it is closed, so this flag, not destruction, stops
  // a pending onReady and the key handler.
  closed_ = true;
  if (handlerOwner() == this) {
    KeyboardService::instance().keyHandler = nullptr;
    handlerOwner() = nullptr;
  }
  WLog::success(tag + QStringLiteral(" :: CLOSE "), kLogName);
}

void AppWidgetController::onActive() { checkFocus(); }

void AppWidgetController::onInActive() { checkFocus(); }

void AppWidgetController::focusAction() {
  auto& keyboard = KeyboardService::instance();
  if (isFocus()) {
    WLog::info(QStringLiteral("FOCUS_ON : ") + tag, kLogName);
    QPointer<AppWidgetController> self(this);
    keyboard.keyHandler = [self](const QKeyEvent& e) { return self && !self->closed_ && self->keyboardHandler(e); };
    handlerOwner() = this;
  } else {
    WLog::info(QStringLiteral("FOCUS_OFF : ") + tag, kLogName);
    // Only our own handler goes: a window closed after the new top took the
    // keys must not take them away from it.
    if (handlerOwner() == this) {
      keyboard.keyHandler = nullptr;
      handlerOwner() = nullptr;
    }
  }
}

WindowArguments AppWidgetController::argument() const {
  auto* nav = registry().find<NavigationHelper>();
  return nav ? nav->argument(tag) : WindowArguments{};
}

bool AppWidgetController::isDesktopMode() const { return MainWindowState::isDesktopLayout(); }

void AppWidgetController::checkFocus() {
  auto* nav = registry().find<NavigationHelper>();
  updateFocus(nav && nav->isOnFocus(tag));
}

void AppWidgetController::updateFocus(bool focused) {
  if (focused == isFocus()) return;
  // raisingByPress holds only during the press, so it is remembered here. isFocus must be set
  // before focusAction, which reads it.
  focusedByPress_ = focused && raisingByPress;
  isFocus = focused;
  focusAction();
}

bool AppWidgetController::keepsClickedFocus() const {
  if (!focusedByPress_ || !isFocus()) return false;
  // Climbs from the focused widget to the nearest enclosing window view; that view's tag decides.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* view = qobject_cast<AppWidgetView*>(w)) return view->tag == tag;
  return false;
}

QString AppWidgetController::showWidgetDialog(WidgetDialog dialog) {
  const QString id = QString::number(++dialogCounter);
  dialogViews.put(id, std::move(dialog));
  return id;
}

void AppWidgetController::closeWidgetDialogId(const QString& id) { dialogViews.remove(id); }

void AppWidgetController::closeWidgetDialog() {
  if (dialogViews.empty()) return;
  // With "1", "2" and "3" open, closing "3" by id makes this remove "2".
  dialogViews.remove(dialogViews.entries().back().first);
}

bool AppWidgetController::dismissWidgetDialog() {
  // Only the newest dialog is looked at: one that may not be dismissed also shields those below
  // it.
  if (dialogViews.empty() || !dialogViews.entries().back().second.isDismissable) return false;
  dialogViews.remove(dialogViews.entries().back().first);
  return true;
}

void AppWidgetController::makeTopWidget() const {
  if (auto* frame = windowKey.currentState()) frame->makeTopWidget();
}

AppWidgetController& registerWindowController(std::shared_ptr<AppWidgetController> controller) {
  // Taken before the move empties the pointer; the registry then keeps the object alive.
  AppWidgetController& c = *controller;
  registry().put<AppWidgetController>(std::move(controller), c.tag);
  c.onInit();
  return c;
}

void unregisterWindowController(const QString& tag) {
  // This shared pointer keeps the controller alive until its removal is finished.
  auto keep = registry().findShared<AppWidgetController>(tag);
  if (!keep) return;
  keep->onClose();
  registry().remove<AppWidgetController>(tag);
}

AppWidgetController* findWindowController(const QString& tag) { return registry().find<AppWidgetController>(tag); }

}  // namespace tiller
