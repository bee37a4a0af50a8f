#pragma once
// The "Stock Chart" window's view: the chart page over the whole body.

#include "screens/market/chart/stock_candel_controller.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class ChartView;

class StockCandelMain : public AppWidgetViewOf<StockCandelController> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  ~StockCandelMain() override;

  bool showTitle() const override { return true; }
  double titleWidth() const override { return 200; }
  ChartView* webView() const { return web_; }

 protected:
  QWidget* body() override;

 private:
  ChartView* web_ = nullptr;
};

}  // namespace tiller
