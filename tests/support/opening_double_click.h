#pragma once
// A double-click whose first click opens something (a dialog, a drop-down
// box): what opened is looked for between the two clicks and watched from
// then on, so that a test sees whether the second press reached anything in
// it. The clicks go through the window at a point, as a user's
// (harness/pointer_extras.h).

#include "harness/pointer_extras.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tiller::test {

struct OpeningDoubleClick {
  bool sent = false;         // the window was on screen
  bool firstOpened = false;  // the first click opened something
  QPointer<QWidget> opened;  // what it opened, while it lives
  int pressesInside = 0;     // presses and releases of the second click that reached it
};

// Double-clicks at pos of w; opened names what the first click opened.
inline OpeningDoubleClick doubleClickOpening(QWidget* w, QPoint pos, const std::function<QWidget*()>& opened) {
  struct Spy : QObject {
    int* count;
    explicit Spy(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      const auto t = e->type();
      if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseButtonRelease) ++*count;
      return false;
    }
  };
  OpeningDoubleClick out;
  auto spy = std::make_unique<Spy>(&out.pressesInside);
  out.sent = harness::doubleClickWith(w, pos, [&] {
    out.opened = opened();
    out.firstOpened = out.opened;
    if (!out.opened) return;
    out.opened->installEventFilter(spy.get());
    for (QWidget* child : out.opened->findChildren<QWidget*>()) child->installEventFilter(spy.get());
  });
  return out;
}

}  // namespace tiller::test
