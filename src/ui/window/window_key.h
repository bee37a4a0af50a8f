#pragma once
// The key through which a window's controller reaches the frame that holds
// its view on the desk (to bring it to the front, or to make its title bar
// move it). The desk makes one key per window; the frame attaches itself to
// it while it lives. Without a frame (single-page layout, or the frame is
// gone) every call through the key does nothing.

#include <QHash>
#include <QtGlobal>

class QWidget;

namespace tiller {

// What a window's frame offers to the window inside it.
class WindowFrameHandle {
 public:
  virtual ~WindowFrameHandle() = default;
  // Makes area (a title bar) move the window when dragged; presses still
  // reach the controls inside it.
  virtual void dragWidget(QWidget* area) = 0;
  // Asks the desk to bring this window to the front.
  virtual void makeTopWidget() = 0;
};

class WindowKey {
 public:
  WindowKey() = default;
  // A key that no other key equals.
  static WindowKey create();

  bool isNull() const { return value_ == 0; }
  quint64 value() const { return value_; }
  bool operator==(const WindowKey&) const = default;

  // The frame attached to this key, or nullptr.
  WindowFrameHandle* currentState() const;
  void attach(WindowFrameHandle* frame) const;
  // Detaches frame, when it is the one attached.
  void detach(const WindowFrameHandle* frame) const;

 private:
  explicit WindowKey(quint64 v) : value_(v) {}
  quint64 value_ = 0;
};

inline size_t qHash(const WindowKey& key, size_t seed = 0) { return ::qHash(key.value(), seed); }

}  // namespace tiller
