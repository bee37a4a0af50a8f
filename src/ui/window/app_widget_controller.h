#pragma once
// The controller half of every inner window. A page's controller derives
// from it; the page registry creates it with the window tag (page name, a
// dot, the window id), registers it under that tag and drives its life:
//
//   registerWindowController(tag)  onInit, then onReady one turn later ("<tag> :: OPEN")
//   onActive / onInActive          connection up or down, layout switch; bind and unbind live data here
//   onArgumentUpdated              new arguments for an open window
//   updateFocus / checkFocus       top place gained or lost: installs the window's key handler
//   unregisterWindowController     onClose ("<tag> :: CLOSE "), then the registration goes
//
// It also keeps the window's in-window dialogs: panels drawn over the window
// itself, numbered "1", "2", ... per window, never reused.

#include "core/base/rx.h"
#include "core/model/parameter_window.h"
#include "ui/window/window_key.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace tiller {

// One in-window dialog: how to build its content and how to lay it out.
struct WidgetDialog {
  WidgetDialog() = default;
  WidgetDialog(std::function<QWidget*(const QString& id)> builder) : builder(std::move(builder)) {}

  // Builds the content for the dialog id; called by each view that shows it.
  std::function<QWidget*(const QString& id)> builder;
  // Width (height) of the box from the largest width (height) available; a
  // missing function or value takes the default.
  std::function<std::optional<double>(double)> width;
  std::function<std::optional<double>(double)> height;
  bool isBlur = true;
  bool isDismissable = true;
};

class AppWidgetController : public QObject {
  Q_OBJECT
 public:
  inline static const QString kLogName = QStringLiteral("NAVIGATION");

  explicit AppWidgetController(QString tag);
  ~AppWidgetController() override;

  const QString tag;
  // Given by the desk right after the controller is created; empty in the
  // single-page layout.
  WindowKey windowKey;
  // The open dialogs by id, in opening order.
  RxMap<QString, WidgetDialog> dialogViews;
  qint64 dialogCounter = 0;
  // Window-grid columns the body spans; the view sets it at every layout.
  qint64 widthScale = 0;
  Rx<bool> isFocus{false};

  // Life cycle (see above). Overrides call the base.
  virtual void onInit();
  virtual void onReady();
  virtual void onClose();
  virtual void onActive();
  virtual void onInActive();
  virtual void onArgumentUpdated() {}
  // Installs this window's key handler while it has the focus, clears it when it loses it.
  virtual void focusAction();
  // True when the window consumed the key.
  virtual bool keyboardHandler(const QKeyEvent& event) { return false; }

  // This window's arguments (through the navigation), empty when none.
  WindowArguments argument() const;
  // The desktop layout is in force.
  bool isDesktopMode() const;
  // Asks the navigation whether this window is on top; runs focusAction on a change.
  void checkFocus();
  // Told by the desk; runs focusAction on a change.
  void updateFocus(bool focused);

  // Opens a dialog over this window and returns its id at once.
  QString showWidgetDialog(WidgetDialog dialog);
  void closeWidgetDialogId(const QString& id);
  // Closes the most recently opened dialog that is still open.
  void closeWidgetDialog();
  // Closes the most recently opened dialog as a tap beside it would: not
  // one its user may not dismiss (a wait). False when nothing closed.
  bool dismissWidgetDialog();
  bool isWidgetDialogIdOpen(const QString& id) const { return dialogViews.contains(id); }
  bool isWidgetDialogOpen() const { return !dialogViews.empty(); }

  // Brings this window to the front through its frame; nothing without one.
  void makeTopWidget() const;

  // Set by the desk while a mouse press brings a window to the front (the
  // press goes on to the widget under the pointer right after).
  inline static bool raisingByPress = false;
  // Counted by the desk at every mouse press in one of its windows: a window
  // that moves the focus a moment after something happened leaves it alone
  // when the user has pressed somewhere since.
  inline static int desktopPresses = 0;
  // The window came to the front by a press that put the keyboard focus on
  // one of its own widgets (a field clicked): a window that focuses a field
  // of its choice when it comes forward leaves that focus where the user put it.
  bool keepsClickedFocus() const;

  bool isClosed() const { return closed_; }

 private:
  bool closed_ = false;
  bool focusedByPress_ = false;
};

// Registers controller under tag and starts it (onInit, then onReady on the
// next turn of the event loop). Replaces a controller registered under tag.
AppWidgetController& registerWindowController(std::shared_ptr<AppWidgetController> controller);
// Closes the controller registered under tag (onClose) and removes it.
void unregisterWindowController(const QString& tag);
// The controller registered under tag, or nullptr.
AppWidgetController* findWindowController(const QString& tag);

}  // namespace tiller
