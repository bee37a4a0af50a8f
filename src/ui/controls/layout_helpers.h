#pragma once
// Small layout chores that views repeat.

#include <functional>

class QLayout;
class QWidget;

namespace tiller {

// w in a row of its own, centred across the row's width.
QWidget* centred(QWidget* w);

// Empties layout, nested layouts and spacers included. Its widgets leave at
// once (hidden, out of the layout and the widget tree) and are deleted when
// the event being handled is done: the widget that asked (a button in the
// row it rebuilds) may still be on the stack.
void clearLayout(QLayout* layout);

// Shows w in layout in place of everything it held.
void replaceLayoutContent(QLayout* layout, QWidget* w);

// Calls fn after every change of watched's size, for as long as watched lives
// (the layouts that change with the width they are given).
void onResize(QWidget* watched, std::function<void()> fn);

}  // namespace tiller
