// The update check with the longest release list the terminal takes
// (10,000 files): comparing it with the installation and filling the
// progress map happen on the event loop while the login button waits.
#include "core/update/release_files.h"
#include "core/update/update_service.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tiller;

namespace {

std::vector<AppFileHash> releaseList(int n) {
  std::vector<AppFileHash> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out.push_back({QStringLiteral("lib/part%1/file%2.so").arg(i % 50).arg(i), ReleaseFiles::md5Hex(QByteArray::number(i))});
  return out;
}

// The whole comparison of a small installation with a list of n files, all
// of them pending.
void BM_CompareReleaseList(benchmark::State& state) {
  QTemporaryDir install;
  QFile f(QDir(install.path()).filePath("tiller"));
  f.open(QIODevice::WriteOnly);
  f.write("release 1");
  f.close();
  UpdateService service(nullptr);
  service.installFolder = install.path() + "/";
  const auto list = releaseList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    service.serverFiles = list;
    service.downloadProgress.clear();
    service.checkingHashKey();
    benchmark::DoNotOptimize(service.pendingFiles.size());
  }
}
BENCHMARK(BM_CompareReleaseList)->Arg(1000)->Arg(UpdateService::kMaxListedFiles)->Unit(benchmark::kMillisecond);

// Filling the progress map: one batch against one put per file.
void BM_ProgressMapBatch(benchmark::State& state) {
  RxMap<QString, double>::Entries entries;
  for (const AppFileHash& f : releaseList(static_cast<int>(state.range(0)))) entries.emplace_back(f.fileName, 0.0);
  for (auto _ : state) {
    RxMap<QString, double> map;
    map.putAll(entries);
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_ProgressMapBatch)->Arg(UpdateService::kMaxListedFiles)->Unit(benchmark::kMillisecond);

void BM_ProgressMapOneByOne(benchmark::State& state) {
  RxMap<QString, double>::Entries entries;
  for (const AppFileHash& f : releaseList(static_cast<int>(state.range(0)))) entries.emplace_back(f.fileName, 0.0);
  for (auto _ : state) {
    RxMap<QString, double> map;
    for (const auto& [name, value] : entries) map.putSilently(name, value);
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_ProgressMapOneByOne)->Arg(UpdateService::kMaxListedFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
