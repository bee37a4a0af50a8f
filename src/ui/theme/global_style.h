#pragma once
// The current theme, how the application follows it, and the shared styles
// that every screen reads from it. Nothing here caches a colour: each call
// resolves it from the theme in force, so a switch shows at the next paint.

#include "core/base/rx.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_follow.h"

#include <QPalette>

#include <functional>
#include <optional>

class QPainter;
class QWidget;
class QRectF;

namespace tiller {

class TextInputFormatter;

// A filled, bordered box with rounded corners.
struct BoxDecoration {
  QColor color;
  Border border;
  double radius = 4;
  // Fills rect and draws the border inside it.
  void paint(QPainter& p, const QRectF& rect) const;
};

// The look of the grid tables, built from the current theme.
struct GridStyle {
  bool outlineShadow = false;
  bool headerVerticalBorders = true, headerHorizontalBorders = true;
  bool cellVerticalBorders = true, cellHorizontalBorders = false;
  bool rowColorAnimation = false;
  QColor gridBackground, rowBackground, oddRow, evenRow, activeRow, checkedRow;
  QColor activeMarker;  // the bar at the left end of the current row
  static constexpr int kActiveMarkerWidth = 3;
  QColor outerBorder, cellBorder, activeCellBorder, inactiveCellBorder;
  QColor icon, disabledIcon, menuBackground;
  QColor cellHighlight, cellCanvas;  // passed on to the grid wrapper
  double iconSize = 18;
  int rowHeight = 45, headerHeight = 32, filterRowHeight = 45;
  int headerPaddingH = 10, filterPadding = 5, cellPaddingH = 10;
  TextStyle headerText, cellText;
  double topRadius = 4, bottomRadius = 0, popupRadius = 0;
};

// The kinds of widget whose look the theme gives through a style sheet. Each
// widget of a kind carries its kind's rules in a sheet of its own (before its
// own rules), rather than the application carrying one sheet for all: a new
// application sheet polishes every widget again, and a switch of theme then
// holds the terminal for seconds.
enum class WidgetKind { ToolTip, Menu, ScrollBar, Input, Dialog, Button, Header, Table };
inline constexpr int kWidgetKinds = int(WidgetKind::Table) + 1;

// Which theme is in force. The root application installs both themes at start
// and the theme action switches between them; the application palette and
// font, and the sheets of the widgets of each kind, follow at once.
class AppTheme {
 public:
  static void install(bool dark);
  static void setDark(bool dark);
  static bool isInstalled();
  static bool isDark();
  // The theme in force, or nullptr before install.
  static const Theme* current();
  // Called after every switch (widgets that keep derived values refresh them).
  static Subscription onChanged(std::function<void()> fn);
  // Back to no theme (tests).
  static void uninstall();

  static QPalette palette(const Theme& t);
  // The rules of every kind, and of one. A widget that gives rules for some
  // kind to its descendants in a sheet of its own (a calendar for its inner
  // fields) puts the theme's rules before its own: its descendants of that
  // kind then take theirs from it alone.
  static QString styleSheet(const Theme& t);
  static QString rulesOf(WidgetKind kind, const Theme& t);
  // The theme's rules in w's own sheet, when w is of a kind (tests).
  static QString themeRulesOf(const QWidget* w);
  // The tip's box as it shows over the page (tips are opaque windows).
  static QColor toolTipBox(const Theme& t);
};

class GlobalStyle {
 public:
  // The colour roles of the theme in force; a dark set when none is installed.
  static ThemeColors themeColors();
  // The theme in force; the dark theme when none is installed.
  static const Theme& theme();

  static Border borderDefault(std::optional<QColor> color = std::nullopt);
  static Border borderNone();
  static BoxDecoration cardDecoration(std::optional<Border> border = std::nullopt,
                                      std::optional<double> borderRadius = std::nullopt,
                                      std::optional<QColor> color = std::nullopt);

  static TextStyle titleTextStyle();
  static TextStyle valueTextStyle();
  static TextStyle cellTextStyle();
  static TextStyle buttonTextStyle();
  static GridStyle gridStyle();

  // The shared input filters of the text fields.
  static TextInputFormatter& TEXT_INPUT_FORMATTER_NOT_ALLOW_SYMBOLS();
  static TextInputFormatter& TEXT_INPUT_FORMATTER_ONLY_NUMBER_PIN();
  static TextInputFormatter& TEXT_INPUT_FORMATTER_PASSWORD();
  static TextInputFormatter& TEXT_INPUT_FORMATTER_ONLY_NUMBER();
};

// Sets w's own style sheet, after the theme's rules of its kind, and only
// when that changes it: a new sheet polishes w and all its children again.
void setOwnStyleSheet(QWidget* w, const QString& own);

// "#RRGGBB" or "rgba(r,g,b,a)" for style sheets.
QString cssColor(const QColor& c);

}  // namespace tiller
