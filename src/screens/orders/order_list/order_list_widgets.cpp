/*
 * Lays out the window's buttons, Select All box and table, and builds the withdraw confirmation.
 * Taps go to the controller, and its observable state comes back through listeners that set the
 * box and refill the table, so the view decides nothing about the selection itself. viewBuilder
 * gives the controller the dialog builder, which onWithdraw later uses. Closures hold guarded
 * pointers to the controller or the view, because they can be called after either is gone.
 */
#include "screens/orders/order_list/order_list_widgets.h"

#include "screens/common/view_support.h"
#include "screens/orders/order_list/order_list_can_select_table.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tiller {

using order_view::text;
using order_view::ThemedHolder;

namespace {

// A flat button tinted by the colour of the order status it leads to.
QWidget* statusButton(const QString& label, int status, const char* name, std::function<void()> onTap,
                      AppGenerateButton** made) {
  // The builder keeps made and writes each button it creates there, so the pointer must stay valid
  // as long as the builder can run; here it points at the members amend_ and withdraw_.
  auto* holder = new ThemedHolder([=] {
    AppGenerateButton* b = BasicButton::ghostButton(ColorFormatters::formatStatusOrder(status), onTap, label);
    b->setObjectName(QString::fromLatin1(name));
    b->setBoxSize(84, 28);
    *made = b;
    return b;
  });
  holder->setFixedSize(84, 28);
  return holder;
}

}  // namespace

OrderListWidgets::OrderListWidgets(QString tag, QWidget* parent) : AccountListView(std::move(tag), parent) {}

OrderListWidgets::~OrderListWidgets() = default;

QWidget* OrderListWidgets::viewBuilder() {
  QPointer<OrderListWidgets> self = this;
  controller()->withdrawDialogBuilder = [self](const QString& id) {
    return self ? self->withdrawOneOrAllDialog(id) : nullptr;
  };
  return AccountListView::viewBuilder();
}

QWidget* OrderListWidgets::body() {
  QPointer<CtrlOrderListWidget> c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("orderListBody"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("orderListControls"));
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(8, 6, 10, 6);
  row->setSpacing(8);
  row->addWidget(statusButton(QStringLiteral("Amend"), OrderStatus::Amended, "amendButton", [c] {
    if (c) c->onAmend();
  }, &amend_));
  row->addWidget(statusButton(QStringLiteral("Withdraw"), OrderStatus::Withdrawn, "withdrawButton", [c] {
    if (c) c->onWithdraw();
  }, &withdraw_));
  row->addStretch(1);
  row->addWidget(text(QStringLiteral("Select All : "), 12, 500, 80));
  selectAll_ = BasicButton::checkBox(
      [c](bool value) {
        if (!c) return;
        // The value is set before the selection is made, because selectedAllOrder sets it back to
        // false when no Open order exists. In the other order the box would stay ticked over an
        // empty selection.
        c->isSelectAll.set(value);
        c->selectedAllOrder(value);
      },
      c->isSelectAll());
  selectAll_->setObjectName(QStringLiteral("selectAll"));
  selectAll_->setOutline([] { return withOpacity(GlobalStyle::themeColors().textPrimary, 45); });
  row->addWidget(selectAll_);
  col->addWidget(controls);
  QPointer<AppCheckBox> box = selectAll_;
  // This also runs when a single row is unticked: with rows 0 and 2 ticked, unticking row 2 turns
  // Select All false, and the box must show that without unticking row 0 as well.
  subs_.add(c->isSelectAll.listen([box](bool value) {
    if (!box) return;
    // Shown, not chosen: the box's own change would select again.
    const QSignalBlocker quiet(box);
    box->setChecked(value);
  }));

  auto columns = [c] {
    // The cells get their own copy of the rows, so they stay valid when the controller's list is
    // replaced. Ticks are read by position into a vector of equal length: three rows with row 2
    // ticked give false, false, true.
    auto rows = std::make_shared<const std::vector<ArrayOrderListModel>>(c ? c->rows() : std::vector<ArrayOrderListModel>{});
    auto ticks = std::make_shared<std::vector<bool>>(rows->size(), false);
    for (size_t i = 0; c && i < rows->size(); ++i) (*ticks)[i] = c->isChecked(int(i));
    auto cells = OrderListCanSelectTable::dataCell(
        rows,
        [c](const ArrayOrderListModel& row) {
          if (c) c->handleChange(row);
        },
        [c](const QString& orderId) {
          if (c) c->requestRejectNote(orderId);
        },
        ticks);
    return std::make_pair(std::move(cells), int(rows->size()));
  };
  auto watch = [c](SubscriptionBag& bag, std::function<void()> refill) {
    if (!c) return;
    bag.add(c->orderListData.listen([refill](const OrderListModel&) { refill(); }));
    // followOrderMap sets the rows before it resets the ticks, so a refill on the rows alone could
    // show old ticks against new positions.
    bag.add(c->checkedOrders.listen([refill](const auto&) { refill(); }));
    bag.add(c->selectedOrders.listen([refill](const auto&) { refill(); }));
  };
  table_ = account_list::liveTable(columns, watch);
  table_->setObjectName(QStringLiteral("orderListTable"));
  col->addWidget(table_, 1);
  return w;
}

QWidget* OrderListWidgets::withdrawOneOrAllDialog(const QString& dialogId) {
  QPointer<CtrlOrderListWidget> c = controller();
  if (!c) return nullptr;
  auto* list = new QWidget;
  auto* lines = new QVBoxLayout(list);
  lines->setContentsMargins(0, 4, 0, 4);
  lines->setSpacing(2);
  // Each ticked order: the stock code above the order id.
  for (const ArrayOrderListModel& order : c->selectedOrders())
    lines->addWidget(DialogWidgets::bulletEntry({text(order.stockCode, 13, 700), text(order.orderId, 11, 400, 60)}));
  lines->addStretch(1);
  DialogContainer* d = DialogWidgets::listConfirmation(
      kWithdrawTitle, list,
      [c, dialogId] {
        if (c) c->closeWidgetDialogId(dialogId);
      },
      [c] {
        if (c) c->confirmWithdraw();
      },
      QStringLiteral("WITHDRAW"));
  d->setObjectName(QStringLiteral("withdrawConfirmation"));
  return d;
}

}  // namespace tiller
