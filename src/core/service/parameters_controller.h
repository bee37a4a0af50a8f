#pragma once
// The registered holder of the trading parameters. The parameter decoder and
// the master-data loader replace whole lists or set the lot size; the order
// forms read them.

#include "core/model/parameter_models.h"
#include "core/base/rx.h"

namespace tiller {

class ParametersController {
 public:
  static constexpr int kDefaultLotSize = 100;

  // The lot size of the registered controller; kDefaultLotSize without one.
  static int currentLotSize();

  Rx<int> lotSize{kDefaultLotSize};  // shares per lot
  RxList<PriceFraction> priceFractions;  // in the server's order
  RxList<HolidaysModel> holidays;
  RxList<SourceIdModel> sources;
};

}  // namespace tiller
