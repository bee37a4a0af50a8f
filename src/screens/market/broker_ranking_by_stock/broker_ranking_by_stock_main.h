#pragma once
// The view of the "Broker Ranking By Stock" window: the stock picker with
// the period card in the title bar, and the buyer and seller grids side by
// side.

#include "screens/market/broker_ranking_by_stock/broker_ranking_by_stock_controller.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller {

class GridTableWidget;
class PeriodCard;

class BrokerRankingByStockMain : public AppWidgetViewOf<BrokerRankingByStockController> {
  Q_OBJECT
 public:
  // Named from two cells wide on: one cell holds just the stock card and
  // the period card, whole.
  bool showTitle() const override { return baseController() && baseController()->widthScale > 1; }
  double titleWidth() const override { return 120; }
  using AppWidgetViewOf::AppWidgetViewOf;

  AppbarSearchStock* picker() const { return picker_; }
  PeriodCard* periodCard() const { return card_; }
  GridTableWidget* buyerGrid() const { return buyers_; }
  GridTableWidget* sellerGrid() const { return sellers_; }

 protected:
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  AppbarSearchStock::Params pickerParams();
  void rebuildPicker();
  QPointer<AppbarSearchStock> picker_;
  PeriodCard* card_ = nullptr;
  GridTableWidget* buyers_ = nullptr;
  GridTableWidget* sellers_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
