#pragma once
// The view of the "Broker Ranking All" window: the period card in the title
// bar and the broker grid.

#include "screens/market/broker_ranking/broker_ranking_controller.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class GridTableWidget;
class PeriodCard;

class BrokerRankingMain : public AppWidgetViewOf<BrokerRankingController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 120; }
  using AppWidgetViewOf::AppWidgetViewOf;

  PeriodCard* periodCard() const { return card_; }
  GridTableWidget* grid() const { return grid_; }

 protected:
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  PeriodCard* card_ = nullptr;
  GridTableWidget* grid_ = nullptr;
  Subscription focusSub_;
};

}  // namespace tiller
