/*
 * Maps key numbers to frames in one static table, so every copy of a key finds the frame attached
 * last.
 */
#include "ui/window/window_key.h"

#include <QHash>

namespace tiller {

namespace {
QHash<quint64, WindowFrameHandle*>& frames() {
  static QHash<quint64, WindowFrameHandle*> map;
  return map;
}
}  // namespace

WindowKey WindowKey::create() {
  static quint64 next = 0;
  return WindowKey(++next);
}

WindowFrameHandle* WindowKey::currentState() const {
  if (isNull()) return nullptr;
  return frames().value(value_, nullptr);
}

void WindowKey::attach(WindowFrameHandle* frame) const {
  if (!isNull()) frames().insert(value_, frame);
}

// When a newer frame has taken over the key, the older one's detach leaves it attached.
void WindowKey::detach(const WindowFrameHandle* frame) const {
  auto it = frames().find(value_);
  if (it != frames().end() && it.value() == frame) frames().erase(it);
}

}  // namespace tiller
