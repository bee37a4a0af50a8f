#pragma once
// Records what a widget was asked to repaint, for tests that check a change
// repaints only what it touched.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <map>
#include <set>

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

// Numbers the paints of a window (each one update request to it) and keeps
// what each watched widget painted in which of them: a test asks what was
// painted together with a change, whatever else a busy machine painted
// before or after it.
class PaintRounds : public QObject {
 public:
  explicit PaintRounds(QWidget* window) : window_(window) { window->installEventFilter(this); }
  void watch(QWidget* w) { w->installEventFilter(this); }
  // The number of the window's latest paint.
  int round() const { return round_; }
  // What w painted in that paint of the window.
  QRegion of(const QWidget* w, int round) const {
    auto it = painted_.find({w, round});
    return it == painted_.end() ? QRegion() : it->second;
  }
  // The paints of the window in which w painted something.
  std::set<int> roundsOf(const QWidget* w) const {
    std::set<int> out;
    for (const auto& [key, region] : painted_)
      if (key.first == w) out.insert(key.second);
    return out;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::UpdateRequest) ++round_;
    if (e->type() == QEvent::Paint)
      painted_[{static_cast<QWidget*>(o), round_}] += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QWidget* window_;
  int round_ = 0;
  std::map<std::pair<const QWidget*, int>, QRegion> painted_;
};

}  // namespace tiller::test
