/*
 * Builds the title bar and the self-refilling table that the account list windows share. appBar
 * extends the bar made by accountBar with a refresh icon and so depends on its layout, while
 * liveTable fills a table once and then again each time the caller's watch reports a change.
 */
#include "screens/common/account_list_view.h"

#include "screens/common/order_form/order_widgets.h"
#include "screens/common/view_support.h"
#include "ui/controls/small_controls.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QWidget>

namespace tiller::account_list {

QWidget* accountBar(const std::optional<QString>& accountId, std::function<void(const LinkAccount&)> onSwitch,
                    int width) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 8, 0);
  DropdownSelector* selector = OrderWidgets::dropDownLinkAccount(
      [onSwitch = std::move(onSwitch)](int, const LinkAccount& account) {
        if (onSwitch) onSwitch(account);
      },
      accountId);
  // At most width wide: in a narrow bar beside the window's title it gives
  // way (its text cut) rather than slide under what follows it.
  if (width > 0) selector->setMaximumWidth(width);
  selector->setMinimumWidth(kSelectorMinimumWidth);
  selector->setSizePolicy(QSizePolicy::Expanding, selector->sizePolicy().verticalPolicy());
  // The selector takes nearly all the room up to its maximum, and the stretch gets the rest. With
  // width 200, a bar 308 wide has 300 left after its margin: 200 for the selector, 100 empty. A
  // bar 168 wide gives the selector about 160.
  row->addWidget(selector, width > 0 ? 1000 : 1);
  if (width > 0) row->addStretch(1);
  return bar;
}

QWidget* appBar(const std::optional<QString>& accountId, std::function<void(const LinkAccount&)> onSwitch,
                std::function<void()> onRefresh, int selectorWidth) {
  QWidget* bar = accountBar(accountId, std::move(onSwitch), selectorWidth);
  bar->setObjectName(QStringLiteral("listAppBar"));
  // The cast holds only while accountBar gives its bar a QHBoxLayout with the selector at index 0.
  auto* row = static_cast<QHBoxLayout*>(bar->layout());
  row->setSpacing(10);
  if (onRefresh) {
    auto* refresh = new AnimatedRefreshIcon(std::move(onRefresh));
    refresh->setObjectName(QStringLiteral("refreshList"));
    row->insertWidget(1, refresh);  // between the selector and the stretch
  }
  return bar;
}

HorizontalTableWidget* liveTable(std::function<std::pair<std::vector<HorizontalTableCellData>, int>()> columns,
                                 const std::function<void(SubscriptionBag&, std::function<void()>)>& watch) {
  // Filled before watch is called, so the table has its rows without waiting for a first change.
  auto now = columns();
  HorizontalTableWidget::Options o;
  o.dataCells = std::move(now.first);
  o.itemCount = now.second;
  o.pairedRows = true;
  o.radius = 0;
  auto* table = new HorizontalTableWidget(o);
  QPointer<HorizontalTableWidget> self = table;
  watch(order_view::bagOf(table), [self, columns] {
    // A source may still report after the table has been deleted.
    if (!self) return;
    // Cells and count come from one call, so they match; both are set before the refresh.
    auto next = columns();
    self->setDataCells(std::move(next.first));
    self->setItemCount(next.second);
    self->refresh();
  });
  return table;
}

}  // namespace tiller::account_list
