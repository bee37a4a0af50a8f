/*
 * Builds the trade table and has it refilled from the controller whenever a new trade-list reply
 * arrives or the selected account changes.
 */
#include "screens/orders/trade_list/trade_list_widget.h"

#include "core/service/order_service.h"
#include "screens/common/tables/order_tables.h"
#include "ui/tables/horizontal_table_widget.h"

#include <QPointer>

namespace tiller {

TradeListWidget::TradeListWidget(QString tag, QWidget* parent) : AccountListView(std::move(tag), parent) {}

TradeListWidget::~TradeListWidget() = default;

QWidget* TradeListWidget::body() {
  QPointer<CtrlTradeListWidget> c = controller();
  auto columns = [c] {
    // One snapshot serves both the cells and the row count, so the two agree within a fill;
    // without a controller it is empty.
    auto rows = std::make_shared<const std::vector<ArrayTradeListModel>>(c ? c->rows() : std::vector<ArrayTradeListModel>{});
    return std::make_pair(TradeListTable::dataCell(rows), int(rows->size()));
  };
  auto watch = [c](SubscriptionBag& bag, std::function<void()> refill) {
    if (!c) return;
    // The listeners go into the bag passed in, not into a member of this view.
    if (c->orderService) bag.add(c->orderService->dataTradeList.listen([refill](const auto&) { refill(); }));
    // The rows shown depend on the account asked for.
    bag.add(c->selectedAccount.listen([refill](const LinkAccount&) { refill(); }));
  };
  table_ = account_list::liveTable(columns, watch);
  table_->setObjectName(QStringLiteral("tradeListTable"));
  return table_;
}

}  // namespace tiller
