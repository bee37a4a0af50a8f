#pragma once
// An application-wide modal dialog: a box centred on a dimmed barrier that
// covers its window (the screen when it has none) and follows it when it
// moves or resizes. A press on the barrier closes the dialog, unless the
// dialog says otherwise.

#include <QDialog>
#include <QPixmap>

namespace tiller {

class BarrierDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BarrierDialog(QWidget* parent = nullptr);

  static QColor barrierColor() { return QColor::fromRgba(0x8A000000); }  // black at 54 %

  // The box, centred on the barrier at its own size (made at construction).
  QWidget* box() const { return box_; }
  void setBarrierDismissible(bool dismissible) { barrierDismissible_ = dismissible; }
  bool isBarrierDismissible() const { return barrierDismissible_; }

 protected:
  // Replaces the plain box (takes ownership).
  void setBox(QWidget* box);
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void coverParent();

  QWidget* box_;
  bool barrierDismissible_ = true;
  // Where top-level windows are not blended: the window under the barrier,
  // as it was when the barrier came or last followed it.
  bool ownBackdrop_ = false;
  QPixmap backdrop_;
};

}  // namespace tiller
