// Snappy blocks from outside: any input either decodes or is refused, and the
// two entry points agree.
#include "core/wire/snappy_decompressor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tiller::SnappyDecompressor;
  const auto* in = reinterpret_cast<const char*>(data);
  SnappyDecompressor d(in, qsizetype(size));
  const qint64 n = d.readUncompressedLength();
  // Huge announced lengths only cost time here: the elements are what matter.
  if (n > (1 << 20)) return 0;
  const auto whole = SnappyDecompressor::decompress(QByteArrayView(in, qsizetype(size)));
  if (n < 0) {
    if (whole) std::abort();
    return 0;
  }
  QByteArray buffer(qsizetype(n), '\0');
  const bool ok = d.uncompressToBuffer(buffer);
  if (ok != whole.has_value() || (ok && buffer != *whole)) std::abort();
  return 0;
}
