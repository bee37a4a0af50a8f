#pragma once
// The view of the "Index Detail" window and its all-index table:
//   HorizonTableIndexDetail   the live quotes of the listed indices; the row of
//                             the selected index tinted, a tap selects
//   IndexDetailMain           wide: the all-index table beside the selected
//                             index's chart and daily history; narrow: the
//                             index search box, the chart and the history

#include "core/model/market_models.h"
#include "screens/market/index_detail/ctrl_index_detail.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "shell/pickers/stock_search.h"
#include "ui/tables/horizontal_table_data.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace tiller {

class HorizontalTableWidget;
class WidthSwitchedBody;

class HorizonTableIndexDetail {
 public:
  static std::vector<HorizontalTableCellData> dataCell(std::function<const std::vector<IndexQuoteModel>&()> rows);
};

class IndexDetailMain : public AppWidgetViewOf<CtrlIndexDetail> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  using AppWidgetViewOf::AppWidgetViewOf;

  HorizontalTableWidget* indexTable() const { return index_; }
  HorizontalTableWidget* dailyTable() const { return daily_; }
  IndexSearchWidget* searchBox() const { return search_; }
  TradingViewChartWidget* chart() const { return chart_; }
  QString title() const;
  const std::vector<IndexQuoteModel>& shownQuotes() const { return quotes_; }

 protected:
  bool useAppBar() const override;
  QWidget* body() override;

 private:
  QWidget* layoutFor(bool wide);
  QWidget* chartFor(CtrlIndexDetail* c);
  QWidget* dailyTableFor();
  void refresh();
  WidthSwitchedBody* switched_ = nullptr;
  QPointer<HorizontalTableWidget> index_;
  QPointer<HorizontalTableWidget> daily_;
  QPointer<IndexSearchWidget> search_;
  QPointer<TradingViewChartWidget> chart_;
  QPointer<QLabel> title_;
  std::vector<IndexQuoteModel> quotes_;
  std::vector<ArrayDailyChartIndexDataModel> dailyRows_;
  SubscriptionBag subs_, layoutSubs_;
};

}  // namespace tiller
