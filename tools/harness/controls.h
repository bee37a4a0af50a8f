#pragma once
// The controls a user sees on a part of a window: every visible, enabled
// widget that takes a click (buttons, fields, lists, tabs, menu titles, and
// our own tappable widgets, which show the pointing hand), each with the
// point a user would click: in the part of it that is not clipped away. A
// widget with parts (tabs, menu titles, table columns, header sections)
// gives one control per part.
//
// A control's key names it by its place in the tree below the root (class
// and rank among its siblings of that class, then its part), so a part of
// the window that is built again shows the same keys.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace tiller::harness {

struct Control {
  QPointer<QWidget> widget;
  QPoint at;      // in the widget
  QString key;    // its place below the root
  QString label;  // what it shows or says, for a log
};

// Whether the widget takes clicks, leaving aside whether it can now.
bool takesClicks(const QWidget* w);
// Every visible, enabled control at or below root, in the order of the tree.
std::vector<Control> controlsOf(QWidget* root);
// What the widget shows or says: its text, tool tip or object name, with its class.
QString describeWidget(const QWidget* w);
// The windows on screen but tool tips, in an order that does not change from
// run to run (Qt keeps its windows in a hash): by class, name and place.
QList<QWidget*> windowsOnScreen();

}  // namespace tiller::harness
