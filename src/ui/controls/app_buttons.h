#pragma once
// The terminal's buttons: the generic tappable box and its factories.

#include "ui/theme/theme.h"
#include "ui/theme/theme_follow.h"

#include <QAbstractButton>
#include <QMargins>

#include <functional>
#include <optional>

class QLabel;
class QPainter;
class QRectF;

namespace tiller {

// A rounded, filled box around one child. Colours given as functions are
// resolved at paint time, so a box in a theme role follows a theme switch.
// Sets the text colour of a label (or any text widget) wherever it stands. A
// fixed colour stays through a theme switch; a themed one is taken again at
// every switch. The later call wins either way.
void setTextColor(QWidget* w, const QColor& color);
void setTextColor(QWidget* w, ThemedColor color);

class AppGenerateButton : public QAbstractButton {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  using BorderFn = std::function<std::optional<Border>()>;

  AppGenerateButton(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  void setFill(QColor color);
  void setFill(ColorFn color);
  // The hover, press and splash tint; the theme's primary colour when unset.
  void setSplashColor(std::optional<QColor> color);
  void setSplashColor(ColorFn color);
  void setBorder(std::optional<Border> border);
  void setBorder(BorderFn border);
  void setRadius(double radius);
  void setCircular(bool circular);
  void setBoxSize(std::optional<int> width, std::optional<int> height);
  void setInnerPadding(QMargins padding);
  // Takes part in keyboard focus (Tab, Space and Enter) when set.
  void setFocusable(bool focusable);
  void setEnable(bool enable);
  void setTooltipMessage(const QString& message);
  // The child's text colour while the tint shows (hover, focus, press) and
  // at rest, for a tint that the text's own colour would vanish on.
  void setTextColors(QColor atRest, QColor tinted);

  bool enable() const { return enable_; }
  QWidget* child() const { return child_; }
  QString tooltipMessage() const { return tooltipMessage_; }
  // What is painted now: the fill, and the tint over it while hovered or pressed.
  QColor currentFill() const;
  QColor currentTint() const;
  bool isTinted() const { return enable_ && (underMouse() || hasFocus() || isDown()); }
  double radius() const { return radius_; }
  bool circular() const { return circular_; }
  std::optional<Border> currentBorder() const { return border_ ? border_() : std::nullopt; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  // The tint began or ended to show: what stands on it may need other colours.
  void tintChanged(bool tinted);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void refreshToolTip();
  void refreshTint();

  QWidget* child_;
  std::function<void()> onTap_;
  ColorFn fill_;
  ColorFn splash_;
  BorderFn border_;
  double radius_ = 4;
  bool circular_ = false;
  bool enable_ = true;
  QString tooltipMessage_;
  std::optional<int> boxWidth_, boxHeight_;
  std::optional<std::pair<QColor, QColor>> textColors_;  // at rest, tinted
  bool tinted_ = false;
};

class AppButtons {
 public:
  static QColor primary() { return QColor::fromRgba(0xFF1D65AB); }
  static QColor success() { return QColor::fromRgba(0xFF09895B); }
  static QColor warning() { return QColor::fromRgba(0xFFA16A29); }
  static QColor failure() { return QColor::fromRgba(0xFFD24241); }
  static QColor light() { return QColor::fromRgba(0xFFF0F0F0); }

  // A button label in the shared button text style; without a colour it follows the theme's text.
  static QLabel* label(const QString& text, std::optional<QColor> color = std::nullopt);
  static QLabel* label(const QString& text, ThemedColor color);

  static AppGenerateButton* solidPrimaryButton(QWidget* child, std::function<void()> onTap, bool enable = true,
                                               std::optional<int> height = std::nullopt);
  static AppGenerateButton* solidDefaultButton(QWidget* child, std::function<void()> onTap,
                                               std::optional<int> height = std::nullopt, bool enable = true,
                                               bool focusable = false, const QString& tooltipMessage = {},
                                               std::optional<int> width = std::nullopt);
  static AppGenerateButton* solidSuccessButton(QWidget* child, std::function<void()> onTap, bool enable = true);
  static AppGenerateButton* solidWarningButton(QWidget* child, std::function<void()> onTap, bool enable = true);
  static AppGenerateButton* hollowPrimaryButton(QWidget* child, std::function<void()> onTap, bool enable = true);
  static AppGenerateButton* hollowFailedButton(const QString& text, std::function<void()> onTap,
                                               std::optional<int> height = std::nullopt);
  static AppGenerateButton* hollowWhiteButton(QWidget* child, std::optional<int> height, std::function<void()> onTap,
                                              std::optional<int> width = std::nullopt);
  static AppGenerateButton* circleButton(QWidget* icon, std::function<void()> onTap,
                                         std::optional<int> height = std::nullopt,
                                         std::optional<QColor> splashColor = std::nullopt,
                                         std::optional<int> width = std::nullopt);
  // The close button of windows and dialogs: a 32 by 32 circle button with the
  // close glyph in the text colour at half strength, splash fall at 60 %.
  static AppGenerateButton* closeButton(std::function<void()> onTap);
};

// A box filled with a colour of the theme in force (dividers, bars, cards),
// with rounded corners and an optional border.
class FillBox : public QWidget {
  Q_OBJECT
 public:
  explicit FillBox(std::function<QColor()> color, QWidget* parent = nullptr);
  FillBox(std::function<QColor()> color, double radius, QWidget* parent = nullptr);
  // A card of a window's page: the card role (or color), rounded 4, the divider as its border.
  static FillBox* card(std::function<QColor()> color = {});
  void setBorder(std::function<QColor()> color, double width = 1);
  void setColor(std::function<QColor()> color);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<QColor()> color_, border_;
  double radius_ = 0;
  double borderWidth_ = 1;
};

// A check box with rounded corners and a thick outline, bound to a value.
class AppCheckBox : public QAbstractButton {
  Q_OBJECT
 public:
  AppCheckBox(std::function<void(bool)> onChanged, bool value, QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(20, 20); }
  // The outline of the empty box, resolved at paint time (the theme's by default), and its corner radius.
  void setOutline(std::function<QColor()> color, std::optional<double> radius = std::nullopt);
  QColor outlineColor() const;
  // Draws a box of the theme's check box look: ticked, or the empty outline (tables paint it in their cells).
  static void paintBox(QPainter& p, const QRectF& box, bool checked, const QColor& outline,
                       std::optional<double> radius = std::nullopt);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<QColor()> outline_;
  std::optional<double> radius_;
};

class BasicButton {
 public:
  // A small flat label button tinted by one colour.
  static AppGenerateButton* ghostButton(const QColor& color, std::function<void()> onTap, const QString& label);
  // The same in a colour of the theme in force, also after a switch.
  static AppGenerateButton* ghostButton(ThemedColor color, std::function<void()> onTap, const QString& label);
  static AppCheckBox* checkBox(std::function<void(bool)> onChanged, bool value);
};

// A raised button; a width other than 0 fixes its size to width x 45.
class ButtonAction : public AppGenerateButton {
  Q_OBJECT
 public:
  ButtonAction(std::function<void()> onPressed, int width, std::optional<QColor> background, QColor foreground,
               QWidget* child, QWidget* parent = nullptr);
};

}  // namespace tiller
