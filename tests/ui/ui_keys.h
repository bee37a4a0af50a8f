#pragma once
// Key events for widget tests: offered to the application's key filter first,
// as the platform does, and when it does not handle them delivered to the
// focused widget (or the given one).

#include "core/service/keyboard_service.h"
#include "support/qt_wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tiller::test {

enum class KeyPhase { Down, Repeat, Up };

// True when the key filter handled it.
inline bool key(int k, KeyPhase phase = KeyPhase::Down, Qt::KeyboardModifiers mods = Qt::NoModifier,
                QWidget* target = nullptr) {
  QKeyEvent e(phase == KeyPhase::Up ? QEvent::KeyRelease : QEvent::KeyPress, k, mods, QString(),
              phase == KeyPhase::Repeat);
  if (KeyboardService::instance().handleKeyEvent(e)) return true;
  if (!target) target = QApplication::focusWidget();
  if (target) static_cast<QObject*>(target)->event(&e);
  return false;
}

// A press and a release.
inline void tap(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
  key(k, KeyPhase::Down, mods, target);
  key(k, KeyPhase::Up, mods, target);
}

// Shows a window and waits until it is the active one, so that focus works.
inline bool showActive(QWidget& window) {
  window.show();
  window.activateWindow();
  window.raise();
  return waitUntil([&] { return window.isActiveWindow(); });
}

// Handlers registered with the key filter besides the window's own.
inline size_t keyHandlers() { return KeyboardService::instance().handlerCount(); }

// Counts the presses that reach it.
class PressProbe : public QWidget {
 public:
  explicit PressProbe(int* count) : count_(count) { setMinimumSize(120, 40); }

 protected:
  void mousePressEvent(QMouseEvent*) override { ++*count_; }

 private:
  int* count_;
};

}  // namespace tiller::test
