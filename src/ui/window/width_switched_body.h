#pragma once
// A window body with two layouts: the wide one from a given width (756
// pixels for most windows), the narrow one below. The layout is built anew
// only when the width crosses that line; the one left goes to retire (the
// view's AppWidgetView::retire, so it is deleted safely later).
//
//   body_ = new WidthSwitchedBody(756, [this](bool wide) {
//     layoutSubs_.clear();
//     return wide ? wideLayout() : narrowLayout();
//   }, [this](QWidget* old) { retire(old); });

#include <QWidget>

#include <functional>

namespace tiller {

class WidthSwitchedBody : public QWidget {
  Q_OBJECT
 public:
  WidthSwitchedBody(int wideFrom, std::function<QWidget*(bool wide)> build, std::function<void(QWidget*)> retire,
                    QWidget* parent = nullptr);

  bool isWide() const { return wide_; }
  // The layout shown now.
  QWidget* current() const { return current_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();

  int wideFrom_;
  std::function<QWidget*(bool)> build_;
  std::function<void(QWidget*)> retire_;
  QWidget* current_ = nullptr;
  bool wide_ = false;
};

}  // namespace tiller
