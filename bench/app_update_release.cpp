// The whole terminal against the in-process exchange (offscreen), at its
// login window, with a release list of many files none of which is installed:
// what the login button costs until the download of the first file starts.
//
// BM_ReleaseListToFirstFileRequest/<files>: "Login" pressed to the exchange
//   receiving the request for the first file. It covers the list's request
//   and reply, the comparison with the installation, the update screen
//   replacing the login form and the request itself: the exchange runs on
//   the same thread, so it sees the request only once the screen has been
//   laid out and painted. Goal at 10,000 files (the most a list may name):
//   under 1 s, and resident memory (rss_mb) under 150 MB.
//   longest_freeze_ms is the longest turn of the event loop from the press
//   until a second after the request: how long the window could not even
//   repaint. rss_mb is the resident memory of the process a second after the
//   request, the exchange included; rss_growth_mb its growth since the press.
//
//   build/bin/bench_app_update_release     (from any folder; offscreen unless QT_QPA_PLATFORM says otherwise)
#include "terminal_bench_main.h"
#include "core/service/app_service.h"
#include "core/update/release_files.h"
#include "core/update/update_service.h"
#include "harness/live_app.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace tiller;
using harness::LiveApp;

namespace {

// The resident memory of this process, in MB.
double residentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// A release of n files in one folder, as the server lists them.
QByteArray releaseListReply(int n) {
  QJsonArray files;
  for (int i = 0; i < n; ++i) {
    const AppFileHash f{QStringLiteral("assets/m%1.txt").arg(i, 8, 10, QLatin1Char('0')),
                        ReleaseFiles::md5Hex(QByteArray::number(i))};
    files.append(f.toJson());
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("data"), files}}).toJson(QJsonDocument::Compact);
}

void BM_ReleaseListToFirstFileRequest(benchmark::State& state) {
  const QByteArray reply = releaseListReply(static_cast<int>(state.range(0)));
  double longestFreeze = 0, rss = 0, growth = 0;
  constexpr int kTimeoutMs = 180000;
  for (auto _ : state) {
    std::unique_ptr<LiveApp> app = bench::startAtLoginWindow(state, kTimeoutMs);
    if (!app) break;
    QTemporaryDir install;
    if (UpdateService* update = AppService::instance().updateService.get())
      update->installFolder = install.path() + QLatin1Char('/');
    auto& http = app->exchange().httpService();
    http.answerWith(QStringLiteral("auto-update/get-list-hash-binary-file"), 200, reply);
    LiveApp::spin(300);
    const double rssBefore = residentMb();

    QElapsedTimer wall;
    wall.start();
    if (!app->pressLogin()) {
      state.SkipWithError("no login form");
      break;
    }
    qint64 longest = 0;
    while (http.fileRequests().isEmpty() && wall.elapsed() < kTimeoutMs) bench::timedLoopTurn(longest);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (http.fileRequests().isEmpty()) {
      state.SkipWithError("no file was requested");
      break;
    }
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 1000) bench::timedLoopTurn(longest);
    state.SetIterationTime(seconds);
    longestFreeze = std::max(longestFreeze, double(longest) / 1e6);
    rss = std::max(rss, residentMb());
    growth = std::max(growth, residentMb() - rssBefore);
  }
  state.counters["longest_freeze_ms"] = longestFreeze;
  state.counters["rss_mb"] = rss;
  state.counters["rss_growth_mb"] = growth;
}
BENCHMARK(BM_ReleaseListToFirstFileRequest)
    ->ArgName("files")
    ->Arg(2000)
    ->Arg(UpdateService::kMaxListedFiles)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tiller::bench::terminalBenchMain(argc, argv); }
