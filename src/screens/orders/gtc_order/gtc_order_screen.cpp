/*
 * Supplies the GTC parts of the shared order frame: the Buy and Sell forms, the list panel with
 * its filter, and the builders of the window's dialogs. The controller carries the state between
 * them: the selector writes listFilter, and a listener on listFilter brings the selector back in
 * line when the value changes elsewhere. The dialog builders are stored in the controller and
 * reach it through a QPointer, so they hold no pointer to the screen.
 */
#include "screens/orders/gtc_order/gtc_order_screen.h"

#include "screens/common/order_frame/order_window_parts.h"
#include "screens/orders/gtc_order/gtc_live_table.h"
#include "screens/orders/gtc_order/gtc_order_form.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/dropdown_selector.h"

#include <algorithm>

namespace tiller {

GtcOrderScreen::GtcOrderScreen(QString tag, QWidget* parent)
    : KeptOrderScreen(std::move(tag), parent,
                      {QStringLiteral("gtcAppBar"), QStringLiteral("gtcBody"), QStringLiteral("gtcTabs")}) {}

GtcOrderScreen::~GtcOrderScreen() = default;

// Yields no form when the window's controller is missing or of another type, since controller() is
// a dynamic_cast.
QWidget* GtcOrderScreen::makeForm(TypeTransaction side, bool) {
  GtcOrderController* c = controller();
  return c ? new GtcOrderFormWidget(c, side) : nullptr;
}

QWidget* GtcOrderScreen::makeListPanel() {
  GtcOrderController* c = controller();
  QPointer<GtcOrderController> self = c;
  DropdownSelector::Options fo;
  fo.items = GtcOrderController::tabTitles;
  // The selector shows the filter the lists use, also after a layout switch.
  fo.selectedIndex = c->listFilter();
  fo.height = 28;
  fo.fixedWidth = 100;
  fo.onChanged = [self](int i, const QString&) {
    if (self) self->listFilter = i;
  };
  filter_ = new DropdownSelector(fo);
  filter_->setObjectName(QStringLiteral("gtcListFilter"));
  QPointer<DropdownSelector> shown = filter_;
  // A choice made in the selector comes back here with the index already shown and stops at the
  // test; another index rebuilds the selector from its present options, which keep the callback.
  layoutSubs_.add(c->listFilter.listen([shown](int i) {
    if (!shown || shown->selectedIndex() == i) return;
    DropdownSelector::Options o = shown->options();
    o.selectedIndex = i;
    shown->rebuild(std::move(o));
  }));
  return order_view::listPanel(
      QStringLiteral("GTC Order List"), filter_, [self] { if (self) self->requestGTCOrderList(); },
      gtcLiveTable(c, 0), c->isListExpanded, layoutSubs_);
}

// ------------------------------------------------------------------ dialogs

void GtcOrderScreen::installDialogs() {
  GtcOrderController* c = controller();
  if (!c) return;
  QPointer<GtcOrderController> self = c;
  auto& d = c->dialogBuilders;
  d.orderConfirmation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      return self ? new GtcOrderConfirmationDialog(self, id) : nullptr;
    });
    w.width = [](double) { return std::optional<double>(360); };
    return w;
  };
  d.cancelConfirmation = [self](const ArrayGTCOrderListModel& row) {
    // The row is copied into the builder, so the dialog keeps the order it was opened for even
    // when the list is refilled meanwhile.
    WidgetDialog w([self, row](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      return new CancelGtcOrderConfirmationDialog(
          self->selectedAccount(), row, [self, id] { if (self) self->closeWidgetDialogId(id); },
          [self](const QString& gtcId) { if (self) self->onGtcCancelOrderAction(gtcId); });
    });
    w.width = [](double) { return std::optional<double>(360); };
    // The height follows the available space between 360 and 400: 300 gives 360, 380 stays 380 and
    // 900 gives 400.
    w.height = [](double available) { return std::optional<double>(std::clamp(available, 360.0, 400.0)); };
    return w;
  };
  d.loading = [] {
    WidgetDialog w([](const QString&) { return DialogWidgets::loading(); });
    w.width = [](double) { return std::optional<double>(200); };
    w.height = [](double) { return std::optional<double>(200); };
    w.isDismissable = false;
    return w;
  };
  d.orderList = [self] {
    return tableDialog([self](const QString& id) -> QWidget* {
      return self ? GtcOrderFormWidget::showDialogGTCOrderList(self, id) : nullptr;
    });
  };
  installSharedDialogs(d, [](double) { return std::optional<double>(300); });
}

}  // namespace tiller
