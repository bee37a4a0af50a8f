#pragma once
// The tappable card that many windows are built from.

#include "core/base/rx.h"
#include "ui/theme/theme.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

namespace tiller {

class CardContainer : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::optional<double> height, width;
    double radius = 4;
    std::optional<QColor> color;           // default: the theme's card role
    std::function<QColor()> colorRole;     // instead of color: resolved from the theme in force
    std::optional<QColor> highlightColor;  // default: the primary colour at 5 %
    std::optional<Border> border;          // default: 1 pixel in the divider colour
    std::function<Border()> borderRole;    // instead of border: resolved from the theme in force
    std::optional<Qt::Alignment> alignment;
    std::optional<QMargins> padding;
    QMargins margin;
    std::function<void()> onTap;
    std::function<void()> onDoubleTap;
  };

  CardContainer(QWidget* child, Options options, QWidget* parent = nullptr);
  ~CardContainer() override;

  void setColor(std::optional<QColor> color);
  // The colour the card is heading to, and the one painted now (they differ while the 200 ms change runs).
  QColor targetColor() const;
  QColor shownColor() const { return shown_; }
  QColor highlightColor() const;
  Border border() const;
  QWidget* child() const { return child_; }
  const Options& options() const { return o_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void animateTo(const QColor& target);
  QRectF cardRect() const;

  QWidget* child_;
  Options o_;
  QColor shown_;
  QVariantAnimation* colorAnim_;
  QTimer* tapDelay_;
  bool pressed_ = false;
  Subscription themeSub_;
};

}  // namespace tiller
