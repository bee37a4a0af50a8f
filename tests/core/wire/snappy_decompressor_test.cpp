/*
 * Checks the Snappy decoder through both of its entries: decompress, which returns the output or
 * nothing, and readUncompressedLength followed by uncompressToBuffer, where the caller supplies a
 * buffer of the declared size. Hand-made blocks pin down single elements and their limits, and
 * libsnappy supplies larger blocks whose plain text is known. A block that stops between elements
 * still succeeds, with the rest of the output zero, so the buffers here start out zeroed.
 */
#include "core/wire/snappy_decompressor.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <random>
#include <string>

using namespace tiller;

namespace {

QByteArray bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}

QByteArray compress(const QByteArray& plain) {
  std::string out;
  snappy::Compress(plain.constData(), size_t(plain.size()), &out);
  return QByteArray(out.data(), qsizetype(out.size()));
}

// Text, binary records and long runs: the three shapes packages take.
QByteArray sample(int kind, int size, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray out;
  out.reserve(size);
  const char* words[] = {"BBRI ", "BBCA ", "TLKM ", "GOTO ", "lot ", "price ", "1250 ", "RG ", "buy ", "sell "};
  while (out.size() < size) {
    switch (kind) {
      case 0: out.append(words[rng() % 10]); break;
      case 1: {
        // Each record is 4 bytes: a number below 5000 with its high byte first, a random byte and
        // a zero.
        const quint32 v = rng() % 5000;
        out.append(char(v >> 8)).append(char(v)).append(char(rng())).append('\0');
        break;
      }
      default: out.append(QByteArray(int(rng() % 300) + 1, char('a' + rng() % 3))); break;
    }
  }
  // The pieces have different lengths and may overshoot, so the last one is cut to reach the exact
  // size.
  out.truncate(size);
  return out;
}

}  // namespace

TEST(SnappyDecompressor, Preamble) {
  struct Case {
    QByteArray in;
    qint64 varint;
    qint64 length;  // readUncompressedLength, capped at 16 MiB
  };
  // Each byte carries 7 bits, lowest first, and its top bit says that another follows: 80 01 is
  // 128. A fifth byte has room for only 4 bits, so 0F passes and 10 does not. The value 4294967295
  // is a valid number but over the cap, so only the second result is -1.
  const Case cases[] = {
      {bytes({0x05}), 5, 5},
      {bytes({0x80, 0x01}), 128, 128},
      {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 4294967295LL, -1},
      {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), -1, -1},
      {bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), -1, -1},
      {bytes({0x80, 0x80}), -1, -1},
      {QByteArray(), -1, -1},
      {bytes({0x80, 0x80, 0x80, 0x08}), 16 * 1024 * 1024, 16 * 1024 * 1024},
      {bytes({0x81, 0x80, 0x80, 0x08}), 16 * 1024 * 1024 + 1, -1},
  };
  for (const auto& c : cases) {
    qsizetype used = 0;
    EXPECT_EQ(SnappyDecompressor::readVarint32(c.in.constData(), c.in.size(), &used), c.varint) << c.in.toHex().data();
    SnappyDecompressor d(c.in);
    EXPECT_EQ(d.readUncompressedLength(), c.length) << c.in.toHex().data();
  }
}

