// Market ingest: the bytes of received STOMP MESSAGE frames of quote pushes
// through the STOMP parser, the package extraction of the connection, the
// market reader, the quote decoder and the real-time store (with a listener,
// as a quote table would have). One item is one quote package.
#include "bench_support.h"
#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"
#include "core/base/service_registry.h"
#include "core/stomp/stomp_connection.h"
#include "core/stomp/stomp_parser.h"
#include "core/service/stream_data_service.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "market/read_header_market_info.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tiller;
using exchange::MarketFeed;
using exchange::MarketUniverse;
using exchange::PackageForm;

namespace {

// The wire bytes of one MESSAGE frame per quote, as the socket hands them
// over: `stocks` distinct stocks, each pushed `rounds` times with moving figures.
std::vector<QByteArray> quoteStream(int stocks, int rounds, PackageForm form) {
  const auto& universe = MarketUniverse::instance().stocks();
  StompParser writer([](const StompFrame&) {});
  writer.escapeHeaders = true;
  std::vector<QByteArray> wire;
  int subscription = 0;
  for (int r = 0; r < rounds; ++r)
    for (int i = 0; i < stocks; ++i) {
      const auto& info = universe[size_t(i) % universe.size()];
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
      const QByteArray body = MarketFeed::encodeQuote(q);
      const QByteArray package = MarketFeed::wrapAs(form, 9, body);
      StompFrame f;
      f.command = QStringLiteral("MESSAGE");
      f.headers.set(QStringLiteral("destination"), QStringLiteral("/topic/REALTIME/QT.%1.RG").arg(info.code));
      f.headers.set(QStringLiteral("subscription"), QStringLiteral("sub-%1").arg(subscription++ % stocks));
      f.headers.set(QStringLiteral("message-id"), QString::number(r * stocks + i));
      f.headers.set(QStringLiteral("content-type"), QStringLiteral("application/octet-stream"));
      f.binaryBody = package;
      wire.push_back(writer.serializeToBytes(f));
    }
  return wire;
}

void ingest(benchmark::State& state, PackageForm form) {
  bench::setUpKey();
  registry().reset();
  auto& store = registry().emplace<HandleStreamDataController>();
  qint64 seen = 0;
  auto listener = store.listQuote.listen([&](const std::vector<QuoteModel>& list) { seen += qint64(list.size()); });
  StompParser parser([](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  });
  parser.escapeHeaders = true;
  const std::vector<QByteArray> wire = quoteStream(int(state.range(0)), 20, form);
  size_t i = 0;
  for (auto _ : state) {
    parser.parseData(wire[i]);
    if (++i == wire.size()) i = 0;
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations());
  state.counters["stored"] = double(store.listQuote.size());
  registry().reset();
}

// The same stream without the STOMP layer: reader, decoder and store only.
void BM_MarketReaderOnly(benchmark::State& state) {
  bench::setUpKey();
  registry().reset();
  auto& store = registry().emplace<HandleStreamDataController>();
  std::vector<QByteArray> packages;
  StompParser unwrap([&](const StompFrame& f) { packages.push_back(*StompConnection::packageOf(f)); });
  for (const QByteArray& w : quoteStream(int(state.range(0)), 20, PackageForm::Plain)) unwrap.parseData(w);
  size_t i = 0;
  for (auto _ : state) {
    readHeaderMarketInfo(packages[i]);
    if (++i == packages.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["stored"] = double(store.listQuote.size());
  registry().reset();
}
BENCHMARK(BM_MarketReaderOnly)->Arg(100)->Arg(150);

// 50 stocks: a quote window set well inside the store's cap; 150: more
// stocks than the cap, so every push appends and evicts.
void BM_MarketIngestPlain(benchmark::State& s) { ingest(s, PackageForm::Plain); }
void BM_MarketIngestCompressed(benchmark::State& s) { ingest(s, PackageForm::Compressed); }
void BM_MarketIngestEncrypted(benchmark::State& s) { ingest(s, PackageForm::Encrypted); }
void BM_MarketIngestEncryptedCompressed(benchmark::State& s) { ingest(s, PackageForm::EncryptedCompressed); }
BENCHMARK(BM_MarketIngestPlain)->Arg(50)->Arg(100)->Arg(150);
BENCHMARK(BM_MarketIngestCompressed)->Arg(100);
BENCHMARK(BM_MarketIngestEncrypted)->Arg(100);
BENCHMARK(BM_MarketIngestEncryptedCompressed)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
