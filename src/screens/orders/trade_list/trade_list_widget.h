#pragma once
// The view of the "Trade List" window: behind the PIN gate, a title bar
// with the account selector and the refresh icon, and the day's trades of
// the account in the order window's trade columns.

#include "screens/common/account_list_view.h"
#include "screens/orders/trade_list/ctrl_trade_list_widget.h"

namespace tiller {

class HorizontalTableWidget;

class TradeListWidget : public AccountListView<CtrlTradeListWidget, &CtrlTradeListWidget::requestTradeList> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  explicit TradeListWidget(QString tag, QWidget* parent = nullptr);
  ~TradeListWidget() override;

  HorizontalTableWidget* table() const { return table_; }

 protected:
  QWidget* body() override;

 private:
  HorizontalTableWidget* table_ = nullptr;
};

}  // namespace tiller
