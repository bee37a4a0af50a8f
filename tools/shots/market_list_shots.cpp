/*
 * Opens a market list page a second time and brings it into a state that its plain picture does
 * not show. The type of the window's controller decides what happens: the ranking is switched to
 * tiles, the running trade gets its filter dialog with two stocks. Both ways then share the
 * closing and the error text.
 */
#include "shots/market_list_shots.h"

#include "core/model/parameter_window.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "shots/order_shots.h"

namespace tiller::shots {

using harness::LiveTerminal;

bool hasMarketListExtras(const QString& page) {
  return page == CtrlStockRanking::kPage || page == CtrlRunningTrade::kPage;
}

bool marketListExtras(LiveTerminal& t, const QString& page, const QString& suffix, harness::Layout layout,
                      double cells, const std::function<bool(const QImage&, const QString&)>& save, QString* error) {
  const QString tag =
      t.openPage(page, {}, layout, QRectF(0, 0, cells * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  // No tag and no controller both end as null here, so one check covers the two.
  AppWidgetController* window = tag.isEmpty() ? nullptr : findWindowController(tag);
  if (!window) {
    *error = page + QStringLiteral(" did not open");
    return false;
  }
  bool ok = true;
  if (auto* ranking = dynamic_cast<CtrlStockRanking*>(window)) {
    ranking->isTileMode = true;
    // An empty ranking does not stop the picture after 5 seconds; save alone decides whether it
    // counts.
    LiveTerminal::waitUntil([&] { return !ranking->rankingRows.empty(); }, 5000);
    LiveTerminal::spin(600);
    ok = save(grabWindow(t, tag), QStringLiteral("stock-ranking-tiles") + suffix);
    ranking->isTileMode = false;
  } else if (auto* trades = dynamic_cast<CtrlRunningTrade*>(window)) {
    t.waitForLiveData(3000);
    trades->showFilterDialog();
    trades->addStock({QStringLiteral("BBCA"), CtrlRunningTrade::kBoard});
    trades->addStock({QStringLiteral("TLKM"), CtrlRunningTrade::kBoard});
    LiveTerminal::spin(600);
    ok = save(grabWindow(t, tag), QStringLiteral("running-trade-filter") + suffix);
    trades->closeFilterDialog();
  }
  t.closePage(tag);
  LiveTerminal::spin(50);
  if (!ok) *error = page + QStringLiteral(": a picture showed nothing");
  return ok;
}

}  // namespace tiller::shots
