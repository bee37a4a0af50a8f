#pragma once
// The desktop window control of the terminal's one OS window: its size and
// place, frameless mode, full screen, maximise, minimise, always on top and
// close, and the drag that moves it. The root application makes one for its
// window and registers it; the login and main windows shape the window
// through it when their route is entered.

#include "core/base/rx.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tiller {

class WindowControl : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QSize size;
    std::optional<QSize> minimumSize;
    bool center = true;
    QString title;
    bool transparentBackground = true;
    bool hideTitleBar = true;
  };

  explicit WindowControl(QWidget* window, QObject* parent = nullptr);
  ~WindowControl() override;

  QWidget* window() const { return window_; }

  // Leaves full screen, unmaximises and restores the window, applies the
  // options, then runs ready on the next turn of the event loop (the window
  // is ready to show).
  void waitUntilReadyToShow(const Options& options, std::function<void()> ready);
  void show();
  void focus();
  void setSize(QSize size);
  QSize size() const;
  void setMinimumSize(QSize size);
  void center();
  // size, made to fit the screen the window is on (never below its minimum size).
  QSize fitToScreen(QSize size) const;

  bool isFullScreen() const;
  void setFullScreen(bool on);
  bool isMaximized() const;
  void maximize();
  void unmaximize();
  bool isMinimized() const;
  void minimize();
  void restore();
  bool isAlwaysOnTop() const;
  void setAlwaysOnTop(bool on);
  // Closes the window, which ends the program.
  void close();

  // Moves the window with the pointer whose press started at globalPress:
  // through the window system where it offers a move, else by hand on every
  // moveDragged.
  void startDragging(QPoint globalPress);
  void moveDragged(QPoint globalPos);
  void endDragging();

  // Raised after the window has been resized.
  Signal<> resized;
  // While the control itself sizes the window (a route shaping it as it
  // comes in): that size is the program's, not one the user chose.
  bool isSizing() const { return sizing_ > 0; }

  // The registered control, or nullptr.
  static WindowControl* find();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPointer<QWidget> window_;
  int sizing_ = 0;
  bool manualDrag_ = false;
  QPoint dragOffset_;
};

// Makes presses on a widget's free area (where no control takes them) move
// the window; a double click toggles maximised when asked. Owned by the widget.
class DragToMoveArea : public QObject {
  Q_OBJECT
 public:
  DragToMoveArea(QWidget* area, bool doubleClickMaximizes);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool doubleClickMaximizes_;
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressAt_;
};

}  // namespace tiller
