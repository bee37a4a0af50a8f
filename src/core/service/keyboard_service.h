#pragma once
// The one entry point for hardware keys: an application-wide event filter.
// An open pop-up, menu or modal dialog gets every key first: while one is up
// the filter leaves the keys to it. Otherwise a key event goes to the open
// lists of the windows (a search list, a dropdown), then to the focused
// window's handler, then (on a press) to the main window's shortcut table,
// then to the handlers others registered, in order; the first that handles it
// consumes it. It also tracks whether a Control key is held.

#include "core/base/rx.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QKeyEvent;

namespace tiller {

// A plain QObject (no signals): it only filters events.
class KeyboardService : public QObject {
 public:
  using KeyHandler = std::function<bool(const QKeyEvent&)>;

  // The one instance, made (and installed on the application) on first use.
  static KeyboardService& instance();

  // Shortcut table: key label (as keyLabel gives it, e.g. "F2") to action.
  std::map<QString, std::function<void()>> keyActions;
  // The focused window's handler; true = handled.
  KeyHandler keyHandler;
  bool isCtrlPressed = false;

  // Whether a pop-up, menu or modal dialog is open; the shell installs it
  // (the core knows no widgets).
  std::function<bool()> isOverlayOpen;

  // A further handler, called after the focused window and the shortcuts, in
  // registration order, for every key event; it stays while the subscription lives.
  Subscription addHandler(KeyHandler handler);
  // The handler of a list that opens over a window (it handles keys only
  // while open): called before the focused window's handler.
  Subscription addListHandler(KeyHandler handler);
  size_t handlerCount() const { return handlers_.size() + listHandlers_.size(); }

  // Routes one key event; true when it was handled.
  bool handleKeyEvent(const QKeyEvent& event);

  // The label of the event's key: "F2", "A", "1", "Escape", "Enter", "Tab",
  // "Arrow Up", "Page Down", "Control", ...
  static QString keyLabel(const QKeyEvent& event);

  // Installs the filter on the application object (done by instance()).
  void install();
  // Back to the start state (tests).
  void reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyboardService() = default;
  void updateCtrl(const QKeyEvent& event, bool pressed);
  bool isRedelivery(const QObject* watched, const QKeyEvent& event) const;

  Subscription add(std::map<quint64, KeyHandler>& to, KeyHandler handler);
  static bool runHandlers(const std::map<quint64, KeyHandler>& handlers, const QKeyEvent& event);

  std::map<quint64, KeyHandler> handlers_;
  std::map<quint64, KeyHandler> listHandlers_;
  quint64 nextHandlerId_ = 1;
  bool installed_ = false;
  // The key event under delivery: Qt hands one event to the window, the
  // focused widget and its parents, and the filter sees each hand-over.
  const QEvent* lastEvent_ = nullptr;
  QPointer<QObject> lastReceiver_;
  quint64 lastStamp_ = 0;
  int lastType_ = 0;
  int lastKey_ = 0;
};

// Matching a key event in a window's handler.
struct KeyEventEX {
  // The event's key is key, Control and Shift are held exactly as asked, and no Alt.
  static bool isKey(const QKeyEvent& event, int key, bool useCTRL = false, bool useSHIFT = false);
};

}  // namespace tiller
