#pragma once
// A vertically scrolling page that refreshes when it is pulled down past
// its top: the wheel turned on upwards at the top, or the page dragged down
// with the mouse. A refresh mark at the top follows the pull; one pull
// refreshes once.
//
//   auto* page = new PullRefreshArea(content, [c] { c->reload(); });

#include <QScrollArea>

#include <functional>
#include <optional>

class QTimer;

namespace tiller {

class PullRefreshArea : public QScrollArea {
  Q_OBJECT
 public:
  // Wheel units (a notch is 120) and mouse pixels that a pull needs.
  static constexpr int kWheelPull = 360;
  static constexpr int kDragPull = 80;
  // A wheel pause this long ends a pull.
  static constexpr int kWheelRestMs = 400;
  // The scroll bar's distance from the page's right, top and bottom edges.
  static constexpr int kBarInset = 3;

  PullRefreshArea(QWidget* content, std::function<void()> onRefresh, QWidget* parent = nullptr);

  // How far the current pull has come, 0 to 1.
  double pullProgress() const;
  int refreshes() const { return refreshes_; }

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool atTop() const;
  void setPull(double progress);
  void fire();

  std::function<void()> onRefresh_;
  QWidget* mark_;
  QTimer* wheelRest_;
  int wheelPull_ = 0;
  // A wheel pull that has refreshed waits for the wheel to rest.
  bool wheelSpent_ = false;
  std::optional<int> dragFrom_;
  double progress_ = 0;
  int refreshes_ = 0;
};

}  // namespace tiller
