#include "harness/user_input.h"

#include "harness/pointer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace tiller::harness {

void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(edit, &erase);
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
}

bool click(QWidget* w, QPoint pos) {
  if (!w) return false;
  PointerDevice::settle();  // where w stands now
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  return PointerDevice::click(w, pos);
}

bool pressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // Where Qt's window hands a key from the platform: a keyboard grab, else
  // an open popup (its focus widget), else the focus widget.
  QWidget* to = QWidget::keyboardGrabber();
  if (QWidget* popup = QApplication::activePopupWidget(); !to && popup)
    to = popup->focusWidget() ? popup->focusWidget() : popup;
  if (!to) to = QApplication::focusWidget();
  if (!to) to = QApplication::activeWindow();
  if (!to) return false;
  QPointer<QWidget> target = to;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  // The press may have moved the focus (a field opened): the release follows it.
  QWidget* now = QApplication::focusWidget() ? QApplication::focusWidget() : target.data();
  if (!now) return true;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(now, &release);
  return true;
}

void typeKeys(const QString& text) {
  for (QChar ch : text) {
    const QChar up = ch.toUpper();
    int key = 0;
    if (up >= QLatin1Char('A') && up <= QLatin1Char('Z'))
      key = Qt::Key_A + (up.unicode() - 'A');
    else if (ch.isDigit())
      key = Qt::Key_0 + ch.digitValue();
    else
      key = ch.unicode();
    pressKey(key, Qt::NoModifier, QString(ch));
  }
}

}  // namespace tiller::harness
