#pragma once
// The "Stock Chart" window's view: the chart page over the whole body, its
// browser view made when the window is first shown.

#include "screens/market/chart/stock_candel_controller.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller {

class ChartView;

class StockCandelMain : public AppWidgetViewOf<StockCandelController> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  ~StockCandelMain() override;

  bool showTitle() const override { return true; }
  double titleWidth() const override { return 200; }
  // nullptr until the window is first shown.
  ChartView* webView() const { return web_; }

 protected:
  QWidget* body() override;

 private:
  void buildChart();
  QPointer<QWidget> box_;
  ChartView* web_ = nullptr;
};

}  // namespace tiller
