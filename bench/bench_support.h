#pragma once
// Shared by the benchmark programs.

#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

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

}  // namespace tiller::bench
