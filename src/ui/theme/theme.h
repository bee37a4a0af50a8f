#pragma once
// The two themes of the terminal and their colour roles. A colour that means
// something (a rise, a fall, an error) is always a ThemeColors role.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tiller {

// Colour c with its alpha replaced by percent % of full opacity.
QColor withOpacity(const QColor& c, double percent);
// Channel-wise linear blend (t = 0 gives a, 1 gives b).
QColor lerpColor(const QColor& a, const QColor& b, double t);

struct AppColors {
  static QColor gradientColor2dark() { return QColor::fromRgba(0xFF212121); }
  static QColor gradientColor2light() { return QColor::fromRgba(0xFFC9CCD3); }
};

// A text style. Without a colour it takes the surrounding text colour.
struct TextStyle {
  std::optional<QColor> color;
  double size = 16;
  int weight = 400;  // 100 .. 900

  QFont font() const;  // the theme's family at this pixel size and weight
  QColor colorOr(const QColor& fallback) const { return color.value_or(fallback); }
  TextStyle withColor(const QColor& c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
  }
  TextStyle withSize(double px) const {
    TextStyle s = *this;
    s.size = px;
    return s;
  }
  TextStyle withWeight(int w) const {
    TextStyle s = *this;
    s.weight = w;
    return s;
  }
  static TextStyle lerp(const TextStyle& a, const TextStyle& b, double t);
  bool operator==(const TextStyle&) const = default;
};

// What a theme carries beyond the toolkit's own settings.
class ThemeExtension {
 public:
  virtual ~ThemeExtension() = default;
};

class ThemeColors : public ThemeExtension {
 public:
  static constexpr int kRoleCount = 23;

  QColor panel, canvas, background, backgroundAlt, inputBorder, neutral, neutralSoft, accent, textPrimary,
      textSecondary, popupBackground, border, rise, fall, information, unchanged, header, card, surface, backdrop,
      inputFill, shade, gradientEnd;

  static ThemeColors dark();
  static ThemeColors light();
  // The blend of every role towards other's at t; another kind of extension gives this set.
  ThemeColors lerp(const ThemeExtension& other, double t) const;

  // The roles in their fixed order (index 0 is panel, 22 gradientEnd).
  std::vector<QColor> roles() const;
  bool operator==(const ThemeColors& o) const { return roles() == o.roles(); }
};

class ThemeTextStyles : public ThemeExtension {
 public:
  TextStyle label, caption, medium, large, largeMuted;

  static ThemeTextStyles dark();
  static ThemeTextStyles light();
  ThemeTextStyles lerp(const ThemeExtension& other, double t) const;
};

class ThemeGrid : public ThemeExtension {
 public:
  // activeRow is the current (selected) row: opaque and quiet enough that every
  // figure colour stays readable on it; activeMarker is the bar at its left end
  // that makes it stand out.
  QColor line, fill, headerLine, cellLine, headerFill, rowLine, activeRow, activeCell, text, activeMarker;
  TextStyle textStyle;

  static ThemeGrid dark();
  static ThemeGrid light();
  ThemeGrid lerp(const ThemeExtension& other, double t) const;
};

// A border on all four sides, drawn inside the box.
struct Border {
  QColor color;
  double width = 0.5;
  bool none = false;
  bool operator==(const Border&) const = default;
};

struct ColorScheme {
  bool brightnessDark = true;
  QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, background, onSurface, onBackground;
};

// One complete theme: the toolkit settings and the three extensions.
struct Theme {
  bool dark = true;
  QString fontFamily = QStringLiteral("Inter");
  QColor primary, pageBackground, canvas, divider;
  double dividerSpacing = 0.5, dividerThickness = 0.5;
  QColor disabled, hover, highlight, splash;
  ColorScheme colorScheme;
  QColor icon;

  struct {
    QColor background, icon;
    TextStyle title;
  } appBar;
  struct {
    QColor background;
    double radius = 6;
    TextStyle title, content;
  } dialog;
  struct {
    QColor background;
    TextStyle text;
  } popupMenu;
  struct {
    QColor fill;
    int paddingH = 16, paddingV = 8;
    TextStyle label, hint, error;
    QColor icon;
    double radius = 4;
    Border normal, focused, disabled, errorBorder;
  } input;
  struct {
    QColor background, iconOpen, iconClosed, text, textClosed;
  } expansionTile;
  struct {
    bool alwaysVisible = false;
    double thickness = 4, radius = 10;
    QColor thumb;
    int minThumbLength = 50;
  } scrollBar;
  struct {
    QColor fill, text;
    double radius = 4;
  } raisedButton;
  struct {
    QColor text, side;
    double sideWidth = 1, radius = 4;
    std::optional<QColor> disabledFill;
    std::optional<QSize> minimumSize;  // the toolkit's own when unset
    TextStyle label;
  } outlinedButton;
  struct {
    QColor background, headerFill, headerText, overlay, todayText, divider;
    double radius = 6;
  } datePicker;
  struct {
    QColor check, overlay, side;
    double sideWidth = 2, radius = 6;
  } checkBox;
  struct {
    QColor box, text;
    double textSize = 11, radius = 4;
    int offset = 10;               // gap between the control and the tip
    std::optional<int> waitMs;     // the toolkit's own wait when unset
  } toolTip;

  // The type scale the screens start from.
  TextStyle displayLarge, displayMedium, displaySmall, headlineLarge, bodyLarge, bodyMedium, bodySmall,
      labelLarge, labelMedium, labelSmall;

  // ThemeColors, ThemeTextStyles and ThemeGrid, in that order.
  std::vector<std::shared_ptr<const ThemeExtension>> extensions;

  template <class T>
  const T* extension() const {
    for (auto& e : extensions)
      if (auto* p = dynamic_cast<const T*>(e.get())) return p;
    return nullptr;
  }
};

Theme darkTheme();
Theme lightTheme();

// The family the themes ask for, or the system font's when it is not installed.
QString themeFontFamily();

}  // namespace tiller
