#pragma once
// Pictures of the "Break Order" and "Trailing Order" windows and their list
// windows with rows.

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

bool isAdvancedOrderPage(const QString& page);

// Pictures the window as shot (its Buy form with the list panel open on the
// account's orders, one Open, one Done, one Withdrawn), then shot with
// "-sell" and "-confirm" inserted after the page's stem. The window is cells
// grid cells wide. False when it did not open, unlock or show rows.
bool advancedOrderWindow(harness::LiveTerminal& terminal, const QString& page, const QString& shot,
                         harness::Layout layout, double cells,
                         const std::function<bool(const QImage&, const QString&)>& save, QString* error);

bool isAdvancedListPage(const QString& page);

// Pictures the "Break Order List" or "Trailing Order List" window as shot,
// over the same orders (one Open, one Done, one Withdrawn), cells grid cells
// wide; the "Historical GTC Order List" over the account's standing GTC
// orders, also with "-confirm" (an Open row's cancel) and "-sell" after the
// page's stem.
bool advancedListWindow(harness::LiveTerminal& terminal, const QString& page, const QString& shot,
                        harness::Layout layout, double cells,
                        const std::function<bool(const QImage&, const QString&)>& save, QString* error);

bool isHistoricalListPage(const QString& page);

// Pictures the "Historical Order List" or "Historical Trade List" window as
// shot over the last week (the day's orders and the exchange's past days),
// cells grid cells wide: with the totals beside the filters when wide, as a
// strip when narrow.
bool historicalListWindow(harness::LiveTerminal& terminal, const QString& page, const QString& shot,
                          harness::Layout layout, double cells,
                          const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
