/*
 * Shows the fixed stock's chart, building its browser on the first show event. The controller gets
 * only a script runner, taken back when the view goes.
 */
#include "screens/market/chart/stock_candel_main.h"

#include "screens/market/chart/chart_view.h"
#include "ui/theme/global_style.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace tiller {

StockCandelMain::~StockCandelMain() {
  if (auto* c = controller()) c->webController = nullptr;
}

namespace {

// Makes its content when it is first shown: the browser view (and with it
// the browser engine) waits until the window is on screen.
class BuiltWhenShown : public QWidget {
 public:
  explicit BuiltWhenShown(std::function<void()> build) : build_(std::move(build)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Empties build_ before calling it, so a window hidden and shown again does not build a second
    // chart.
    if (auto build = std::exchange(build_, nullptr)) build();
  }

 private:
  std::function<void()> build_;
};

}  // namespace

QWidget* StockCandelMain::body() {
  auto* box = new BuiltWhenShown([this] { buildChart(); });
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  box_ = box;
  return box;
}

void StockCandelMain::buildChart() {
  if (!box_) return;
  web_ = ChartView::create(box_);
  web_->setPageBackground(AppTheme::isDark());
  box_->layout()->addWidget(web_);
  StockCandelController* c = controller();
  if (!c) return;
  QPointer<ChartView> web(web_);
  c->webController = [web](const QString& script) {
    if (web) web->runScript(script);
  };
  // The query carries the theme of onInit, which may have changed before the window was first
  // shown, so the ready page is told the current one.
  connect(web_, &ChartView::pageReady, c, &StockCandelController::setTheme);
  web_->openQuery(c->chartQuery());
}

}  // namespace tiller
