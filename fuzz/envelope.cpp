// The receive rules of both channels, then cursor reads of what survives.
// Input: 16 key bytes, a control byte, then either a whole frame (bit 1 clear)
// or a length word and a plaintext that the target enciphers itself (bit 1
// set), so that the rules after deciphering are reached too.
#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/message_cipher.h"
#include "core/wire/package_envelope.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  const auto* in = reinterpret_cast<const char*>(data);
  MessageCipher::useKey(QByteArrayView(in, 16));
  const uint8_t control = data[16];
  const auto channel = control & 1 ? PackageChannel::Order : PackageChannel::Market;
  QByteArray frame;
  if (control & 2) {
    if (size < 21) return 0;
    const QByteArrayView plain(in + 21, qsizetype(size - 21));
    const QByteArray cipher = MessageCipher::shared().encrypt(plain);
    const int flags = control & 4 ? 3 : 1;
    frame = EncoderMessage::createPackageHeader(22 + cipher.size(), 1, true);
    frame[11] = char(flags);
    frame.append(in + 17, 4);  // the length word as given
    frame.append(cipher);
  } else {
    frame = QByteArray(in + 17, qsizetype(size - 17));
  }

  const auto rebuilt = PackageEnvelope::receive(frame, channel);
  if (!rebuilt) return 0;
  if (rebuilt->size() < EncoderMessage::kHeaderSize || rebuilt->left(18) != frame.left(18)) std::abort();
  ByteToObject r(*rebuilt, EncoderMessage::kHeaderSize);
  try {
    for (int i = 0; i < 64; ++i) {
      switch (((control >> 3) + i) & 7) {
        case 0: r.encrypt1(); break;
        case 1: r.encrypt2(); break;
        case 2: r.encrypt4(); break;
        case 3: r.encrypt8(); break;
        case 4: r.getDouble(); break;
        default: r.readString(); break;
      }
    }
  } catch (const RangeError&) {
  }
  return 0;
}
