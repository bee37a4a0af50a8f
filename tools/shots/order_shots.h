#pragma once
// The "Order" window as a user sees it at work: unlocked with the PIN, a few
// orders of the day in its list, pictured on the Buy and on the Sell tab.

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// Pictures "order-<theme>-<layout>" (Buy) and "order-sell-<theme>-<layout>";
// save returns false when a picture shows nothing. False when the window
// did not open or unlock.
bool orderWindow(harness::LiveTerminal& terminal, const QString& theme, harness::Layout layout,
                 const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
