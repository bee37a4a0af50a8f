#pragma once
// Decoder of raw Snappy blocks (block format only: no framing, no checksums).
// Usage: create; readUncompressedLength(); allocate a zero-filled buffer of that
// length; uncompressToBuffer(). Or decompress() for the whole sequence.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tiller {

class SnappyDecompressor {
 public:
  // Blocks announcing more than this are malformed: no package comes near it,
  // and a forged length must not make us allocate gigabytes.
  static constexpr qint64 kMaxUncompressedLength = 16 * 1024 * 1024;

  SnappyDecompressor(const char* data, qsizetype size);
  explicit SnappyDecompressor(QByteArrayView block) : SnappyDecompressor(block.data(), block.size()) {}

  // The announced length, or -1 for a malformed preamble or one above
  // kMaxUncompressedLength. Moves the position past the preamble.
  qint64 readUncompressedLength();

  // Decodes the elements from the position to the end of the input into
  // output, which must be zero-filled; bytes no element writes stay zero.
  // False on malformed input (the output is then of no use).
  bool uncompressToBuffer(char* output, qsizetype outputLength);
  bool uncompressToBuffer(QByteArray& output) { return uncompressToBuffer(output.data(), output.size()); }

  // The whole block decoded, or nothing when it is malformed.
  static std::optional<QByteArray> decompress(QByteArrayView block);

  // Decodes the block's elements into output[0, outputLength) without
  // requiring a zeroed buffer: everything past the last written byte is
  // zeroed. Used to decode straight into a rebuilt package.
  bool decodeInto(char* output, qsizetype outputLength);

  // The little-endian base-128 preamble as it stands (up to 2^32 - 1), or -1
  // when malformed; *consumed gets its length in bytes.
  static qint64 readVarint32(const char* data, qsizetype size, qsizetype* consumed);

  qsizetype position() const { return pos_; }

 private:
  // Runs the elements; *written gets the end of the last element. Bytes in
  // [written, written + kSlop) may hold scratch left by the fast copies.
  bool run(unsigned char* output, qsizetype outputLength, qsizetype* written);

  const unsigned char* input_;
  qsizetype size_;
  qsizetype pos_ = 0;
};

}  // namespace tiller
