#pragma once
// Whether a pop-up or dialog may be a translucent window. A compositing
// window system blends such a window with what lies under it. An X server
// without a compositing manager does not: it paints translucent windows into
// the screen itself, each over the others whenever it changes, so a
// translucent pop-up over the terminal's own (translucent) window shows
// nothing but that window, and a translucent barrier comes out black. There
// the pop-ups and dialogs are opaque. Nor does such a server show what lies
// under the pixels that a window's mask cuts away: over the terminal's window
// they stay black. So those windows keep their whole rectangle and draw, at
// their rounded corners, a picture of what lies under them.

#include <QtGlobal>

#include <optional>

class QWidget;

namespace tiller::translucent_windows {

// True where top-level windows are blended: on X only while a compositing
// manager owns the screen's selection, on the other window systems always.
bool available();

// What available() answers until reset with nullopt (tests of both forms).
void setReported(std::optional<bool> blended);

// A pop-up or dialog that draws its own rounded box of the given radius:
// translucent where windows are blended, otherwise opaque, with what lies
// under it (the window it opens over) drawn outside the rounded box. Call
// before the window is shown.
void roundedTopLevel(QWidget* window, qreal radius);

}  // namespace tiller::translucent_windows