TEST(SnappyDecompressor, BlocksOfTheFormat) {
  struct Case {
    const char* name;
    QByteArray block;
    std::optional<QByteArray> out;
  };
  // The low two bits of a tag choose the element. 0x10 is a literal of 4 + 1 = 5 bytes. 0x09
  // copies 2 + 4 = 6 bytes and takes its offset from the next byte; with offset 1 it repeats the
  // byte just written, which turns one 'a' into seven. A long literal needs four bytes after its
  // tag even when its length takes only one.
  const Case cases[] = {
      {"literal", bytes({0x05, 0x10}) + "hello", QByteArray("hello")},
      {"overlapping copy", bytes({0x07, 0x00, 'a', 0x09, 0x01}), QByteArray(7, 'a')},
      {"two-byte offset", bytes({0x06, 0x08}) + "abc" + bytes({0x0A, 0x03, 0x00}), QByteArray("abcabc")},
      {"four-byte offset", bytes({0x06, 0x08}) + "abc" + bytes({0x0B, 0x03, 0, 0, 0}), QByteArray("abcabc")},
      {"long literal, one length byte", bytes({0x03, 0xF0, 0x02}) + "xyz", QByteArray("xyz")},
      {"long literal, four length bytes", bytes({0x02, 0xFC, 0x01, 0, 0, 0}) + "ab", QByteArray("ab")},
      {"ends early: rest stays zero", bytes({0x06, 0x08}) + "abc", QByteArray("abc") + QByteArray(3, '\0')},
      {"empty block", bytes({0x00}), QByteArray()},
      {"offset zero", bytes({0x07, 0x00, 'a', 0x09, 0x00}), std::nullopt},
      {"offset past the output", bytes({0x07, 0x00, 'a', 0x09, 0x02}), std::nullopt},
      {"copy past the output", bytes({0x05, 0x00, 'a', 0x09, 0x01}), std::nullopt},
      {"literal past the output", bytes({0x02, 0x08}) + "abc", std::nullopt},
      {"literal past the input", bytes({0x05, 0x10}) + "hel", std::nullopt},
      {"long literal, fewer than four bytes after the tag", bytes({0x01, 0xF0, 0x00}) + "a", std::nullopt},
      {"one-byte offset cut", bytes({0x07, 0x00, 'a', 0x09}), std::nullopt},
      {"two-byte offset cut", bytes({0x07, 0x00, 'a', 0x0A, 0x01}), std::nullopt},
      {"four-byte offset cut", bytes({0x07, 0x00, 'a', 0x0B, 0x01, 0, 0}), std::nullopt},
      {"bad preamble", bytes({0x80}), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SnappyDecompressor::decompress(c.block), c.out) << c.name;
    SnappyDecompressor d(c.block);
    const qint64 n = d.readUncompressedLength();
    // Without a usable length there is no buffer to size, so the second entry is skipped, and the
    // table must expect a failure.
    if (n < 0) {
      EXPECT_FALSE(c.out) << c.name;
      continue;
    }
    QByteArray buffer(n, '\0');
    // Both entries must agree on which blocks are bad, not only on the output of good ones.
    EXPECT_EQ(d.uncompressToBuffer(buffer), c.out.has_value()) << c.name;
    if (c.out) {
      EXPECT_EQ(buffer, *c.out) << c.name;
    }
  }
}

TEST(SnappyDecompressor, FastCopiesLeaveNoScratchWhenTheBlockEndsEarly) {
  // 20 bytes written into a 200-byte buffer: the tail must stay zero although
  // the wide copies write past the end of each element.
  QByteArray block = bytes({0xC8, 0x01, 0x24}) + "abcdefghij" + bytes({0x19, 0x0A}) + bytes({0x05, 0x01});
  const QByteArray expected = QByteArray("abcdefghijabcdefghij") + QByteArray(5, 'j') + QByteArray(175, '\0');
  EXPECT_EQ(SnappyDecompressor::decompress(block), expected);
  SnappyDecompressor d(block);
  QByteArray buffer(d.readUncompressedLength(), '\0');
  ASSERT_TRUE(d.uncompressToBuffer(buffer));
  EXPECT_EQ(buffer, expected);
}

TEST(SnappyDecompressor, DecodesWhatLibsnappyWrites) {
  for (int kind = 0; kind < 3; ++kind)
    for (int size : {0, 1, 15, 16, 17, 63, 64, 65, 100, 4096, 65536 + 7, 300000}) {
      const QByteArray plain = sample(kind, size, unsigned(size * 3 + kind));
      const QByteArray block = compress(plain);
      EXPECT_EQ(SnappyDecompressor::decompress(block), plain) << kind << " " << size;
      SnappyDecompressor d(block);
      QByteArray buffer(d.readUncompressedLength(), '\0');
      ASSERT_TRUE(d.uncompressToBuffer(buffer)) << kind << " " << size;
      EXPECT_EQ(buffer, plain) << kind << " " << size;
    }
}

