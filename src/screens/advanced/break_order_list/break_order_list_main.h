#pragma once
// The view of the "Break Order List" window: the PIN gate with the terms
// step, a 90-pixel title, and the break-order table under the filters.

#include "screens/advanced/advanced_list/advanced_list_screen.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/tables/advanced_order_tables.h"

namespace tiller {

class BreakOrderListMain : public AdvancedListScreen<CtrlBreakOrderList, TableBreakOrderList> {
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 90; }
  explicit BreakOrderListMain(QString tag, QWidget* parent = nullptr)
      : AdvancedListScreen(std::move(tag), parent, true, account_list::kSelectorWidth) {}
};

}  // namespace tiller
