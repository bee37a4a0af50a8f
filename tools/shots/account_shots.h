#pragma once
// The account windows as a user sees them at work: unlocked with the PIN,
// with the day's trades through the exchange behind their figures.

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// Pictures the "Portfolio" window, cells grid cells wide, as shot (its
// holdings after a few trades of the day), then with two rows ticked and
// their quick-sell confirmation as "portfolio-quick-sell-...". False when it
// did not open, unlock or show its holdings.
bool portfolioWindow(harness::LiveTerminal& terminal, const QString& shot, harness::Layout layout, double cells,
                     const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
