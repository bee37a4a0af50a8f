#include "screens/market/chart/stock_candel_main.h"

#include "screens/market/chart/chart_view.h"
#include "ui/theme/global_style.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tiller {

StockCandelMain::~StockCandelMain() {
  if (auto* c = controller()) c->webController = nullptr;
}

QWidget* StockCandelMain::body() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  web_ = ChartView::create(box);
  web_->setPageBackground(AppTheme::isDark());
  layout->addWidget(web_);
  StockCandelController* c = controller();
  if (!c) return box;
  QPointer<ChartView> web(web_);
  c->webController = [web](const QString& script) {
    if (web) web->runScript(script);
  };
  connect(web_, &ChartView::pageReady, c, &StockCandelController::setTheme);
  web_->openQuery(c->chartQuery());
  return box;
}

}  // namespace tiller
