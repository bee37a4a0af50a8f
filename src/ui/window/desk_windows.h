#pragma once
// What the window base asks of the desk that holds the windows: a window's
// page name (its title) and closing it. The desk registers its
// implementation in the service registry; without one the title is empty
// and closing does nothing.

#include <QString>

namespace tiller {

class DeskWindows {
 public:
  virtual ~DeskWindows() = default;
  virtual QString getTitle(const QString& tag) const = 0;
  virtual void deleteWindow(const QString& tag) = 0;

  // The registered desk, or nullptr.
  static DeskWindows* find();
};

}  // namespace tiller
