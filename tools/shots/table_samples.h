#pragma once
// Sample windows of tiller-shots for the two table kinds, on live quotes:
// "Grid Sample" (the data grid, sorted by the change) and "Table Sample"
// (the horizontal table: a frozen code column, a footer of totals).
// Not pages of the terminal: the tool adds them under names of their own.

#include "shell/pages/cus_nav_route.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace tiller::shots {

std::vector<std::unique_ptr<ScopedExtraPage>> addTableSamplePages();
// Their names, in the order they are pictured.
QStringList tableSamplePages();

}  // namespace tiller::shots
