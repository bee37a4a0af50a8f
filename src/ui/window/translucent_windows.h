#pragma once
// Whether a top-level window may be translucent. A compositing window system
// blends such a window with what lies under it. An X server without a
// compositing manager does not: it copies the window's pixels as they are and
// copies them again over the windows above it whenever it repaints, so a
// pop-up opened over a translucent window is painted over at once, and a
// translucent pop-up shows nothing but what was under it. There the
// terminal's windows are opaque and their rounded corners cut by a mask.

#include <QtGlobal>

#include <optional>

class QWidget;

namespace tiller::translucent_windows {

// True where top-level windows are blended: on X only while a compositing
// manager owns the screen's selection, on the other window systems always.
bool available();

// What available() answers until reset with nullopt (tests of both forms).
void setReported(std::optional<bool> blended);

// A top-level window that draws its own rounded box of the given radius:
// translucent where windows are blended, otherwise opaque with a mask of the
// rounded box, kept as the window resizes. Call before the window is shown.
void roundedTopLevel(QWidget* window, qreal radius);

}  // namespace tiller::translucent_windows
