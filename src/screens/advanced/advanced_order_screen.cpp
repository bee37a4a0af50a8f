/*
 * Supplies the list panel and the dialogs that the advanced order windows have in common.
 * installDialogs fills the controller's dialogBuilders with functions that make each dialog when
 * it is asked for; the content comes from the derived window through makeConfirmation,
 * makeListTable and listTitle. The same table thus serves both the panel and the order list
 * dialog.
 */
#include "screens/advanced/advanced_order_screen.h"

#include "screens/advanced/tables/advanced_order_cancel.h"
#include "screens/orders/order/order_window_parts.h"
#include "ui/dialogs/dialog_widgets.h"

#include <algorithm>

namespace tiller {

AdvancedOrderScreen::AdvancedOrderScreen(QString tag, QWidget* parent)
    : KeptOrderScreen(std::move(tag), parent, {QStringLiteral("advancedAppBar"), QStringLiteral("advancedBody"), {}}) {}

AdvancedOrderScreen::~AdvancedOrderScreen() = default;

// Needs a controller, since its isListExpanded is handed to the panel; the refresh callback asks
// for the list again.
QWidget* AdvancedOrderScreen::makeListPanel() {
  AdvancedOrderController* c = controller();
  QPointer<AdvancedOrderController> self = c;
  return order_view::listPanel(
      listTitle(), nullptr, [self] { if (self) self->requestOrderList(); }, makeListTable(0), c->isListExpanded,
      layoutSubs_);
}

// ------------------------------------------------------------------ dialogs

void AdvancedOrderScreen::installDialogs() {
  AdvancedOrderController* c = controller();
  if (!c) return;
  QPointer<AdvancedOrderController> self = c;
  // The builders are stored in the controller and may be called after this view is gone, so they
  // hold guarded pointers and give no content then.
  QPointer<AdvancedOrderScreen> view = this;
  auto& d = c->dialogBuilders;
  d.orderConfirmation = [view] {
    WidgetDialog w([view](const QString& id) -> QWidget* { return view ? view->makeConfirmation(id) : nullptr; });
    w.width = [](double) { return std::optional<double>(380); };
    return w;
  };
  // orderId is captured by value, so Confirm cancels the row that was clicked even if the list
  // changes while the question is open.
  d.cancelConfirmation = [self](const QString& orderId) {
    WidgetDialog w([self, orderId](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      return AdvancedOrderCancel::confirmation(
          orderId, [self, orderId] { if (self) self->cancelListedOrder(orderId); },
          [self, id] { if (self) self->closeWidgetDialogId(id); });
    });
    w.width = &AdvancedOrderCancel::dialogWidth;  // as wide as its question, as high as its content
    return w;
  };
  d.orderList = [self, view] {
    return tableDialog([self, view](const QString& id) -> QWidget* {
      if (!self || !view) return nullptr;
      auto* w = DialogWidgets::container(
          [self, id] {
            if (self) self->closeWidgetDialogId(id);
          },
          view->makeListTable(4), view->listTitle());
      w->setObjectName(QStringLiteral("orderListDialog"));
      return w;
    });
  };
  // The width follows the space available between two bounds: 350 stays 350, while 900 becomes
  // 400.
  installSharedDialogs(d, [](double available) { return std::optional<double>(std::clamp(available, 310.0, 400.0)); });
}

}  // namespace tiller
