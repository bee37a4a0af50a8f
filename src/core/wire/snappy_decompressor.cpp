#include "core/wire/snappy_decompressor.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tiller {

namespace {

using u8 = unsigned char;

// The fast copies may write up to this many bytes past the element they
// decode; those bytes are overwritten by the next element or zeroed at the end.
constexpr qsizetype kSlop = 16;

inline void copy8(u8* dst, const u8* src) {
  uint64_t v;
  std::memcpy(&v, src, 8);
  std::memcpy(dst, &v, 8);
}

inline void copy16(u8* dst, const u8* src) {
  uint64_t a, b;
  std::memcpy(&a, src, 8);
  std::memcpy(&b, src + 8, 8);
  std::memcpy(dst, &a, 8);
  std::memcpy(dst + 8, &b, 8);
}

inline uint32_t loadLE(const u8* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

inline uint32_t loadLE32(const u8* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An 8-byte word repeating the low `offset` bytes of v (offset 1..7) from
// its first byte on.
inline uint64_t repeated(uint64_t v, size_t offset) {
  v &= (uint64_t(1) << (8 * offset)) - 1;
  for (size_t have = offset; have < 8; have *= 2) v |= v << (8 * have);
  return v;
}

inline uint64_t load8(const u8* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void store8(u8* dst, uint64_t v) { std::memcpy(dst, &v, 8); }

// For a pattern of period p < 8: the phase (8 % p) at which its second 8
// bytes start, and how far 16 bytes of it reach in whole periods (16 - 16 % p).
constexpr u8 kPhase[8] = {0, 0, 0, 2, 0, 3, 2, 1};
constexpr u8 kStep[8] = {0, 16, 16, 15, 16, 15, 12, 14};

// Copies len bytes from op - offset to op, as if one byte at a time, given
// room for len + kSlop bytes at op.
inline void fastCopy(u8* op, size_t offset, size_t len) {
  const u8* src = op - offset;
  // Most copies of text: short, from at least 8 bytes back. The second read
  // may take bytes the first write made, as a copy byte by byte would.
  if (offset >= 8 && len <= 16) {
    copy8(op, src);
    copy8(op + 8, src + 8);
    return;
  }
  if (offset >= 16) {
    copy16(op, src);
    for (size_t done = 16; done < len; done += 16) copy16(op + done, src + done);
    return;
  }
  if (offset >= 8) {
    for (size_t done = 0; done < len; done += 8) copy8(op + done, src + done);
    return;
  }
  // A short pattern is made once in registers and stored 16 bytes at a
  // time, rather than read back from the bytes just written.
  const uint64_t lo = repeated(load8(src), offset);
  const uint64_t hi = kPhase[offset] == 0 ? lo : repeated(lo >> (8 * kPhase[offset]), offset);
  const size_t step = kStep[offset];
  for (size_t done = 0; done < len; done += step) {
    store8(op + done, lo);
    store8(op + done + 8, hi);
  }
}

// The copy elements by tag byte: length, bytes of offset that follow, and
// the offset's high bits carried in the tag (1-byte offsets only).
struct CopyTag {
  uint8_t len;
  uint8_t extra;
  uint16_t offsetHigh;
};

constexpr std::array<CopyTag, 256> makeCopyTags() {
  std::array<CopyTag, 256> t{};
  for (unsigned tag = 0; tag < 256; ++tag) {
    switch (tag & 3) {
      case 1:
        t[tag] = {uint8_t(((tag >> 2) & 7) + 4), 1, uint16_t((tag >> 5) << 8)};
        break;
      case 2:
        t[tag] = {uint8_t((tag >> 2) + 1), 2, 0};
        break;
      case 3:
        t[tag] = {uint8_t((tag >> 2) + 1), 4, 0};
        break;
      default:
        break;  // literals are read apart
    }
  }
  return t;
}

constexpr std::array<CopyTag, 256> kCopyTags = makeCopyTags();
constexpr uint32_t kExtraMask[5] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};

}  // namespace

SnappyDecompressor::SnappyDecompressor(const char* data, qsizetype size)
    : input_(reinterpret_cast<const u8*>(data)), size_(size < 0 ? 0 : size) {}

qint64 SnappyDecompressor::readVarint32(const char* data, qsizetype size, qsizetype* consumed) {
  const auto* p = reinterpret_cast<const u8*>(data);
  uint64_t value = 0;
  qsizetype i = 0;
  for (int shift = 0; shift < 32; shift += 7) {
    if (i >= size) return -1;
    const u8 b = p[i++];
    value |= uint64_t(b & 0x7F) << shift;
    if (b < 0x80) {
      if (value >= (uint64_t(1) << 32)) return -1;
      if (consumed) *consumed = i;
      return static_cast<qint64>(value);
    }
  }
  return -1;
}

qint64 SnappyDecompressor::readUncompressedLength() {
  qsizetype used = 0;
  const qint64 n = readVarint32(reinterpret_cast<const char*>(input_) + pos_, size_ - pos_, &used);
  if (n < 0) return -1;
  pos_ += used;
  return n > kMaxUncompressedLength ? -1 : n;
}

bool SnappyDecompressor::run(u8* base, qsizetype outputLength, qsizetype* written) {
  const u8* ip = input_ + pos_;
  const u8* const ipEnd = input_ + size_;
  u8* op = base;
  u8* const opEnd = base + (outputLength < 0 ? 0 : outputLength);

  while (ip < ipEnd) {
    const uint32_t tag = *ip++;
    const size_t avail = static_cast<size_t>(ipEnd - ip);
    const size_t room = static_cast<size_t>(opEnd - op);
    if ((tag & 3) == 0) {
      size_t len = (tag >> 2) + 1;
      if (len <= 16 && avail >= 16 && room >= 16) {
        copy16(op, ip);
        op += len;
        ip += len;
        continue;
      }
      if (len > 60) {
        // The long form needs four bytes after the tag, whatever its width.
        if (avail < 4) return false;
        const int k = static_cast<int>(len - 60);
        len = size_t(loadLE(ip, k)) + 1;
        ip += k;
      }
      if (static_cast<size_t>(ipEnd - ip) < len || room < len) return false;
      std::memcpy(op, ip, len);
      op += len;
      ip += len;
      continue;
    }

    // A copy: its length, the bytes of its offset and the offset's high bits
    // come from one table entry, and the offset from one 4-byte load when
    // the input allows, so long inputs do not pay a mispredicted branch for
    // every element kind.
    const CopyTag& ct = kCopyTags[tag];
    const size_t len = ct.len;
    if (avail < ct.extra) return false;
    size_t offset;
    if (avail >= 4) {
      offset = (loadLE32(ip) & kExtraMask[ct.extra]) + ct.offsetHigh;
    } else {
      offset = loadLE(ip, ct.extra) + ct.offsetHigh;
    }
    ip += ct.extra;
    if (offset == 0 || offset > static_cast<size_t>(op - base) || len > room) return false;
    if (room >= len + kSlop) {
      fastCopy(op, offset, len);
    } else if (offset >= len) {
      std::memcpy(op, op - offset, len);
    } else {
      // Overlapping copy near the end of the buffer: repeat the run exactly.
      const u8* src = op - offset;
      for (size_t i = 0; i < len; ++i) op[i] = src[i];
    }
    op += len;
  }
  pos_ = size_;
  *written = op - base;
  return true;
}

bool SnappyDecompressor::uncompressToBuffer(char* output, qsizetype outputLength) {
  auto* out = reinterpret_cast<u8*>(output);
  qsizetype written = 0;
  if (!run(out, outputLength, &written)) return false;
  // Clear the scratch of the fast copies; the rest of the buffer is still zero.
  const qsizetype dirtyEnd = std::min(outputLength, written + kSlop);
  if (dirtyEnd > written) std::memset(out + written, 0, size_t(dirtyEnd - written));
  return true;
}

bool SnappyDecompressor::decodeInto(char* output, qsizetype outputLength) {
  auto* out = reinterpret_cast<u8*>(output);
  qsizetype written = 0;
  if (!run(out, outputLength, &written)) return false;
  if (outputLength > written) std::memset(out + written, 0, size_t(outputLength - written));
  return true;
}

std::optional<QByteArray> SnappyDecompressor::decompress(QByteArrayView block) {
  SnappyDecompressor d(block);
  const qint64 n = d.readUncompressedLength();
  if (n < 0) return std::nullopt;
  QByteArray out(static_cast<qsizetype>(n), Qt::Uninitialized);
  if (!d.decodeInto(out.data(), out.size())) return std::nullopt;
  return out;
}

}  // namespace tiller
