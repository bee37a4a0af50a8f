#pragma once
// A layer over a control's whole window that holds a popup box tied to the
// control (a dropdown list, search results). The box follows the control;
// a press anywhere else on the layer closes it and goes no further.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tiller {

class OverlayLayer : public QWidget {
  Q_OBJECT
 public:
  // box is placed at anchor's top left + offset and takes size; where the
  // window has no room for it there, it opens above the anchor instead, and
  // it never leaves the window.
  OverlayLayer(QWidget* anchor, QWidget* box, QPoint offset, QSize size, std::function<void()> onOutsidePress);

  // Hides the layer and lets it go once the event that asked for it is over
  // (it may be a tap on the layer itself); the pointer is cleared.
  static void dismiss(QPointer<OverlayLayer>& layer);

  QWidget* box() const { return box_; }
  QWidget* anchor() const { return anchor_; }
  void setBoxSize(QSize size);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();

  QPointer<QWidget> anchor_;
  QWidget* box_;
  QPoint offset_;
  QSize size_;
  std::function<void()> onOutsidePress_;
};

}  // namespace tiller
