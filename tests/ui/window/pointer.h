#pragma once
// Pointer and key input for the window tests.

#include "ui/ui_events.h"

#include <QKeyEvent>

namespace tiller::test {

// A press held while the pointer moves, then released: drags. Every event
// goes through the window (ui_events.h), so the pressed widget keeps the
// pointer until the release.
class Pointer {
 public:
  // Presses at pos of top (a top-level widget or any widget under it).
  void press(QWidget* top, QPoint pos) {
    harness::PointerDevice::pause();
    harness::PointerDevice::settle();
    window_ = top->window();
    global_ = top->mapToGlobal(pos);
    detail::mustReach(harness::PointerDevice::pressAt(window_, global_, Qt::LeftButton), top);
  }
  void moveBy(QPoint delta) {
    global_ += delta;
    harness::PointerDevice::moveTo(window_, global_);
  }
  void release() { harness::PointerDevice::releaseAt(window_, global_, Qt::LeftButton); }
  void click(QWidget* top, QPoint pos) {
    press(top, pos);
    release();
  }
  // A press at pos of top, moved by `by` in two steps, released.
  void drag(QWidget* top, QPoint pos, QPoint by) {
    press(top, pos);
    moveBy(QPoint(by.x() / 2, by.y() / 2));
    moveBy(by - QPoint(by.x() / 2, by.y() / 2));
    release();
  }

 private:
  QPointer<QWidget> window_;
  QPoint global_;
};

inline void keyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

inline void keyClicks(QWidget* w, const QString& text) {
  for (QChar c : text) keyClick(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

}  // namespace tiller::test
