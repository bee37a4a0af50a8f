/*
 * Connects the generic live table to the GTC controller: one callback reads the filtered rows, one
 * builds the columns with their cancel action, and one subscribes the refill to whatever changes
 * those rows, namely the order list, the side filter and the account.
 */
#include "screens/orders/gtc_order/gtc_live_table.h"

#include "core/service/order_service.h"
#include "screens/common/tables/gtc_order_table.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "ui/tables/live_table.h"

#include <QPointer>

namespace tiller {

QWidget* gtcLiveTable(GtcOrderController* c, double radius) {
  using R = ArrayGTCOrderListModel;
  // Once the controller is gone, the guarded pointer makes the read return no rows and a cancel
  // click do nothing.
  QPointer<GtcOrderController> self = c;
  auto read = [self] { return self ? self->listedRows() : std::vector<R>{}; };
  auto columns = [self](std::shared_ptr<const std::vector<R>> rows, LiveTableHandle) {
    return GtcOrderTable::dataCell(std::move(rows), [self](const R& row) {
      if (self) self->showCancelGTCOrderConfirmationDialog(row);
    });
  };
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self) return;
    if (self->orderService) bag.add(self->orderService->dataGTCOrderList.listen([refill](const auto&) { refill(); }));
    bag.add(self->listFilter.listen([refill](int) { refill(); }));
    bag.add(self->selectedAccount.listen([refill](const LinkAccount&) { refill(); }));
  };
  auto* table = liveTable<R>(read, columns, watch, radius);
  table->setObjectName(QStringLiteral("gtcTable"));
  return table;
}

}  // namespace tiller
