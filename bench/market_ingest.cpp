// Market ingest: the bytes of received STOMP MESSAGE frames of live pushes
// through the STOMP parser, the package extraction of the connection, the
// market reader, the decoder and the real-time store (with a listener, as a
// quote table or the running-trade window would have). One item is one
// package: a quote, or a running trade of the whole-market feed.
#include "bench_support.h"
#include "market_frames.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "market/read_header_market_info.h"

#include <benchmark/benchmark.h>

using namespace tiller;
using bench::messageFrames;
using bench::runningTradeStream;
using bench::stockAt;
using exchange::MarketDetail;
using exchange::MarketFeed;
using exchange::MarketUniverse;
using exchange::PackageForm;

namespace {

// `stocks` distinct stocks, each pushed `rounds` times with moving figures.
std::vector<QByteArray> quoteStream(int stocks, int rounds, PackageForm form) {
  bench::setUpKey();
  std::vector<std::pair<QString, QByteArray>> pushes;
  for (int r = 0; r < rounds; ++r)
    for (int i = 0; i < stocks; ++i) {
      const auto& info = stockAt(i);
      QuoteModel q;
      q.stockCode = info.code;
      q.board = QStringLiteral("RG");
      q.prevPrice = info.prevClose;
      q.lastPrice = MarketUniverse::onFraction(info.prevClose + r * MarketUniverse::priceFraction(info.prevClose));
      q.change = q.lastPrice - q.prevPrice;
      q.changePercent = q.change * 10000 / q.prevPrice;
      q.openPrice = q.lowPrice = q.prevPrice;
      q.highPrice = q.lastPrice;
      q.frequency = 100 + r;
      q.volume = 100LL * (1000 + r);
      q.value = q.volume * q.lastPrice;
      q.bidPrice = q.lastPrice - 1;
      q.offerPrice = q.lastPrice + 1;
      pushes.emplace_back(QStringLiteral("QT.%1.RG").arg(info.code),
                          MarketFeed::wrapAs(form, 9, MarketFeed::encodeQuote(q)));
    }
  return messageFrames(pushes);
}

// The receive path as the connection runs it: parser, package of the frame, reader.
template <class List>
void ingest(benchmark::State& state, List HandleStreamDataController::*list, const std::vector<QByteArray>& wire) {
  registry().reset();
  auto& store = registry().emplace<HandleStreamDataController>();
  qint64 seen = 0;
  auto listener = (store.*list).listen([&](const auto& items) { seen += qint64(items.size()); });
  StompParser parser([](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  });
  parser.escapeHeaders = true;
  size_t i = 0;
  for (auto _ : state) {
    parser.parseData(wire[i]);
    if (++i == wire.size()) i = 0;
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations());
  state.counters["stored"] = double((store.*list).size());
  registry().reset();
}

// The same stream without the STOMP layer: reader, decoder and store only.
template <class List>
void readerOnly(benchmark::State& state, List HandleStreamDataController::*list,
                const std::vector<QByteArray>& wire) {
  registry().reset();
  auto& store = registry().emplace<HandleStreamDataController>();
  std::vector<QByteArray> packages;
  StompParser unwrap([&](const StompFrame& f) { packages.push_back(*StompConnection::packageOf(f)); });
  for (const QByteArray& w : wire) unwrap.parseData(w);
  size_t i = 0;
  for (auto _ : state) {
    readHeaderMarketInfo(packages[i]);
    if (++i == packages.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["stored"] = double((store.*list).size());
  registry().reset();
}

void BM_MarketReaderOnly(benchmark::State& s) {
  readerOnly(s, &HandleStreamDataController::listQuote, quoteStream(int(s.range(0)), 20, PackageForm::Plain));
}
void BM_RunningTradeReaderOnly(benchmark::State& s) {
  readerOnly(s, &HandleStreamDataController::listRunningTrades, runningTradeStream(int(s.range(0)), 2000, PackageForm::Plain));
}
BENCHMARK(BM_MarketReaderOnly)->Arg(100)->Arg(150);
BENCHMARK(BM_RunningTradeReaderOnly)->Arg(300);

// 50 stocks: a quote window set well inside the store's cap; 150: more
// stocks than the cap, so every push appends and evicts.
void quotes(benchmark::State& s, PackageForm form) {
  ingest(s, &HandleStreamDataController::listQuote, quoteStream(int(s.range(0)), 20, form));
}
void BM_MarketIngestPlain(benchmark::State& s) { quotes(s, PackageForm::Plain); }
void BM_MarketIngestCompressed(benchmark::State& s) { quotes(s, PackageForm::Compressed); }
void BM_MarketIngestEncrypted(benchmark::State& s) { quotes(s, PackageForm::Encrypted); }
void BM_MarketIngestEncryptedCompressed(benchmark::State& s) { quotes(s, PackageForm::EncryptedCompressed); }
BENCHMARK(BM_MarketIngestPlain)->Arg(50)->Arg(100)->Arg(150);
BENCHMARK(BM_MarketIngestCompressed)->Arg(100);
BENCHMARK(BM_MarketIngestEncrypted)->Arg(100);
BENCHMARK(BM_MarketIngestEncryptedCompressed)->Arg(100);

// Running trades of the whole market (300 stocks): each one goes to the
// front of the store's list of the newest 39.
void runningTrades(benchmark::State& s, PackageForm form) {
  ingest(s, &HandleStreamDataController::listRunningTrades, runningTradeStream(int(s.range(0)), 2000, form));
}
void BM_RunningTradeIngestPlain(benchmark::State& s) { runningTrades(s, PackageForm::Plain); }
void BM_RunningTradeIngestCompressed(benchmark::State& s) { runningTrades(s, PackageForm::Compressed); }
BENCHMARK(BM_RunningTradeIngestPlain)->Arg(300);
BENCHMARK(BM_RunningTradeIngestCompressed)->Arg(300);

}  // namespace

int main(int argc, char** argv) { return tiller::bench::runBenchmarks(argc, argv); }
