#pragma once
// An application-wide modal dialog: a box centred on a dimmed barrier that
// covers its window (the screen when it has none) and follows it when it
// moves or resizes. A press on the barrier closes the dialog, unless the
// dialog says otherwise.

#include <QDialog>
#include <QList>
#include <QPointer>

namespace tiller {

class BarrierDialog;
class WindowPicture;

// The barriers on screen in the order they came. What shows above a
// window's content whatever covers it (its snack bars) stands on the last
// barrier over that window.
class BarrierStack : public QObject {
  Q_OBJECT
 public:
  static BarrierStack* instance();
  // The barrier on top over window, if one stands.
  BarrierDialog* topOver(const QWidget* window) const;
  // The barrier that came over the same window before barrier and stands under it.
  BarrierDialog* below(const BarrierDialog* barrier) const;

 Q_SIGNALS:
  // A barrier came over window or left it.
  void changed(QWidget* window);

 private:
  friend class BarrierDialog;
  explicit BarrierStack(QObject* parent) : QObject(parent) {}
  static QPointer<BarrierStack>& slot();
  void add(BarrierDialog* barrier);
  void remove(BarrierDialog* barrier);
  QList<QPointer<BarrierDialog>> shown_;
};

class BarrierDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BarrierDialog(QWidget* parent = nullptr);
  ~BarrierDialog() override;

  static QColor barrierColor() { return QColor::fromRgba(0x8A000000); }  // black at 54 %

  // The box, centred on the barrier at its own size (made at construction).
  QWidget* box() const { return box_; }
  void setBarrierDismissible(bool dismissible) { barrierDismissible_ = dismissible; }
  bool isBarrierDismissible() const { return barrierDismissible_; }
  // The window the barrier covers; nullptr when it covers the screen.
  QWidget* coveredWindow() const { return parentWidget() ? parentWidget()->window() : nullptr; }

 protected:
  // Replaces the plain box (takes ownership).
  void setBox(QWidget* box);
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void coverParent();
  // Takes the picture of what lies under the barrier and follows it.
  void followUnder(bool again);

  QWidget* box_;
  bool barrierDismissible_ = true;
  // Where top-level windows are not blended: a picture of what lies under
  // the barrier (the covered window, or the barrier under this one),
  // following what it draws while the barrier stands.
  WindowPicture* backdrop_ = nullptr;
};

}  // namespace tiller
