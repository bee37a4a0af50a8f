#pragma once
// The main window's own title bar, 32 pixels high, in both layouts: the
// product label, a content area (the menu bar on the desk) and the window
// buttons. Dragging the bar moves the window; a double click maximises or
// restores it.

#include "ui/theme/icons.h"

#include <QWidget>

namespace tiller {

class AppGenerateButton;
class WindowControl;

class AppWindowButton : public QWidget {
  Q_OBJECT
 public:
  explicit AppWindowButton(WindowControl* control, QWidget* parent = nullptr);

  bool isAlwaysOnTop() const { return alwaysOnTop_; }
  // The glyphs shown now, left to right.
  QList<IconKind> glyphs() const;
  AppGenerateButton* fullScreenButton() const { return fullScreen_; }
  AppGenerateButton* pinButton() const { return pin_; }
  AppGenerateButton* minimizeButton() const { return minimize_; }
  AppGenerateButton* maximizeButton() const { return maximize_; }
  AppGenerateButton* closeButton() const { return close_; }

 protected:
  // The glyphs follow the window's state changes (and the buttons' own clicks).
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refresh();

  WindowControl* control_;
  bool alwaysOnTop_ = false;
  AppGenerateButton *fullScreen_, *pin_, *minimize_, *maximize_, *close_;
  IconView *fullScreenGlyph_, *pinGlyph_, *maximizeGlyph_;
};

class AppTittleBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;

  // child fills the room after the product label (nullptr: nothing).
  AppTittleBar(QWidget* child, WindowControl* control, QWidget* parent = nullptr);

  AppWindowButton* windowButtons() const { return buttons_; }
  QWidget* content() const { return child_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* child_;
  AppWindowButton* buttons_;
};

}  // namespace tiller
