#pragma once
// Synthetic pointer events for widget tests (no QTest in the test programs).

#include "ui/theme/global_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tiller::test {

inline void mouse(QWidget* w, QEvent::Type type, QPoint pos) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  mouse(w, QEvent::MouseButtonPress, pos);
  mouse(w, QEvent::MouseButtonRelease, pos);
}

inline void doubleClick(QWidget* w, QPoint pos = QPoint(-1, -1)) {
  if (pos == QPoint(-1, -1)) pos = w->rect().center();
  click(w, pos);
  mouse(w, QEvent::MouseButtonDblClick, pos);
  mouse(w, QEvent::MouseButtonRelease, pos);
}

// Installs the dark theme for a test and takes it away afterwards.
struct ThemeScope {
  explicit ThemeScope(bool dark = true) { AppTheme::install(dark); }
  ~ThemeScope() { AppTheme::uninstall(); }
};

}  // namespace tiller::test
