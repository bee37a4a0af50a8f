#pragma once
// The view of the "Trailing Order List" window: the PIN gate without the
// terms step, a 214-pixel account selector, and the trailing-order table
// under the filters.

#include "screens/advanced/advanced_list/advanced_list_screen.h"
#include "screens/advanced/tables/advanced_order_tables.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"

namespace tiller {

class TrailingOrderListMain : public AdvancedListScreen<CtrlTrailingOrderList, TableTrailingOrderlist> {
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  static constexpr int kAccountWidth = 214;
  explicit TrailingOrderListMain(QString tag, QWidget* parent = nullptr)
      : AdvancedListScreen(std::move(tag), parent, false, kAccountWidth) {}
};

}  // namespace tiller
