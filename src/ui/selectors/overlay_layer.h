#pragma once
// A layer over a control's whole window that holds a popup box tied to the
// control (a dropdown list, search results). The box follows the control;
// a press anywhere else on the layer, or the control leaving the window
// (hidden, or taken out of it with a layout swapped away), closes it; the
// press goes no further.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tiller {

class FieldWatch;

class OverlayLayer : public QWidget {
  Q_OBJECT
 public:
  // box is placed at anchor's top left + offset and takes size; where the
  // window has no room for it there, it opens above the anchor instead, and
  // it never leaves the window. close is the owner's own closing (the layer
  // is dismissed there), called on a press outside the box and when the
  // anchor leaves the window.
  OverlayLayer(QWidget* anchor, QWidget* box, QPoint offset, QSize size, std::function<void()> close);

  // Hides the layer and lets it go once the event that asked for it is over
  // (it may be a tap on the layer itself, or the anchor's hiding); the
  // pointer is cleared.
  static void dismiss(QPointer<OverlayLayer>& layer);

  QWidget* box() const { return box_; }
  QWidget* anchor() const { return anchor_; }
  void setBoxSize(QSize size);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void place();

  QPointer<QWidget> anchor_;
  QWidget* box_;
  QPoint offset_;
  QSize size_;
  std::function<void()> close_;
  FieldWatch* watch_ = nullptr;
};

}  // namespace tiller
