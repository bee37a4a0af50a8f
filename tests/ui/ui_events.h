#pragma once
// Pointer input for widget tests, as a user gives it: each event goes to the
// top-level window at a point of it, and Qt finds the widget under that
// point (harness/pointer.h). A widget covered by another, transparent to the
// mouse, or whose window is not on screen does not get the click, and the
// test fails as the user would.

#include "harness/pointer.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

namespace tiller::test {

namespace detail {
inline void mustReach(bool sent, QWidget* w) {
  if (!sent)
    ADD_FAILURE() << "pointer: the window of " << (w ? qPrintable(w->objectName()) : "(null)")
                  << " is not on screen, nothing can be clicked there";
}
}  // namespace detail

// One pointer event at pos of w (w's coordinates): a press, a move (with the
// buttons held so far) or a release.
inline void mouse(QWidget* w, QEvent::Type type, QPoint pos) {
  using harness::PointerDevice;
  bool sent = false;
  switch (type) {
    case QEvent::MouseButtonPress: sent = PointerDevice::press(w, pos); break;
    case QEvent::MouseMove: sent = PointerDevice::move(w, pos); break;
    case QEvent::MouseButtonRelease: sent = PointerDevice::release(w, pos); break;
    case QEvent::MouseButtonDblClick: sent = PointerDevice::doubleClick(w, pos); break;
    default: ADD_FAILURE() << "pointer: not a mouse event"; return;
  }
  detail::mustReach(sent, w);
}

// A click at pos of w, its middle by default.
inline void click(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  harness::PointerDevice::settle();  // where w stands now
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  detail::mustReach(harness::PointerDevice::click(w, pos), w);
}

inline void doubleClick(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  harness::PointerDevice::settle();
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  detail::mustReach(harness::PointerDevice::doubleClick(w, pos), w);
}

// Scrolls every scroll area around w until w shows, as a user's wheel does
// before a click on a control below the fold.
inline void scrollTo(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
}

// Installs the dark theme for a test and takes it away afterwards.
struct ThemeScope {
  explicit ThemeScope(bool dark = true) { AppTheme::install(dark); }
  ~ThemeScope() { AppTheme::uninstall(); }
};

}  // namespace tiller::test
