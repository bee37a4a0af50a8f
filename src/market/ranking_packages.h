#pragma once
// Package 55 (broker ranking over a period: type 0 every broker's totals,
// type 1 the buyers and sellers of one stock) and 46 (the stock codes of a
// stock ranking). Both are one-shot replies; the request builders are in
// one_shot_requests.h.

#include "core/model/market_models.h"

#include <QByteArray>

#include <variant>

namespace tiller {

inline constexpr int kPackageStockRanking = 46;
inline constexpr int kPackageBrokerRanking = 55;

// Type 0, type 1, or nothing for any other type (read no further than the
// ten leading bytes). Throws RangeError when the body is shorter than its layout.
using BrokerRankingReply = std::variant<std::monostate, BrokerRankingModel, BrokerRankingByStockModel>;
BrokerRankingReply decodeBrokerRanking(const QByteArray& package);

// Dispatcher entry: type 0 to the store's ranking of all brokers, type 1 to
// its ranking by stock; any other type changes nothing.
void brokerRankingPKG(const QByteArray& package);

class StockRankingPKG {
 public:
  // Decodes and hands the ranking to the registered StockRankingDataService;
  // without one the package is not decoded at all.
  static void onSuccess(const QByteArray& package);
  // A failure reported on the order channel: nothing beyond its snack bar.
  static void onFailed();
  // Throws RangeError when the body is shorter than its layout.
  static StockRankingModel _decode(const QByteArray& package);
};

// Installs what the stock ranking needs from the market side: the request
// sender of StockRankingDataService and the failure handler of package 46.
void installStockRanking();

}  // namespace tiller
