#pragma once
// Shared by the benchmark programs.

#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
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

// How often the calling thread has gone to sleep and been woken: each
// wake-up of the event loop costs the system's own time besides the work.
inline long loopThreadWakeups() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw + u.ru_nivcsw;
}

// The calling thread's page faults so far: memory handed back to the system
// and asked for again costs the system's time at every touch.
inline long loopThreadPageFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The part of the calling thread's CPU time spent in the system (its calls
// and page faults), in nanoseconds.
inline qint64 loopThreadSystemNs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return qint64(u.ru_stime.tv_sec) * 1000000000 + qint64(u.ru_stime.tv_usec) * 1000;
}

// The middle of a benchmark's samples: one iteration that the machine slowed
// moves it no more than any other.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the event loop for one second of wall time per iteration, with feed
// running, and reports each iteration's busy time as its manual time. The
// result is the loop's busy milliseconds per second: the median of the
// seconds, as a shared virtual machine now and then takes a second away.
// wakeupsPerSecond, when given, gets the loop's wake-ups per second.
inline double busyMsPerSecond(benchmark::State& state, QTimer& feed, double* wakeupsPerSecond = nullptr,
                              double* systemMsPerSecond = nullptr) {
  std::vector<double> seconds;
  long wakeups = 0;
  qint64 systemNs = 0;
  for (auto _ : state) {
    QEventLoop loop;
    const qint64 cpuBefore = loopThreadCpuNs();
    const long wakeupsBefore = loopThreadWakeups();
    const qint64 systemBefore = loopThreadSystemNs();
    QElapsedTimer wall;
    wall.start();
    feed.start();
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    feed.stop();
    const double busyNs = double(loopThreadCpuNs() - cpuBefore);
    wakeups += loopThreadWakeups() - wakeupsBefore;
    systemNs += loopThreadSystemNs() - systemBefore;
    state.SetIterationTime(busyNs / 1e9);
    seconds.push_back(busyNs / double(wall.nsecsElapsed()) * 1000.0);
  }
  if (seconds.empty()) return 0;
  if (wakeupsPerSecond) *wakeupsPerSecond = double(wakeups) / double(seconds.size());
  if (systemMsPerSecond) *systemMsPerSecond = double(systemNs) / 1e6 / double(seconds.size());
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace tiller::bench
