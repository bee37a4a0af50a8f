#pragma once
// Sample windows of tiller-shots: live tables on the window base, so that
// the desk can be pictured with several windows before the terminal's own
// pages exist. Not pages of the terminal: the tool adds them to the
// registry under names of their own.

#include "shell/pages/cus_nav_route.h"

#include <memory>
#include <vector>

namespace tiller::shots {

// "Watchlist Sample" (argument "stocks": codes separated by blanks), "Index
// Sample" and "Dialog Sample" (a stock quote under an open in-window dialog).
std::vector<std::unique_ptr<ScopedExtraPage>> addSamplePages();

}  // namespace tiller::shots
