#pragma once
// The view of the "Running Trade" window: in the title bar the mode
// selector ("All Stock" / "WatchList"), then the group selector (WatchList)
// or the "Filter" button (All Stock), and the pause button; the body is the
// running-trade table over the whole window.

#include "screens/market/running_trade/ctrl_running_trade.h"
#include "ui/window/app_widget_view.h"

class QStackedWidget;

namespace tiller {

class AppGenerateButton;
class DropdownSelector;
class IconView;
class RunningTradeTable;

class RunningTradeMainScreen : public AppWidgetViewOf<CtrlRunningTrade> {
  Q_OBJECT
 public:
  explicit RunningTradeMainScreen(QString tag, QWidget* parent = nullptr);
  ~RunningTradeMainScreen() override;

  DropdownSelector* typeSelector() const { return typeSelector_; }
  DropdownSelector* watchlistSelector() const { return watchlistSelector_; }
  AppGenerateButton* filterButton() const { return filterButton_; }
  AppGenerateButton* pauseButton() const { return pauseButton_; }
  IconView* pauseIcon() const { return pauseIcon_; }
  // The group selector (WatchList) or the filter button (All Stock) on show.
  QWidget* rightControl() const;
  RunningTradeTable* tradeTable() const { return table_; }

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  void refreshBar();

  DropdownSelector* typeSelector_ = nullptr;
  DropdownSelector* watchlistSelector_ = nullptr;
  AppGenerateButton* filterButton_ = nullptr;
  AppGenerateButton* pauseButton_ = nullptr;
  IconView* pauseIcon_ = nullptr;
  QStackedWidget* right_ = nullptr;
  RunningTradeTable* table_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
