// Cost of logging: 10,000 events through the real store, and what one write
// of the full log costs (what every event would pay if writes were not coalesced).
#include "core/base/app_env.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/store/store_container.h"
#include "core/store/wlog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tiller;

namespace {

constexpr int kEvents = 10000;

void logEvents(int n) {
  for (int i = 0; i < n; ++i) {
    WLog::info(QStringLiteral("SUBSCRIBE /topic/quote.BBRI.RG, id %1, bytes 128").arg(i), QStringLiteral("CONNECTION"));
    // The event loop turns between events, as in the terminal.
    QCoreApplication::processEvents();
  }
}

// 10,000 events, each followed by a turn of the event loop, then the pending
// write reaches the store and the file.
void BM_Log10000Events(benchmark::State& state) {
  for (auto _ : state) {
    logEvents(kEvents);
    LocalStorage::flush();
  }
  state.counters["per_event"] =
      benchmark::Counter(static_cast<double>(kEvents) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Log10000Events)->Unit(benchmark::kMillisecond);

// One write of a full log: JSON, enciphering, into the container (no file).
void BM_WriteFullLog(benchmark::State& state) {
  WLog::reset();
  for (int i = 0; i <= WLog::kMaxLines; ++i) WLog::info(QStringLiteral("line %1 of the log").arg(i), QStringLiteral("N"));
  for (auto _ : state) WLog::writeLog();
}
BENCHMARK(BM_WriteFullLog)->Unit(benchmark::kMillisecond);

// Writing the container file holding a full log.
void BM_FlushStoreFile(benchmark::State& state) {
  WLog::writeLog();
  StoreContainer* c = LocalStorage::localStore->container();
  qint64 n = 0;
  for (auto _ : state) {
    c->setValue(QStringLiteral("probe"), QString::number(++n));
    c->flush();
  }
}
BENCHMARK(BM_FlushStoreFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!AppEnv::init() || !LocalStorage::initLocalStore(dir.path())) return 1;
  WLog::config(LocalStorage::localStore);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LocalStorage::reset();
  WLog::detach();
  return 0;
}
