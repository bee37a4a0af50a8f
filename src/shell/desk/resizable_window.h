#pragma once
// One window of the desk: a frame at a position on the desk canvas that the
// user moves by its title bar, resizes by its four edges and four corners,
// and that snaps to the grid (ResizableWindowState holds the rules). Every
// finished move or resize is reported through the callbacks; the desk writes
// it into the window's record.
//
// Inside a margin of 2 pixels lies the body (width - 4 by height - 4): the
// page's view, clipped to corners rounded by 4 pixels, with a 1-pixel border
// just outside it; over the body, 4-pixel edges and 6 by 6 corners take the
// resize drags.

#include "core/model/parameter_window.h"
#include "shell/desk/resizable_window_state.h"
#include "ui/window/window_key.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class ResizableWindow : public QWidget, public WindowFrameHandle {
  Q_OBJECT
 public:
  struct Callbacks {
    // Each step of a title-bar drag, and each step of a left or top drag that moved the window.
    std::function<void(double dx, double dy)> onDragDelta;
    // Asks the desk to bring this window to the front.
    std::function<void()> onTop;
    // The final position after a title-bar drag and after each keyboard move.
    std::function<void(double x, double y)> onMoved;
    // The final geometry after every edge or corner drag.
    std::function<void(double x, double y, double width, double height)> onResized;
    // Whether this window is on top now (the frame's border colour).
    std::function<bool()> isTop;
  };
  // Where a resize drag takes the window.
  enum class Area { Right, Left, Top, Bottom, BottomRight, BottomLeft, TopRight, TopLeft };

  ResizableWindow(WindowKey key, QWidget* content, const ParameterWindow& parameter, Callbacks callbacks,
                  QWidget* parent = nullptr);
  ~ResizableWindow() override;

  WindowKey key() const { return key_; }
  QWidget* content() const { return content_; }
  ResizableWindowState& state() { return state_; }
  const ResizableWindowState& state() const { return state_; }
  // The body's rectangle in this widget.
  QRect bodyRect() const;

  // Redraws with the current values (position, size, frame colour).
  void rebuild();
  void moveRight();
  void moveLeft();
  void moveDown();
  void moveUp();
  void checkSnap() { state_.checkSnap(); }

  // WindowFrameHandle
  void dragWidget(QWidget* area) override;
  void makeTopWidget() override;
  // Whether w is a title bar given to dragWidget; the one that holds w
  // (or is w), else nullptr. The desk's pointer moves the window by them.
  bool isDragArea(const QWidget* w) const;
  QWidget* dragAreaOf(QWidget* w) const;

  // One step and the end of a resize drag by an edge or a corner, as the
  // mouse does it (the tests drive these directly).
  void resizeStep(Area area, double dx, double dy);
  void resizeEnd(Area area);
  // One step and the end of a title-bar drag; the press before them.
  void dragStart();
  void dragStep(double dx, double dy);
  void dragEnd();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  class Frame;
  class Handle;
  void moveByKey(void (ResizableWindowState::*move)());

  WindowKey key_;
  QWidget* body_;
  QPointer<QWidget> content_;
  Frame* frame_;
  std::vector<Handle*> handles_;
  ResizableWindowState state_;
  Callbacks callbacks_;
  std::vector<QPointer<QWidget>> dragAreas_;
};

}  // namespace tiller
