#pragma once
// The model of the desk: the windows in z-order (the last one on top), the
// live record of every open window, the visible and the canvas size, two
// change streams, and the keys that move and cycle windows:
//   Control+Alt+arrow    moves the top window one grid cell
//   Control+Right        the bottom window comes to the top
//   Control+Left         the top window goes to the bottom
// Listeners of the streams hear of a change on the next turn of the event
// loop, after the operation that made it has finished.

#include "core/base/ordered_map.h"
#include "core/base/rx.h"
#include "core/model/parameter_window.h"
#include "shell/desk/desk_pointer.h"
#include "shell/desk/resizable_window.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace tiller {

class MdiController : public QObject {
  Q_OBJECT
 public:
  using Windows = std::vector<QPointer<ResizableWindow>>;
  using Parameters = OrderedMap<WindowKey, ParameterWindow>;
  using FocusCallback = std::function<void(WindowKey key, bool focused)>;

  MdiController();
  ~MdiController() override;

  QSizeF defaultScreenSize{0, 0};
  QSizeF screenSize{0, 0};
  // A copy of the window list after every change of order or membership.
  Signal<Windows> windowsStream;
  // The records after every change of layout.
  Signal<Parameters> parametersStream;

  const Windows& windows() const { return windows_; }
  const Parameters& parameters() const { return parameters_; }
  ResizableWindow* window(WindowKey key) const;
  ResizableWindow* topWindow() const;

  void config(FocusCallback focusCallback) { focusCallback_ = std::move(focusCallback); }

  // How far a window may stand or reach on the desk, in pixels either way.
  static constexpr double kMaxExtent = 32000;

  // Places content in a new window for the record (x or y of -1: placed
  // near the middle of the visible desk) and puts it on top. A size or place
  // that is no finite number takes the default; the rest is kept within
  // kMaxExtent (a layout from the server may carry anything).
  WindowKey addWindow(QWidget* content, WindowKey key, ParameterWindow parameter);
  void bringToFront(WindowKey key);
  void closeWindow(WindowKey key);
  // The key of the window it closed, or nothing on an empty desk.
  std::optional<WindowKey> closeTopWindow();
  // The desk's end: every window deleted at once, not on the next turn.
  void closeAllWindow();
  void updateArgument(SharedArguments argument, WindowKey key);
  // Moves and resizes an open window to the record's geometry.
  void updatePosition(WindowKey key, const ParameterWindow& to);
  bool isWindowsOnTop(WindowKey key) const;
  void updateDefaultScreenSize(QSizeF size);
  // Stops the window stream and the keys.
  void onDispose();

  // The desk's keys; true when handled.
  bool keyHandler(const QKeyEvent& event);

  // The random offsets of automatic placement (tests fix them).
  std::function<int()> randomOffset;

 private:
  int indexOf(WindowKey key) const;
  void rebuildWindow(int index);
  bool isScreenSizeUpdated();
  void publishWindows();
  void publishParameters();
  void removeWindowAt(int index);

  Windows windows_;
  Parameters parameters_;
  FocusCallback focusCallback_;
  Subscription keySub_;
  // Presses and title-bar drags on this desk's windows.
  DeskPointer pointer_;
  bool disposed_ = false;
};

}  // namespace tiller
