#pragma once
// The application style under the themes: Fusion with the theme's tool-tip
// wait, and tool tips placed a fixed gap below (or above) their control.

#include <QProxyStyle>

namespace tiller {

class AppStyle : public QProxyStyle {
 public:
  AppStyle();
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Where a tip of the given size goes for a control at globalRect: centred
// under it, gap pixels away, or above it when the screen has no room below,
// kept inside the screen.
QPoint toolTipPosition(const QRect& globalRect, const QSize& tipSize, int gap, const QRect& screen);

// Installs the style and the tool-tip placement on the application (once).
void installAppStyle();

}  // namespace tiller
