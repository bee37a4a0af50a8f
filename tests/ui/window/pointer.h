#pragma once
// Pointer and key input routed as the window system routes it: to the
// deepest visible widget under the point, which keeps the pointer until the
// button is released.

#include "ui/ui_events.h"

#include <QKeyEvent>

namespace tiller::test {

class Pointer {
 public:
  // Presses at pos of top (a top-level widget or any widget under it).
  void press(QWidget* top, QPoint pos) {
    QWidget* w = top->childAt(pos);
    target_ = w ? w : top;
    global_ = top->mapToGlobal(pos);
    mouse(target_, QEvent::MouseButtonPress, target_->mapFromGlobal(global_));
  }
  void moveBy(QPoint delta) {
    global_ += delta;
    if (target_) send(QEvent::MouseMove);
  }
  void release() {
    if (target_) send(QEvent::MouseButtonRelease);
    target_ = nullptr;
  }
  void click(QWidget* top, QPoint pos) {
    press(top, pos);
    release();
  }

 private:
  void send(QEvent::Type type) {
    const QPoint local = target_->mapFromGlobal(global_);
    QMouseEvent e(type, QPointF(local), QPointF(global_), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target_, &e);
  }
  QPointer<QWidget> target_;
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
