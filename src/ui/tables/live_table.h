#pragma once
// A paired horizontal table that follows its data: the columns of the rows
// read() gives, made anew whenever a source that watch() listens to changes.
// The lists of the order windows (orders, trades, balances, GTC orders) are
// all drawn this way, in their panels and in their in-window dialogs.

#include "core/base/rx.h"
#include "ui/tables/horizontal_table_widget.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

// A bag of subscriptions that lives as long as owner.
inline SubscriptionBag& bagOf(QObject* owner) {
  auto* bag = new SubscriptionBag;
  QObject::connect(owner, &QObject::destroyed, [bag] { delete bag; });
  return *bag;
}

// The table once it exists (for columns whose cells ask where a press hit).
using LiveTableHandle = std::shared_ptr<QPointer<HorizontalTableWidget>>;

template <class Row>
HorizontalTableWidget* liveTable(
    std::function<std::vector<Row>()> read,
    std::function<std::vector<HorizontalTableCellData>(std::shared_ptr<const std::vector<Row>>, LiveTableHandle)>
        columns,
    const std::function<void(SubscriptionBag&, std::function<void()>)>& watch, double radius) {
  auto handle = std::make_shared<QPointer<HorizontalTableWidget>>();
  auto rows = std::make_shared<const std::vector<Row>>(read());
  HorizontalTableWidget::Options o;
  o.dataCells = columns(rows, handle);
  o.itemCount = int(rows->size());
  o.pairedRows = true;
  o.radius = radius;
  auto* table = new HorizontalTableWidget(o);
  *handle = table;
  auto refill = [handle, read, columns] {
    if (!*handle) return;
    auto now = std::make_shared<const std::vector<Row>>(read());
    (*handle)->setDataCells(columns(now, handle));
    (*handle)->setItemCount(int(now->size()));
    (*handle)->refresh();
  };
  watch(bagOf(table), refill);
  return table;
}

}  // namespace tiller
