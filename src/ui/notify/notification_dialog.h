#pragma once
// The small modal notice: an animation or icon, a title, a subtitle and "Ok".

#include "ui/dialogs/barrier_dialog.h"

class QLabel;

namespace tiller {

class AppGenerateButton;

// The pulsing warning mark that the warning notice plays.
class WarningAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit WarningAnimation(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(84, 84); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double phase_ = 0;
};

// The notice is modal and lies on a dimmed barrier over its window (the
// screen without one); a click on the barrier closes it.
class NotificationDialog : public BarrierDialog {
  Q_OBJECT
 public:
  struct Content {
    QString title;      // empty: no title
    QString subtitle;   // empty: no subtitle
    bool hideSubmit = false;
    QWidget* icon = nullptr;      // shown under the animation
    bool warningAnimation = false;
  };

  NotificationDialog(Content content, QWidget* parent = nullptr);

  // The warning notice (NotificationPopup gives the title "Loading" when none is passed) and the processing notice.
  static NotificationDialog* warning(const QString& subtitle, const QString& title, QWidget* parent);
  static NotificationDialog* loading(QWidget* parent);

  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  AppGenerateButton* okButton() const { return ok_; }
  // Escape does not close the processing notice; its caller or the barrier does.
  bool closableByUser() const { return !content_.hideSubmit; }

  void reject() override;

 private:
  Content content_;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  AppGenerateButton* ok_ = nullptr;
};

}  // namespace tiller
