#pragma once
// Input as a user gives it, sent to the real widgets.

#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

namespace tiller::harness {

// Replaces the text of a field as a user's typing would.
void typeInto(QLineEdit* edit, const QString& text);
// A press and a release in the middle of w.
void click(QWidget* w);
// A key as the platform delivers it: press and release to the widget that
// has the keyboard focus (else the active window), through the application's
// key filter. False when nothing could take it.
bool pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
// Each character of text pressed that way: whatever has the focus gets it.
void typeKeys(const QString& text);

}  // namespace tiller::harness
