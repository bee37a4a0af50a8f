#pragma once
// Holds one child at its natural width and lets it scroll sideways (wheel or
// drag) when it is wider than the space given; clipped to that space.

#include <QWidget>

namespace tiller {

class SideScroller : public QWidget {
  Q_OBJECT
 public:
  explicit SideScroller(QWidget* child, QWidget* parent = nullptr);

  int offset() const { return offset_; }
  int maxOffset() const;
  void setOffset(int offset);
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  QWidget* child_;
  int offset_ = 0;
};

}  // namespace tiller
