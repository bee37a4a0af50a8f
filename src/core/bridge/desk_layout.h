#pragma once
// The desk as the window-layout service sees it: the records of the open
// windows and the operations that reconcile them with a layout. The shell's
// desk registers its implementation in the service registry; without one
// the service sees an empty desk and changes nothing.

#include "core/base/rx.h"
#include "core/model/parameter_window.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

class DeskLayout {
 public:
  virtual ~DeskLayout() = default;
  // Copies of the records of the open windows (ids with the desk's ".mdi"), in opening order.
  virtual std::vector<ParameterWindow> getListWindow() const = 0;
  // Opens a window (or brings the open one of the same tag forward with the record's arguments).
  virtual void openWindow(const ParameterWindow& window) = 0;
  // Closes the window of a tag.
  virtual void deleteWindow(const QString& tag) = 0;
  // Moves and resizes the open window of a tag to the record's geometry.
  virtual void updatePosition(const QString& tag, const ParameterWindow& geometry) = 0;
  // Whether a listed page has the declared id "Primary"; nothing when no such page is listed.
  virtual std::optional<bool> isPrimaryPage(const QString& pageName) const = 0;
  // Told after every change of the layout (a window added, moved, resized or closed).
  virtual Subscription listenLayout(std::function<void()> onChange) = 0;

  // The registered desk, or nullptr.
  static DeskLayout* find();
};

}  // namespace tiller
