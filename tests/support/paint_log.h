#pragma once
// Records what a widget was asked to repaint, for tests that check a change
// repaints only what it touched.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace tiller::test {

class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;
  int paints = 0;
  void clear() {
    painted = QRegion();
    paints = 0;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    return false;
  }
};

}  // namespace tiller::test
