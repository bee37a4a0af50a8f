#pragma once
// The circular busy indicator: an arc that turns while the widget is shown.

#include "core/base/rx.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace tiller {

class CircularProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  // Without a colour it is drawn in the theme's primary colour.
  explicit CircularProgressIndicator(int diameter = 36, double strokeWidth = 4,
                                     std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
  double strokeWidth() const { return stroke_; }
  bool isSpinning() const;
  // The arc at phase (0..1 of a turn) in a square of side diameter at
  // topLeft: also what a list draws for a row that is busy.
  static void paintArc(QPainter& p, QPointF topLeft, double diameter, double strokeWidth, const QColor& color,
                       double phase);
  // How long the arc takes to come round.
  static constexpr int kPeriodMs = 1400;
  QSize sizeHint() const override { return QSize(diameter_, diameter_); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  int diameter_;
  double stroke_;
  std::optional<QColor> color_;
  double phase_ = 0;
  QVariantAnimation* anim_;
};

// The face of a button that is busy now and then: its label, in whose place
// a small spinner turns while busy is true (for as long as subs lives).
struct BusyFace {
  QWidget* face = nullptr;  // what the button holds
  QWidget* label = nullptr;
  CircularProgressIndicator* spinner = nullptr;
};
BusyFace busyButtonFace(QWidget* label, Rx<bool>& busy, SubscriptionBag& subs, QColor spinnerColor = Qt::white);

}  // namespace tiller
