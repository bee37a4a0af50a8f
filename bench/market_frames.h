#pragma once
// Market pushes as the socket hands them to the terminal: STOMP MESSAGE
// frames of live packages, for the benchmarks of the receive path and of the
// windows that follow it.

#include "bench_support.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"

#include <utility>
#include <vector>

namespace tiller::bench {

using exchange::MarketDetail;
using exchange::MarketFeed;
using exchange::MarketUniverse;
using exchange::PackageForm;

// One MESSAGE frame per package, as the socket hands them over.
inline std::vector<QByteArray> messageFrames(const std::vector<std::pair<QString, QByteArray>>& pushes) {
  StompParser writer([](const StompFrame&) {});
  writer.escapeHeaders = true;
  std::vector<QByteArray> wire;
  int n = 0;
  for (const auto& [key, package] : pushes) {
    StompFrame f;
    f.command = QStringLiteral("MESSAGE");
    f.headers.set(QStringLiteral("destination"), QStringLiteral("/topic/REALTIME/") + key);
    f.headers.set(QStringLiteral("subscription"), QStringLiteral("sub-%1").arg(n % 50));
    f.headers.set(QStringLiteral("message-id"), QString::number(n++));
    f.headers.set(QStringLiteral("content-type"), QStringLiteral("application/octet-stream"));
    f.binaryBody = package;
    wire.push_back(writer.serializeToBytes(f));
  }
  return wire;
}

inline const exchange::StockInfo& stockAt(int i) {
  const auto& universe = MarketUniverse::instance().stocks();
  return universe[size_t(i) % universe.size()];
}

// The whole-market feed: trades of `stocks` stocks in turn, on "RT.*.*".
inline std::vector<QByteArray> runningTradeStream(int stocks, int trades, PackageForm form) {
  setUpKey();
  std::vector<std::pair<QString, QByteArray>> pushes;
  for (int n = 0; n < trades; ++n) {
    const auto& info = stockAt(n % stocks);
    RunningTradesModel t;
    t.stockCode = info.code;
    t.time = 90000 + n % 6000;
    t.lastPrice = MarketUniverse::onFraction(info.prevClose + (n % 7 - 3) * MarketUniverse::priceFraction(info.prevClose));
    t.change = t.lastPrice - info.prevClose;
    t.changePercent = t.change * 10000 / info.prevClose;
    t.volume = 100LL * (1 + n % 500);
    pushes.emplace_back(QStringLiteral("RT.*.*"),
                        MarketFeed::wrapAs(form, 7, MarketDetail::encodeRunningTrade(t, n, n % 3 == 0)));
  }
  return messageFrames(pushes);
}

}  // namespace tiller::bench
