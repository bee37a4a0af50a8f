#pragma once
// The desk at work: the terminal's own windows side by side on the grid, live
// on the exchange's moving market, the gated ones unlocked and the day's
// orders placed: "Quote", "Running Trade", "Index", "Order List", "Speed
// Order" and "Stock Favorite".

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// Waits until every chart of the view says its page is ready.
void waitForCharts(QWidget* view);

// Pictures the desk with those windows as name; false (with a reason) when a
// window did not open or the picture showed nothing. The windows close after.
bool liveDesk(harness::LiveTerminal& terminal, const QString& name,
              const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
