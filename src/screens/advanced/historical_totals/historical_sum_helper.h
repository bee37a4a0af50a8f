#pragma once
// The totals above the historical order and trade tables, of the rows the
// table shows: value and lots per side, their sum, and for trades the nett.
// Stateless; the windows hold the rows and the record.
//
//   summaryvalue = HistoricalSumHelper::getTotalHistoricalOrderlist(filteredRows());

#include "core/model/advanced_order_models.h"

#include <vector>

namespace tiller {

class HistoricalSumHelper {
 public:
  // Sell side: "Sell Order" (1) and "Short Sell" (3); every other command buys.
  static bool isSellSide(int command);
  // Only Open, Matched and Withdrawn orders count.
  static bool countsInTotals(int orderStatus);

  // A row adds price times its shares (an order: remaining plus traded) to its
  // side's value; lots are each side's summed shares divided once by the lot
  // size. The one-argument forms read the lot size of the market parameters;
  // a lot size of 0 or less gives 0 lots.
  static TotalValueHistoricalOrder getTotalHistoricalOrderlist(const std::vector<ArrayHistoricalOrderListModel>& rows);
  static TotalValueHistoricalOrder getTotalHistoricalOrderlist(const std::vector<ArrayHistoricalOrderListModel>& rows,
                                                               int lotSize);
  static TotalValueHistoricalTrades getTotalHistoricalTradelist(const std::vector<ArrayHistoricalTradeListModel>& rows);
  static TotalValueHistoricalTrades getTotalHistoricalTradelist(const std::vector<ArrayHistoricalTradeListModel>& rows,
                                                                int lotSize);
};

}  // namespace tiller
