/*
 * Changes the size, place, state and flags of one top-level window and moves it with the pointer.
 * WindowControl holds the window in a QPointer, so its calls do nothing once the window is
 * deleted. Its event filter raises resized, and the sizing_ depth shows listeners whether the
 * control is setting a size at that moment. DragToMoveArea filters another widget's mouse events
 * and drives the registered control in order: startDragging once the pointer has gone far enough,
 * moveDragged on later moves, endDragging on release.
 */
#include "shell/frame/window/window_control.h"

#include "core/base/service_registry.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tiller {

WindowControl::WindowControl(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
  if (window_) window_->installEventFilter(this);
}

WindowControl::~WindowControl() = default;

WindowControl* WindowControl::find() { return registry().find<WindowControl>(); }

namespace {
// Counts up on entry and down on every way out of the scope. A depth, not a flag, keeps isSizing()
// true when one sizing call runs inside another.
struct Sizing {
  explicit Sizing(int& depth) : depth_(depth) { ++depth_; }
  ~Sizing() { --depth_; }
  int& depth_;
};
}  // namespace

void WindowControl::waitUntilReadyToShow(const Options& options, std::function<void()> ready) {
  if (!window_) return;
  const Sizing sizing(sizing_);
  // The special states are left first, so the size and position set below apply to a normal
  // window.
  if (isFullScreen()) setFullScreen(false);
  if (isMaximized()) unmaximize();
  if (isMinimized()) restore();
  window_->setWindowTitle(options.title);
  Qt::WindowFlags flags = window_->windowFlags() | Qt::Window;
  flags.setFlag(Qt::FramelessWindowHint, options.hideTitleBar);
  if (flags != window_->windowFlags()) {
    // setWindowFlags hides the widget, so a window that was on screen has to be shown again.
    const bool visible = window_->isVisible();
    window_->setWindowFlags(flags);
    if (visible) window_->show();
  }
  window_->setAttribute(Qt::WA_TranslucentBackground, options.transparentBackground);
  // Must come before the resize, because fitToScreen reads this minimum. Options without one clear
  // an earlier minimum to 0 x 0.
  window_->setMinimumSize(options.minimumSize.value_or(QSize(0, 0)));
  if (options.size.isValid()) window_->resize(fitToScreen(options.size));
  if (options.center) center();
  QPointer<QWidget> w = window_;
  // The timer is dropped if the control is deleted first, and the captured pointer keeps ready
  // from running for a deleted window.
  QTimer::singleShot(0, this, [w, ready = std::move(ready)] {
    if (w && ready) ready();
  });
}

void WindowControl::show() {
  if (window_) window_->show();
}

void WindowControl::focus() {
  if (!window_) return;
  window_->raise();
  window_->activateWindow();
}

void WindowControl::setSize(QSize size) {
  const Sizing sizing(sizing_);
  if (window_) window_->resize(size);
}

QSize WindowControl::size() const { return window_ ? window_->size() : QSize(); }

void WindowControl::setMinimumSize(QSize size) {
  const Sizing sizing(sizing_);
  if (window_) window_->setMinimumSize(size);
}

QSize WindowControl::fitToScreen(QSize size) const {
  // A window larger than its screen would open with its edges, and its
  // buttons, off the screen: it takes the screen's room, never less than
  // its minimum size.
  QScreen* screen = window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return size;
  // The minimum is applied last and wins: 1600 x 1000 on a free area of 1366 x 728 with a minimum
  // of 1024 x 768 gives 1366 x 768.
  return size.boundedTo(screen->availableGeometry().size()).expandedTo(window_ ? window_->minimumSize() : QSize());
}

void WindowControl::center() {
  if (!window_) return;
  QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame(QPoint(0, 0), window_->size());
  frame.moveCenter(screen->availableGeometry().center());
  window_->move(frame.topLeft());
}

bool WindowControl::isFullScreen() const { return window_ && window_->isFullScreen(); }

void WindowControl::setFullScreen(bool on) {
  // Without the state check, turning full screen off would call showNormal and also undo a
  // maximised window.
  if (!window_ || on == isFullScreen()) return;
  if (on)
    window_->showFullScreen();
  else
    window_->showNormal();
}

bool WindowControl::isMaximized() const { return window_ && window_->isMaximized(); }
void WindowControl::maximize() {
  if (window_) window_->showMaximized();
}
void WindowControl::unmaximize() {
  if (window_) window_->showNormal();
}
bool WindowControl::isMinimized() const { return window_ && window_->isMinimized(); }
void WindowControl::minimize() {
  if (window_) window_->showMinimized();
}
void WindowControl::restore() {
  if (window_) window_->showNormal();
}

bool WindowControl::isAlwaysOnTop() const {
  return window_ && window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowControl::setAlwaysOnTop(bool on) {
  if (!window_ || on == isAlwaysOnTop()) return;
  Qt::WindowFlags flags = window_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  // Told to the native window as it stands: setWindowFlags would make a new
  // one, hidden and in the normal state, and a maximised or full-screen
  // window would lose its state (and the size it restores to).
  if (QWindow* handle = window_->windowHandle()) {
    // Only records the flags in the widget, so isAlwaysOnTop() agrees with what the native window
    // is told next.
    window_->overrideWindowFlags(flags);
    handle->setFlags(flags);
    return;
  }
  window_->setWindowFlags(flags);
}

void WindowControl::close() {
  if (window_) window_->close();
}

void WindowControl::startDragging(QPoint globalPress) {
  if (!window_) return;
  manualDrag_ = false;
  if (isMaximized() || isFullScreen()) return;
  if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove()) return;
  manualDrag_ = true;
  // Keeps the grabbed spot under the pointer: a press at (500, 320) on a frame at (400, 300) gives
  // (100, 20), so a pointer at (530, 350) moves the frame to (430, 330).
  dragOffset_ = globalPress - window_->frameGeometry().topLeft();
}

void WindowControl::moveDragged(QPoint globalPos) {
  if (window_ && manualDrag_) window_->move(globalPos - dragOffset_);
}

void WindowControl::endDragging() { manualDrag_ = false; }

bool WindowControl::eventFilter(QObject* o, QEvent* e) {
  if (o == window_ && e->type() == QEvent::Resize) resized.emit();
  return QObject::eventFilter(o, e);
}

DragToMoveArea::DragToMoveArea(QWidget* area, bool doubleClickMaximizes)
    : QObject(area), doubleClickMaximizes_(doubleClickMaximizes) {
  area->installEventFilter(this);
}

bool DragToMoveArea::eventFilter(QObject* o, QEvent* e) {
  WindowControl* control = WindowControl::find();
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) break;
      pressed_ = true;
      dragging_ = false;
      pressAt_ = m->globalPosition().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!pressed_ || !control) break;
      const QPoint at = m->globalPosition().toPoint();
      // A shorter move still counts as a click. With a drag distance of 10, a move by (6, 4)
      // starts the drag, measured from the press point so that the window doesn't lag behind by
      // those pixels.
      if (!dragging_ && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        control->startDragging(pressAt_);
      }
      if (dragging_) control->moveDragged(at);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!pressed_) break;
      pressed_ = false;
      if (dragging_ && control) control->endDragging();
      dragging_ = false;
      return true;
    case QEvent::MouseButtonDblClick:
      if (!doubleClickMaximizes_ || !control) break;
      if (control->isMaximized())
        control->unmaximize();
      else
        control->maximize();
      return true;
    default:
      break;
  }
  return QObject::eventFilter(o, e);
}

}  // namespace tiller
