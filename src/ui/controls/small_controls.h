#pragma once
// Small reusable controls: the tab bar, the segmented control, the expandable
// card, the refresh icon and the ticker.

#include "core/base/rx.h"
#include "ui/theme/icons.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace tiller {

// A row of equally wide tabs. It keeps no selection of its own: the caller
// sets the new index (setSelectedIndex) from its change handler.
class SwitchButtonBar : public QWidget {
  Q_OBJECT
 public:
  SwitchButtonBar(QStringList labels, QList<QColor> colors, int selectedIndex, std::function<void(int)> onChanged,
                  std::function<void(int)> onTap = {}, std::optional<QColor> background = std::nullopt,
                  std::optional<QColor> selectedTextColor = std::nullopt, double radius = 4,
                  QWidget* parent = nullptr);

  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  QRect tabRect(int index) const;
  QColor tabFill(int index) const;
  QColor labelColor(int index) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  // The press is this control's: a tappable box around it must not take it too.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QStringList labels_;
  QList<QColor> colors_;
  int selected_;
  std::function<void(int)> onChanged_, onTap_;
  std::optional<QColor> background_, selectedText_;
  double radius_;
};

// A compact row of segments; a tap selects one and reports its key, also when
// it was already selected.
class ReusableSegmentedControl : public QWidget {
  Q_OBJECT
 public:
  ReusableSegmentedControl(std::vector<std::pair<int, QString>> segments, int initialKey,
                           std::function<void(int)> onChanged, QWidget* parent = nullptr);

  int currentValue() const { return _currentValue; }
  // Shows another key as selected, without reporting it.
  void setCurrentValue(int key);
  QRect segmentRect(int position) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  // The press is this control's: a tappable box around it must not take it too.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::vector<std::pair<int, QString>> segments_;
  int _currentValue;
  std::function<void(int)> onChanged_;
};

// An expandable tile: a header (icon, then a title control or text) over children.
class ExpansionCard : public QWidget {
  Q_OBJECT
 public:
  ExpansionCard(QList<QWidget*> children, bool initiallyExpanded, std::function<void(bool)> onExpansionChanged,
                const QString& title, QWidget* columnTitle = nullptr, std::optional<IconKind> icon = std::nullopt,
                QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QWidget* header() const { return header_; }
  QWidget* body() const { return body_; }
  // The header text and arrow colour of the current state.
  QColor headerColor() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refreshColors();

  bool expanded_;
  std::function<void(bool)> onChanged_;
  QString title_;
  QWidget* header_;
  QWidget* body_;
  IconView* arrow_;
  IconView* icon_ = nullptr;
  QWidget* titleLabel_ = nullptr;
  Subscription themeSub_;
};

ExpansionCard* expansionCard(QList<QWidget*> children, bool initiallyExpanded,
                             std::function<void(bool)> onExpansionChanged, const QString& title,
                             QWidget* columnTitle = nullptr, std::optional<IconKind> icon = std::nullopt);

// A refresh icon that turns once when used and then rests for three seconds.
class AnimatedRefreshIcon : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRestMs = 3000;
  static constexpr int kTurnMs = 1000;

  AnimatedRefreshIcon(std::function<void()> onTap, int size = 20, QWidget* parent = nullptr);
  bool isEnabledForTap() const { return enabled_; }
  QColor currentColor() const;
  qreal angle() const { return angle_; }
  void trigger();
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent*) override;
  // The press is this control's: a tappable box around it must not take it too.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
  int size_;
  bool enabled_ = true;
  qreal angle_ = 0;
  QVariantAnimation* turn_;
  QTimer* rest_;
};

// A ticker that slides its child from right to left, 15 seconds a pass, and
// holds still while the pointer is over it.
class MarqueeWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPassMs = 15000;
  explicit MarqueeWidget(QWidget* child, QWidget* parent = nullptr);
  bool isRunning() const;
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void place();
  QWidget* child_;
  QVariantAnimation* anim_;
};

}  // namespace tiller
