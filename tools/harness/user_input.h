#pragma once
// Input as a user gives it, sent to the real widgets.

#include <QPoint>
#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

namespace tiller::harness {

// Replaces the text of a field as a user's typing would.
void typeInto(QLineEdit* edit, const QString& text);
// A click at pos of w (its middle by default) as the mouse gives it: at that
// point of w's window, which finds the widget under it. False when w's
// window is not on screen.
bool click(QWidget* w, QPoint pos = QPoint(-1, -1));
// A key as the platform delivers it: press and release to the widget that
// has the keyboard focus (an open popup's while one is open; else the active
// window), through the application's key filter. False when nothing could
// take it.
bool pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
// Each character of text pressed that way: whatever has the focus gets it.
void typeKeys(const QString& text);

}  // namespace tiller::harness
