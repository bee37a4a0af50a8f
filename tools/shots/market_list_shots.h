#pragma once
// The market list windows beyond their first look: "Stock Ranking" as tiles
// ("stock-ranking-tiles-<theme>-<layout>") and "Running Trade" with its
// filter dialog open on two chosen stocks ("running-trade-filter-...").

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// Whether page has pictures of its own here.
bool hasMarketListExtras(const QString& page);
// Pictures them, cells grid cells wide, the names ending in suffix
// ("-dark-desktop"). False (with a reason) when the page did not open or a
// picture showed nothing.
bool marketListExtras(harness::LiveTerminal& terminal, const QString& page, const QString& suffix,
                      harness::Layout layout, double cells,
                      const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
