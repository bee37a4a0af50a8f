#pragma once
// The mouse as the window system drives it. A press, a move or a release is
// handed to a top-level window at a point of the screen, and Qt does the
// rest as for a real pointer: it finds the widget under the point (a covered
// or transparent widget never gets it), lets an event that widget ignores go
// on to its parents, keeps the pressed widget as the pointer's grab until the
// release, gives everything to an open popup, and makes the second of two
// quick presses a double-click. A window that opened over the one meant
// (a modal dialog that the first click of a double-click opened, which
// covers its window) takes what lands on it, as on screen. Header-only: the
// widget tests use it without the rest of the harness.

#include <QApplication>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Qt's own entry for input from the window system, delivered at once (the
// one its test library drives windows with).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace tiller::harness {

class PointerDevice {
 public:
  // Each returns false when no window on screen could take the event (the
  // widget's window was never shown, or is hidden).
  static bool press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    settle();
    return w && pressAt(w->window(), w->mapToGlobal(pos), button);
  }
  static bool move(QWidget* w, QPoint pos) {
    settle();
    return w && moveTo(w->window(), w->mapToGlobal(pos));
  }
  static bool release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    settle();
    return w && releaseAt(w->window(), w->mapToGlobal(pos), button);
  }

  // A press and a release at pos of w, a new click (not the second of a double-click).
  static bool click(QWidget* w, QPoint pos) {
    if (!w) return false;
    pause();
    settle();
    // Kept before the press: the press may close the widget or its window.
    const QPointer<QWidget> top = w->window();
    const QPoint global = w->mapToGlobal(pos);
    const bool pressed = pressAt(top, global, Qt::LeftButton);
    between();
    releaseAt(top, global, Qt::LeftButton);
    return pressed;
  }
  // Two clicks within the double-click time.
  static bool doubleClick(QWidget* w, QPoint pos) {
    if (!w) return false;
    pause();
    settle();
    const QPointer<QWidget> top = w->window();
    const QPoint global = w->mapToGlobal(pos);
    bool sent = pressAt(top, global, Qt::LeftButton);
    between();
    releaseAt(top, global, Qt::LeftButton);
    between();
    sent = pressAt(top, global, Qt::LeftButton) && sent;
    between();
    releaseAt(top, global, Qt::LeftButton);
    return sent;
  }

  // The global forms: top is the window the point is meant to be in.
  static bool pressAt(QWidget* top, QPoint global, Qt::MouseButton button) {
    State& s = state();
    QWidget* to = target(top, global);
    if (!to) return false;
    s.buttons |= button;
    if (!s.grab) s.grab = to;
    return deliver(to, global, QEvent::MouseButtonPress, button);
  }
  static bool moveTo(QWidget* top, QPoint global) {
    QWidget* to = target(top, global);
    return to && deliver(to, global, QEvent::MouseMove, Qt::NoButton);
  }
  static bool releaseAt(QWidget* top, QPoint global, Qt::MouseButton button) {
    State& s = state();
    s.buttons &= ~Qt::MouseButtons(button);
    QWidget* to = target(top, global);
    if (!s.buttons) s.grab = nullptr;
    return to && deliver(to, global, QEvent::MouseButtonRelease, button);
  }
  // Lets the window catch up with what was asked of it (queued shows, posted
  // layouts): a user clicks what the screen shows, after the event loop has
  // turned, never a widget where it stood before its layout ran.
  static void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // Lets the double-click time pass: the next press starts a new click.
  static void pause() { state().time += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1; }

 private:
  struct State {
    Qt::MouseButtons buttons;
    QPointer<QWidget> grab;  // the window that took the press, until the last release
    int time = 1000;
  };
  static State& state() {
    static State s;
    return s;
  }
  // A hand takes some time between a press and a release: what the press
  // posted (a popup's press handed on, a deferred call) runs first.
  static void between() { settle(); }
  static bool onScreen(const QWidget* top) { return top && top->isVisible() && top->windowHandle(); }
  // An open popup takes the pointer; a window that took a press keeps it
  // until the release; a modal window over the point covers the windows it
  // blocks; otherwise the window the point is meant to be in.
  static QWidget* target(QWidget* top, QPoint global) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    State& s = state();
    if (onScreen(s.grab)) return s.grab;
    if (QWidget* modal = modalOver(top, global)) return modal;
    return onScreen(top) ? top : nullptr;
  }
  // The modal window on screen at global that blocks top: top is neither it
  // nor one of its own windows (nor, for a window-modal one, another window
  // than its parent's).
  static QWidget* modalOver(QWidget* top, QPoint global) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!top || !modal || !onScreen(modal) || !modal->geometry().contains(global)) return nullptr;
    for (QWidget* w = top; w; w = w->parentWidget())
      if (w == modal) return nullptr;
    if (modal->windowModality() == Qt::WindowModal && !(modal->parentWidget() && modal->parentWidget()->window() == top->window()))
      return nullptr;
    return modal;
  }
  static bool deliver(QWidget* to, QPoint global, QEvent::Type type, Qt::MouseButton button) {
    State& s = state();
    s.time += 1;
    qt_handleMouseEvent(to->windowHandle(), QPointF(to->mapFromGlobal(global)), QPointF(global), s.buttons, button,
                        type, QGuiApplication::keyboardModifiers(), s.time);
    return true;
  }
};

}  // namespace tiller::harness
