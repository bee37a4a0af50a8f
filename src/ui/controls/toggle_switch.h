#pragma once
// An on/off switch: a rounded track in the primary colour when on, with a
// round knob that slides to the side it stands for. Owns no value: the
// caller's handler decides, then sets the shown state.

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

namespace tiller {

class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  ToggleSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

  // Shows a state without calling the handler.
  void setValue(bool on);
  bool value() const { return isChecked(); }
  // 0 off .. 1 on, while the knob slides.
  double knobPosition() const { return knob_; }
  QSize sizeHint() const override { return QSize(38, 22); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void nextCheckState() override;

 private:
  std::function<void(bool)> onChanged_;
  QVariantAnimation* slide_;
  double knob_ = 0;
};

}  // namespace tiller
