// Snappy block decoding: our decoder against libsnappy on the same blocks.
// After the runs it prints our speed as a share of libsnappy's per block.
// Goal: at least 1.0 in every case. Each block is decoded by ours, then by
// libsnappy, and the ratio takes the best CPU time of each over the runs
// (--benchmark_repetitions=N), so a busy machine slows both alike.
#include "core/wire/snappy_decompressor.h"

#include <benchmark/benchmark.h>
#include <snappy.h>

#include <QByteArray>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

enum Kind { kText, kBinary, kRepetitive };
const char* kKindNames[] = {"text", "binary", "repetitive"};
const int kSizes[] = {4 << 10, 64 << 10, 1 << 20};

// Words of trading chatter with a skewed frequency, like the texts packages carry.
QByteArray textLike(int size, std::mt19937& rng) {
  static const char* words[] = {"the",  "order", "price", "BBRI",     "lot",   "buy",    "sell",  "market",
                                "open", "close", "high",  "volume",   "index", "broker", "TLKM",  "amend",
                                "RG",   "TN",    "NG",    "withdraw", "value", "2024",   "gross", "net"};
  QByteArray out;
  std::geometric_distribution<int> pick(0.18);
  while (out.size() < size) {
    out.append(words[pick(rng) % 24]);
    out.append(rng() % 9 ? ' ' : '\n');
  }
  return out.left(size);
}

// Fixed-width records of codes, prices and volumes that drift.
QByteArray binaryLike(int size, std::mt19937& rng) {
  QByteArray out;
  quint32 price = 4500;
  quint64 volume = 100000;
  while (out.size() < size) {
    price += quint32(rng() % 11) - 5;
    volume += rng() % 5000;
    const char code[4] = {char('A' + rng() % 4), 'B', char('A' + rng() % 26), 'I'};
    out.append(code, 4);
    for (int i = 3; i >= 0; --i) out.append(char(price >> (8 * i)));
    for (int i = 7; i >= 0; --i) out.append(char(volume >> (8 * i)));
    out.append(char(rng()));
  }
  return out.left(size);
}

// Long runs and short repeated patterns.
QByteArray repetitive(int size, std::mt19937& rng) {
  QByteArray out;
  while (out.size() < size) {
    if (rng() % 2)
      out.append(QByteArray(int(rng() % 2000) + 16, char(rng() % 4)));
    else
      out.append(QByteArray("ab12").repeated(int(rng() % 300) + 4));
  }
  return out.left(size);
}

struct Block {
  std::string compressed;
  size_t plainSize;
};

const Block& block(int kind, int size) {
  static std::map<std::pair<int, int>, Block> cache;
  auto it = cache.find({kind, size});
  if (it != cache.end()) return it->second;
  std::mt19937 rng(unsigned(kind * 7919 + size));
  const QByteArray plain = kind == kText ? textLike(size, rng) : kind == kBinary ? binaryLike(size, rng)
                                                                                 : repetitive(size, rng);
  Block b{{}, size_t(plain.size())};
  snappy::Compress(plain.constData(), size_t(plain.size()), &b.compressed);
  return cache.emplace(std::make_pair(kind, size), std::move(b)).first->second;
}

void ours(benchmark::State& state) {
  const Block& b = block(int(state.range(0)), int(state.range(1)));
  std::vector<char> out(b.plainSize, 0);
  for (auto _ : state) {
    tiller::SnappyDecompressor d(b.compressed.data(), qsizetype(b.compressed.size()));
    const qint64 n = d.readUncompressedLength();
    if (n != qint64(b.plainSize) || !d.uncompressToBuffer(out.data(), n)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.plainSize));
}

void libsnappy(benchmark::State& state) {
  const Block& b = block(int(state.range(0)), int(state.range(1)));
  std::vector<char> out(b.plainSize, 0);
  for (auto _ : state) {
    if (!snappy::RawUncompress(b.compressed.data(), b.compressed.size(), out.data())) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.plainSize));
}

// Keeps the best CPU time per iteration of every run to print the ratios:
// the machine may be busy, and the best of a few runs is what each decoder
// can do; each block is decoded by ours and libsnappy one after the other.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0 || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      const double t = r.GetAdjustedCPUTime();
      auto [it, fresh] = times.emplace(name, t);
      if (!fresh) it->second = std::min(it->second, t);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  for (int kind : {kText, kBinary, kRepetitive})
    for (int size : kSizes) {
      benchmark::RegisterBenchmark("ours", ours)->Args({kind, size});
      benchmark::RegisterBenchmark("libsnappy", libsnappy)->Args({kind, size});
    }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nspeed of ours / libsnappy, best CPU time of each (1.0 = as fast):\n");
  for (int kind : {kText, kBinary, kRepetitive}) {
    for (int size : kSizes) {
      const std::string suffix = "/" + std::to_string(kind) + "/" + std::to_string(size);
      const auto a = reporter.times.find("ours" + suffix), b = reporter.times.find("libsnappy" + suffix);
      if (a == reporter.times.end() || b == reporter.times.end()) continue;
      const Block& blk = block(kind, size);
      std::printf("  %-10s %8d bytes (ratio %.2f): %.2f\n", kKindNames[kind], size,
                  double(blk.plainSize) / double(blk.compressed.size()), b->second / a->second);
    }
  }
  return 0;
}
