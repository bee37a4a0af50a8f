#pragma once
// Layers of a window: a stack whose children all cover it, later ones on
// top, and the cover that blurs and tints what lies below it and takes every
// tap (the connection overlay, the master-data card, the login form's
// loading cover).

#include "shell/frame/widgets/frame_widgets.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace tiller {

// Every child covers the whole stack; the last added is on top.
class LayerStack : public QWidget {
  Q_OBJECT
 public:
  explicit LayerStack(QWidget* parent = nullptr);
  // Adds a layer on top of the others.
  QWidget* addLayer(QWidget* layer);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void childEvent(QChildEvent* e) override;
};

// Shown over source (a sibling below it in a LayerStack): a blurred picture
// of source, the tint over it, then its own children. Every press, release
// and wheel stays here; it takes the keyboard focus while shown.
class BlurCover : public QWidget {
  Q_OBJECT
 public:
  BlurCover(QWidget* source, double sigma, ColorFn tint, QWidget* parent = nullptr);

  // Takes a new picture of the source.
  void refresh();
  // The blurred picture shown (taken now when it is due).
  const QImage& backdrop() const;

  // A blurred copy of image (a Gaussian of the given sigma).
  static QImage blurred(const QImage& image, double sigma);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPointer<QWidget> source_;
  // The field that had (or was to get) the keyboard when the cover came.
  QPointer<QWidget> handBack_;
  double sigma_;
  ColorFn tint_;
  QImage backdrop_;
  // A new picture is due: taken at the next paint, so a window shown again
  // before its first frame (its flags set) takes it once.
  bool due_ = false;

  void takePicture();
};

}  // namespace tiller
