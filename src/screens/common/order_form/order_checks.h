#pragma once
// The checks every order form makes before anything is sent: a price above
// zero (unless it is a market order) and at least one lot. A failure is told
// in a snack bar and the order is not sent.

#include <QtGlobal>

namespace tiller {

class OrderChecks {
 public:
  // True when price and lots may go out; otherwise shows why and is false.
  static bool priceAndLots(qint64 price, qint64 lots, bool marketOrder = false);
};

}  // namespace tiller
