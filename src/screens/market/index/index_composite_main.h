#pragma once
// The view of the "Index" window: the index picker in the title bar; the
// quote panel, the pager header and its page (chart, daily history,
// members), with the member table beside them in the wide layout.

#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/index/index_composite_controller.h"
#include "screens/market/index/index_tables.h"
#include "ui/tables/horizontal_table_widget.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

class QLabel;
class QStackedWidget;

namespace tiller {

class HorizontalTableWidget;
class QuoteIndexContainer;
class WidthSwitchedBody;

class IndexCompositeMain : public AppWidgetViewOf<IndexCompositeController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  using AppWidgetViewOf::AppWidgetViewOf;

  AppbarSearchIndex* picker() const { return picker_; }
  QuoteIndexContainer* quotePanel() const { return panel_; }
  HorizontalTableWidget* dailyTable() const { return daily_; }
  HorizontalTableWidget* memberTable() const { return members_; }
  TradingViewChartWidget* chart() const { return chart_; }
  QString pageTitle() const;

 protected:
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  AppbarSearchIndex::Params pickerParams();
  QWidget* layoutFor(bool wide);
  void refresh();
  QPointer<AppbarSearchIndex> picker_;
  WidthSwitchedBody* switched_ = nullptr;
  QPointer<QuoteIndexContainer> panel_;
  QPointer<HorizontalTableWidget> daily_;
  QPointer<HorizontalTableWidget> members_;
  QPointer<QStackedWidget> pages_;
  QPointer<QLabel> title_;
  QPointer<QWidget> prev_, next_;
  QPointer<TradingViewChartWidget> chart_;
  std::vector<ArrayDailyChartIndexDataModel> dailyRows_;
  std::vector<QuoteModel> memberRows_;
  SubscriptionBag subs_, layoutSubs_;
};

}  // namespace tiller
