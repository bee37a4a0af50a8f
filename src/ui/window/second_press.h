#pragma once
// The second press of a double-click belongs to the gesture its first press
// began. Users double-click buttons by habit: when the first click opens a
// dialog (an in-window dialog, a barrier dialog, a drop-down box, a popup
// menu), the second press lands on what just opened, which the user has not
// seen yet. It reaches nothing there: it neither dismisses the dialog as a
// tap outside would nor presses a button of it that lies under the point.
// And on a dialog's own backdrop the second press of a double-click never
// counts as a tap outside: its first press already did what a tap outside
// does (or brought the window forward, which leaves its dialogs open).
//
// The same when the first click closes what it landed on (it picks an
// entry of a list, of search results or of a popup menu, presses a
// dialog's button, taps outside a dialog or a list): the second press would
// land on what lay under it, a control the user never aimed at, and
// reaches nothing. Only the surface the first press landed on counts: one
// that a reply or a timer closes meanwhile leaves a double-click elsewhere
// (on a price ladder) alone.
//
// Qt delivers that second press as a double-click event (to the window
// under the point, also when it is another window than the first press's,
// and to an open popup wherever the point is), then its release; both are
// held back here. A single tap outside a dialog that was already open closes
// it as before.
//
// Every application watches from its start. Dialog and popup windows are
// shielded as they show; surfaces inside a window call shield().

class QWidget;

namespace tiller::second_press {

// The surface of a dialog that opens now: its backdrop and everything on it.
// Call when it shows (again).
void shield(QWidget* surface);

}  // namespace tiller::second_press