TEST(SnappyDecompressor, RepeatsEveryShortPeriod) {
  // Each period from 1 to 20, copied at every length near the buffer's end.
  for (int period = 1; period <= 20; ++period)
    for (int len = 4; len <= 64; ++len) {
      QByteArray pattern;
      for (int i = 0; i < period; ++i) pattern.append(char('A' + i));
      // The expected text is made byte by byte: period 3 and length 4 give ABC and then ABCA.
      QByteArray plain = pattern;
      while (plain.size() < period + len) plain.append(pattern[plain.size() % period]);
      // With no tail the copy ends exactly at the end of the buffer, where a wide write has no
      // room; 40 spare bytes leave room, and those must still be zero afterwards.
      for (int tail : {0, 3, 40}) {
        QByteArray full = plain + QByteArray(tail, '\0');
        QByteArray block;
        // The largest case is 20 + 64 + 40 = 124, so the length fits in one preamble byte.
        block.append(char(full.size()));  // below 128
        block.append(char((period - 1) << 2)).append(pattern);
        // A copy with a two-byte offset, low byte first. Length 64 gives the tag 254, the largest
        // this form can hold.
        block.append(char(((len - 1) << 2) | 2)).append(char(period)).append('\0');
        EXPECT_EQ(SnappyDecompressor::decompress(block), full) << period << " " << len << " " << tail;
      }
    }
}

// Runs and repeated patterns of every period up to 70 among random bytes,
// as libsnappy writes them: short periods are copied from a pattern made in
// registers, longer ones from the output, and both must agree with a copy
// made byte by byte.
TEST(SnappyDecompressor, PatternsOfEveryPeriodMatchLibsnappy) {
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    QByteArray plain;
    const int size = 1 + int(rng() % 3000);
    while (plain.size() < size) {
      // About a third of the steps add 1 to 40 random bytes, so that the copies start at varied
      // positions.
      if (rng() % 3 == 0) {
        for (int i = int(rng() % 40); i >= 0; --i) plain.append(char(rng()));
        continue;
      }
      const int period = 1 + int(rng() % 70);
      QByteArray pattern;
      for (int i = 0; i < period; ++i) pattern.append(char('a' + rng() % 5));
      // Walks the pattern backwards, which keeps its period, and may stop partway through it.
      for (int i = int(rng() % 300); i >= 0; --i) plain.append(pattern[i % period]);
    }
    plain.truncate(size);
    const QByteArray block = compress(plain);
    ASSERT_EQ(SnappyDecompressor::decompress(block), plain) << round;
    SnappyDecompressor d(block);
    QByteArray buffer(d.readUncompressedLength(), '\0');
    ASSERT_TRUE(d.uncompressToBuffer(buffer)) << round;
    ASSERT_EQ(buffer, plain) << round;
  }
}

TEST(SnappyDecompressor, TruncatedAndRandomInputNeverCrashes) {
  const QByteArray block = compress(sample(0, 5000, 7) + sample(1, 5000, 8) + sample(2, 5000, 9));
  for (qsizetype cut = 0; cut < block.size(); ++cut) {
    const auto out = SnappyDecompressor::decompress(block.left(cut));
    if (out) {
      // The size comes from the preamble, not from how much was decoded, so each accepted cut has
      // all 3 * 5000 bytes.
      EXPECT_EQ(out->size(), 15000);  // an early end still decodes
    }
  }
  std::mt19937 rng(42);
  for (int i = 0; i < 20000; ++i) {
    QByteArray junk(int(rng() % 64), Qt::Uninitialized);
    for (auto& c : junk) c = char(rng());
    // Clearing the top bit makes the preamble a single byte that declares at most 127 bytes.
    if (!junk.isEmpty()) junk[0] = char(junk[0] & 0x7F);  // short preambles reach the elements
    const auto out = SnappyDecompressor::decompress(junk);
    if (out) {
      // Empty input has no preamble and is refused, so there is a first byte to read here, and it
      // is the declared length.
      EXPECT_EQ(out->size(), uchar(junk[0]));
    }
  }
}
