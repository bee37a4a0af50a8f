#pragma once
// A key as the window system delivers it: to the window that has the
// keyboard, where Qt hands it to an open pop-up first (a menu, a dialog's
// list), then through the application's key filter to the focused widget.
// Header-only.

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// Qt's own entry for key input from the window system, delivered at once.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace tiller::test {

// False when no window could take it. `in`: the window the user types in,
// when the platform names none (offscreen, once a pop-up has closed).
inline bool systemKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
                      QWidget* in = nullptr) {
  QPointer<QWindow> to = QGuiApplication::focusWindow();
  if (!to && in && !QApplication::activePopupWidget()) to = in->window()->windowHandle();
  if (!to)
    if (QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow())
      to = w->windowHandle();
  if (!to) return false;
  qt_handleKeyEvent(to, QEvent::KeyPress, key, mods, text, false, 1);
  // The press may have closed the window that took it.
  if (!to) to = QGuiApplication::focusWindow();
  if (to) qt_handleKeyEvent(to, QEvent::KeyRelease, key, mods, text, false, 1);
  return true;
}

}  // namespace tiller::test
