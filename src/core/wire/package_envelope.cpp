/*
 * Turns a received frame into its header plus plain body, and builds the frames that receive
 * undoes. Two flag bits choose whether receive hands the frame back, unpacks it, deciphers it, or
 * deciphers and then unpacks it. Sizes come from the frame itself, not from the header's total
 * length. The header is copied with its flags unchanged, so passing a deciphered or unpacked
 * result through receive again would process it twice.
 */
#include "core/wire/package_envelope.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/message_cipher.h"
#include "core/wire/snappy_decompressor.h"

#include <cstring>
#include <memory>

namespace tiller {

namespace {

constexpr qsizetype kHeader = EncoderMessage::kHeaderSize;
constexpr qsizetype kBodyAfterLengthWord = EncoderMessage::kHeaderSize + EncoderMessage::kLengthWordSize;

quint32 be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}
quint16 be16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return quint16(u[0] << 8 | u[1]);
}

std::optional<QByteArray> fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return std::nullopt;
}

// The header followed by the decoded Snappy block, or nothing.
std::optional<QByteArray> unsnappy(const char* header, const char* block, qsizetype size, QString* error) {
  SnappyDecompressor d(block, size);
  // Must come before decodeInto: it moves the decoder past the length preamble and rejects
  // announced lengths above 16 MiB before anything is allocated.
  const qint64 n = d.readUncompressedLength();
  if (n < 0) return fail(error, "Invalid Snappy bitstream");
  QByteArray out(kHeader + qsizetype(n), Qt::Uninitialized);
  std::memcpy(out.data(), header, kHeader);
  // A block that yields fewer bytes than announced still passes, with the rest zeroed, which is
  // why out can start uninitialised.
  if (!d.decodeInto(out.data() + kHeader, qsizetype(n))) return fail(error, "Invalid Snappy bitstream");
  return out;
}

QByteArray header(qint64 total, int packageId, quint16 flags, quint16 status) {
  QByteArray h = EncoderMessage::createPackageHeader(total, packageId);
  h[10] = char(flags >> 8);
  h[11] = char(flags);
  h[12] = char(status >> 8);
  h[13] = char(status);
  return h;
}

QByteArray enciphered(int packageId, QByteArrayView plain, quint16 flags, quint16 status) {
  const QByteArray cipher = EncoderMessage::encrypt(plain);
  QByteArray out = header(kBodyAfterLengthWord + cipher.size(), packageId, flags, status);
  // The length word counts the plain bytes, not the cipher: 5 plain bytes make 16 of cipher, a
  // total of 38 and a length word of 23, from which receive keeps 23 - 18 = 5 and drops the zero
  // fill.
  out.append(EncoderMessage::set32(kHeader + plain.size()));
  out.append(cipher);
  return out;
}

}  // namespace

QByteArray PackageEnvelope::buildPlain(int packageId, QByteArrayView body, quint16 status) {
  QByteArray out = header(kHeader + body.size(), packageId, 0, status);
  out.append(body);
  return out;
}

QByteArray PackageEnvelope::buildEncrypted(int packageId, QByteArrayView body, quint16 status) {
  return enciphered(packageId, body, EncoderMessage::kFlagEncrypted, status);
}

QByteArray PackageEnvelope::buildCompressed(int packageId, QByteArrayView snappyBlock, PackageChannel channel,
                                            quint16 status) {
  // receive starts the block at offset 22 on the market channel and at 18 on the order channel, so
  // only the former gets four filler bytes.
  const qsizetype unread = channel == PackageChannel::Market ? EncoderMessage::kLengthWordSize : 0;
  QByteArray out = header(kHeader + unread + snappyBlock.size(), packageId, EncoderMessage::kFlagCompressed, status);
  out.append(QByteArray(unread, '\0'));
  out.append(snappyBlock);
  return out;
}

QByteArray PackageEnvelope::buildEncryptedCompressed(int packageId, QByteArrayView snappyBlock, quint16 status) {
  // Here the filler sits inside the cipher and is needed on both channels, since receive skips it
  // after deciphering without looking at the channel.
  QByteArray plain(EncoderMessage::kLengthWordSize, '\0');
  plain.append(snappyBlock);
  return enciphered(packageId, plain, EncoderMessage::kFlagEncrypted | EncoderMessage::kFlagCompressed, status);
}

std::optional<PackageHeader> PackageHeader::read(QByteArrayView package) {
  if (package.size() < kHeader) return std::nullopt;
  const char* p = package.data();
  PackageHeader h;
  h.magic = be32(p);
  h.totalLength = be32(p + 4);
  h.packageId = be16(p + 8);
  h.flags = be16(p + 10);
  h.status = be16(p + 12);
  h.reserved = be32(p + 14);
  return h;
}

std::optional<QByteArray> PackageEnvelope::receive(const QByteArray& frame, PackageChannel channel, QString* error) {
  if (frame.size() < kHeader) return fail(error, "Package shorter than its header");
  const char* p = frame.constData();
  if (be32(p) != EncoderMessage::kMagic) return fail(error, "Bad magic");
  // Other bits are masked off before the case is chosen, so 0x0005 is handled as 0x0001.
  const quint16 flags = be16(p + 10) & (EncoderMessage::kFlagEncrypted | EncoderMessage::kFlagCompressed);

  if (flags == 0) return frame;

  if (flags == EncoderMessage::kFlagCompressed) {
    const qsizetype from = channel == PackageChannel::Market ? kBodyAfterLengthWord : kHeader;
    if (frame.size() < from) return fail(error, "Package shorter than its form");
    return unsnappy(p, p + from, frame.size() - from, error);
  }

  // Enciphered (1), or enciphered then compressed (3).
  if (frame.size() < kBodyAfterLengthWord) return fail(error, "Package shorter than its form");
  // Held as signed 64-bit so that a length word below 18 makes keep negative instead of wrapping
  // to a huge value.
  const qint64 lengthWord = be32(p + kHeader);
  const qint64 keep = lengthWord - kHeader;
  const QByteArrayView cipherText(p + kBodyAfterLengthWord, frame.size() - kBodyAfterLengthWord);
  // Sixteen cipher bytes decipher to 32 at most, as a zero block is added, so length words 18 to
  // 50 pass. The check also bounds the buffers below by the frame size.
  if (keep < 0 || keep > MessageCipher::decryptedLength(cipherText.size()))
    return fail(error, "Length word outside the deciphered body");
  // A missing key and a failed cipher call both arrive as CipherError and end as a dropped
  // package.
  try {
    const MessageCipher& cipher = MessageCipher::shared();
    if (flags == EncoderMessage::kFlagEncrypted) {
      QByteArray out(kHeader + keep, Qt::Uninitialized);
      std::memcpy(out.data(), p, kHeader);
      cipher.decryptPrefix(cipherText, out.data() + kHeader, keep);
      return out;
    }
    // The kept bytes are 4 unread bytes, then the Snappy block to their end.
    constexpr qsizetype kUnread = EncoderMessage::kLengthWordSize;
    if (keep < kUnread) return fail(error, "Package shorter than its form");
    // Scratch only: unsnappy decodes into its own buffer before this one is freed.
    std::unique_ptr<char[]> plain(new char[size_t(keep)]);
    cipher.decryptPrefix(cipherText, plain.get(), keep);
    return unsnappy(p, plain.get() + kUnread, keep - kUnread, error);
  } catch (const CipherError& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

}  // namespace tiller
