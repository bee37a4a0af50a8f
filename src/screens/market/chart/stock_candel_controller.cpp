/*
 * Keeps one chart query, made once at init with the theme of that moment; later theme switches
 * reach the page as scripts through webController.
 */
#include "screens/market/chart/stock_candel_controller.h"

#include "screens/market/chart/trading_view_chart_helper.h"
#include "ui/theme/global_style.h"

namespace tiller {

StockCandelController::StockCandelController(QString tag) : AppWidgetController(std::move(tag)) {}

void StockCandelController::onInit() {
  AppWidgetController::onInit();
  chartQuery.set(TradingViewChartHelper::stockChartQuery(AppTheme::isDark()));
  themeListener_ = AppTheme::onChanged([this] { setTheme(); });
  setTheme();
}

void StockCandelController::setTheme() {
  if (webController) webController(TradingViewChartHelper::themeScript(AppTheme::isDark()));
}

// Cancels the listener before dropping webController, so no theme switch runs a script during
// closing.
void StockCandelController::onClose() {
  themeListener_.cancel();
  webController = nullptr;
  AppWidgetController::onClose();
}

}  // namespace tiller
