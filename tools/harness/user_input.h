#pragma once
// Input as a user gives it, sent to the real widgets.

#include <QString>

class QLineEdit;
class QWidget;

namespace tiller::harness {

// Replaces the text of a field as a user's typing would.
void typeInto(QLineEdit* edit, const QString& text);
// A press and a release in the middle of w.
void click(QWidget* w);

}  // namespace tiller::harness
