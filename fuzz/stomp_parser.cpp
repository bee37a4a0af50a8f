// Feeds arbitrary bytes to the STOMP parser, split into messages at a
// position taken from the input, with escaping on or off. The frames and
// heart-beats must not depend on where the messages split: the same bytes in
// one message give the same result.
#include "core/stomp/stomp_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Seen {
  std::vector<tiller::StompFrame> frames;
  int pings = 0;
};

bool same(const tiller::StompFrame& a, const tiller::StompFrame& b) {
  return a.command == b.command && a.headers.entries() == b.headers.entries() && a.body == b.body &&
         a.binaryBody == b.binaryBody;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool escape = data[0] & 1;
  const size_t split = data[1] % (size - 1);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

  auto parser = [escape](Seen& seen) {
    tiller::StompParser p(
        [&seen, escape](const tiller::StompFrame& f) {
          seen.frames.push_back(f);
          // Whatever arrives must write back out without failing.
          tiller::StompParser writer{[](const tiller::StompFrame&) {}};
          writer.escapeHeaders = escape;
          (void)writer.serializeToBytes(f);
        },
        [&seen] { ++seen.pings; });
    p.escapeHeaders = escape;
    return p;
  };
  Seen split2, whole;
  tiller::StompParser a = parser(split2);
  a.parseData(bytes.left(static_cast<qsizetype>(split)));
  a.parseData(bytes.mid(static_cast<qsizetype>(split)));
  tiller::StompParser b = parser(whole);
  b.parseData(bytes);

  if (split2.pings != whole.pings || split2.frames.size() != whole.frames.size()) std::abort();
  for (size_t i = 0; i < whole.frames.size(); ++i)
    if (!same(split2.frames[i], whole.frames[i])) std::abort();
  return 0;
}
