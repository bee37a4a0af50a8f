// Receiving order-channel packages: decipher (and unpack) then read every
// field of the body through the cursor, as a list decoder would.
#include "bench_support.h"
#include "core/base/app_env.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "core/wire/message_cipher.h"
#include "core/wire/package_envelope.h"

#include <benchmark/benchmark.h>
#include <snappy.h>

#include <cstdio>
#include <string>

using namespace tiller;

namespace {

// An order-list reply: three texts, a count, then rows of texts and numbers.
QByteArray orderListBody(int rows) {
  QByteArray body = EncoderMessage::encodeStringField(QStringLiteral("user01")) +
                    EncoderMessage::encodeStringField(QStringLiteral("ref")) +
                    EncoderMessage::encodeStringField(QStringLiteral("ACC-0001")) + EncoderMessage::set32(rows);
  // Every row has the same length for the row counts registered below (ORD100000 to ORD100999 are
  // all nine characters), so the body grows evenly with rows while the numbers still vary from row
  // to row.
  for (int i = 0; i < rows; ++i)
    body += EncoderMessage::encodeStringField(QStringLiteral("ORD%1").arg(100000 + i)) +
            EncoderMessage::encodeStringField(QStringLiteral("BBRI")) + EncoderMessage::set32(4650 + i % 50) +
            EncoderMessage::set64(100LL * (i + 1)) + EncoderMessage::set64(5LL * i) + EncoderMessage::encode1byte(i % 3) +
            EncoderMessage::set32(20240105) + EncoderMessage::set32(93000 + i);
  return body;
}

// Mirrors orderListBody field by field: a field added, dropped or resized there must change here
// too, as nothing checks the sum. The sum exists only to give every read a use.
qint64 readOrderList(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  qint64 sum = r.readString().size() + r.readString().size() + r.readString().size();
  const qint64 rows = r.encrypt4();
  for (qint64 i = 0; i < rows; ++i) {
    sum += r.readString().size() + r.readString().size();
    sum += r.encrypt4() + r.encrypt8() + r.encrypt8() + r.encrypt1() + r.encrypt4() + r.encrypt4();
  }
  return sum;
}

void receive(benchmark::State& state, bool compressed) {
  // The key must be set before the package is built, since building and receiving both depend on
  // it.
  bench::setUpKey();
  const QByteArray body = orderListBody(int(state.range(0)));
  QByteArray package;
  // Packing comes before enciphering, and block has to outlive the view passed to the builder.
  if (compressed) {
    std::string block;
    snappy::Compress(body.constData(), size_t(body.size()), &block);
    package = PackageEnvelope::buildEncryptedCompressed(150, QByteArrayView(block.data(), qsizetype(block.size())));
  } else {
    package = PackageEnvelope::buildEncrypted(150, body);
  }
  // The package is built once, outside the timing, so an iteration covers only receiving and
  // reading.
  for (auto _ : state) {
    const auto rebuilt = PackageEnvelope::receive(package, PackageChannel::Order);
    if (!rebuilt) {
      state.SkipWithError("dropped");
      break;
    }
    benchmark::DoNotOptimize(readOrderList(*rebuilt));
  }
  // Throughput counts the unpacked body in both variants, which keeps them comparable;
  // package_bytes shows what packing saved.
  state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
  state.counters["package_bytes"] = double(package.size());
}

void enciphered(benchmark::State& state) { receive(state, false); }
void encipheredCompressed(benchmark::State& state) { receive(state, true); }

}  // namespace

// One row mostly shows the fixed cost per package, 1000 rows the cost per row.
BENCHMARK(enciphered)->Arg(1)->Arg(50)->Arg(1000);
BENCHMARK(encipheredCompressed)->Arg(1)->Arg(50)->Arg(1000);
int main(int argc, char** argv) { return tiller::bench::runBenchmarks(argc, argv); }
