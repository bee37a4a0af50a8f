#pragma once
// The cancel of an open row in the order tables: an outlined cross on a faint
// card in the fall colour. Its text "Cancel" describes it.

#include "ui/controls/formatter_cells.h"

#include <functional>

namespace tiller {

TableCell cancelButtonCell(std::function<void()> onPress);

}  // namespace tiller
