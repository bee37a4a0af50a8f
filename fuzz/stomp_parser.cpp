// Feeds arbitrary bytes to the STOMP parser, split into messages at a
// position taken from the input, with escaping on or off.
#include "core/stomp/stomp_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool escape = data[0] & 1;
  const size_t split = data[1] % (size - 1);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

  size_t frames = 0;
  tiller::StompParser parser(
      [&](const tiller::StompFrame& f) {
        ++frames;
        // Whatever arrives must write back out without failing.
        tiller::StompParser writer{[](const tiller::StompFrame&) {}};
        writer.escapeHeaders = escape;
        (void)writer.serializeToBytes(f);
      },
      [] {});
  parser.escapeHeaders = escape;
  parser.parseData(bytes.left(static_cast<qsizetype>(split)));
  parser.parseData(bytes.mid(static_cast<qsizetype>(split)));
  return 0;
}
