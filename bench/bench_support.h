#pragma once
// Shared by the benchmark programs.

#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <time.h>

namespace tiller::bench {

// Loads the shipped settings once, so enciphered packages use the message key.
inline void setUpKey() {
  static bool done = false;
  if (done) return;
  done = true;
  QString error;
  if (!AppEnv::init(&error)) std::fprintf(stderr, "%s\n", qPrintable(error));
  MessageCipher::resetShared();
}

// main of a benchmark program: with an application object the settings are
// read from beside the program, whatever folder it is started from.
inline int runBenchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// CPU time of the calling thread (the one running the event loop): what the
// loop spent working. Waiting costs none, and neither does time the machine
// gave to other programs (the loop would have been ready).
inline qint64 loopThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs the event loop for one second of wall time per iteration, with feed
// running, and reports each iteration's busy time as its manual time. The
// result is the loop's busy milliseconds per second, averaged.
inline double busyMsPerSecond(benchmark::State& state, QTimer& feed) {
  double busyTotal = 0;
  int seconds = 0;
  for (auto _ : state) {
    QEventLoop loop;
    const qint64 cpuBefore = loopThreadCpuNs();
    QElapsedTimer wall;
    wall.start();
    feed.start();
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    feed.stop();
    const double busyNs = double(loopThreadCpuNs() - cpuBefore);
    state.SetIterationTime(busyNs / 1e9);
    busyTotal += busyNs / double(wall.nsecsElapsed()) * 1000.0;
    ++seconds;
  }
  return seconds ? busyTotal / seconds : 0;
}

}  // namespace tiller::bench
