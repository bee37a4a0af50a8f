/*
 * Checks the wire layer from single fields up to whole packages, in both directions.
 * EncoderMessage writes big-endian fields behind an 18-byte header, and ByteToObject reads them
 * back through a cursor that stays put when a read fails. The package tests build a plain,
 * enciphered or compressed form, hand it to PackageEnvelope::receive for one of two channels, and
 * compare the result, which is the received header followed by the clear body. They share
 * process-wide settings and one shared cipher, so the fixture loads the settings first, then
 * resets the cipher. The last two tests feed cut and random bytes, where refusal is as acceptable
 * as a readable result.
 */
#include "core/base/app_env.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/message_cipher.h"
#include "core/wire/package_envelope.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <random>
#include <string>

using namespace tiller;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Compresses with libsnappy itself, so the packages built here hold blocks that do not depend on
// the decoder being tested.
QByteArray snappyBlock(const QByteArray& plain) {
  std::string out;
  snappy::Compress(plain.constData(), size_t(plain.size()), &out);
  return QByteArray(out.data(), qsizetype(out.size()));
}

// A body with every field kind, as a reply decoder would read it.
QByteArray sampleBody(int repeat) {
  // One record takes 19 bytes: 2 + 4 for the string field, then 4, 8 and 1. Three records make 57
  // bytes, which is not a multiple of 16, so enciphering them needs padding.
  QByteArray body;
  for (int i = 0; i < repeat; ++i)
    body += EncoderMessage::encodeStringField(QStringLiteral("BBRI")) + EncoderMessage::set32(4650 + i) +
            EncoderMessage::set64(-123456789012LL) + EncoderMessage::encode1byte(i);
  return body;
}

// Reads the fields in the order sampleBody wrote them; the two must change together. Bytes after
// the last record are not looked at, so a package that keeps padding still passes.
void expectSampleBody(const QByteArray& package, int repeat) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  for (int i = 0; i < repeat; ++i) {
    EXPECT_EQ(r.readString(), "BBRI");
    EXPECT_EQ(r.encrypt4(), 4650 + i);
    EXPECT_EQ(r.encrypt8(), -123456789012LL);
    // The counter is sent as one byte and wraps: record 256 carries 0. The masked value is needed
    // because one caller goes up to 2000 records.
    EXPECT_EQ(r.encrypt1(), i & 0xFF);
  }
}

// Every package test runs with the shipped settings' message key.
class Envelope : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AppEnv::initFromFile(QStringLiteral(TILLER_SOURCE_DIR "/assets/config")));
    // The shared cipher outlives a test, so it is dropped after the settings are loaded; a cipher
    // left from earlier settings would otherwise keep its old key.
    MessageCipher::resetShared();
  }
  void TearDown() override {
    // Leaves neither a key nor settings behind for whichever test runs next in the same process.
    MessageCipher::resetShared();
    AppEnv::clear();
  }
};

}  // namespace

TEST(EncoderMessage, PlainRequestHeader) {
  // 18 header bytes plus 5 body bytes give 23, or 0x17, so the length in the header counts the
  // header too.
  const QByteArray p = EncoderMessage::buildPlainPackage(9, QByteArray(5, 'x'));
  ASSERT_EQ(p.size(), 23);
  EXPECT_EQ(p.mid(4, 4), hex("00000017"));
  EXPECT_EQ(p.mid(8, 2), hex("0009"));
  // Flags start at offset 10. They and the rest of the header stay zero in a plain request.
  EXPECT_EQ(p.mid(10, 8), QByteArray(8, '\0'));
  EXPECT_EQ(p.left(18), EncoderMessage::createPackageHeader(23, 9));
  const auto h = PackageHeader::read(p);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->magic, EncoderMessage::kMagic);
  EXPECT_EQ(h->totalLength, 23u);
  EXPECT_EQ(h->packageId, 9);
  EXPECT_EQ(h->flags, 0);
  // One byte short of a header gives no header at all, not a partly filled one.
  EXPECT_FALSE(PackageHeader::read(p.left(17)));
}

TEST(EncoderMessage, FieldBytes) {
  struct Case {
    const char* name;
    QByteArray got;
    const char* hex;
  };
  // Numbers go out high byte first, and a value too wide for its field loses its upper bits
  // without an error: 70000 is 0x11170, so two bytes carry 1170. Text keeps the low byte of each
  // UTF-16 code unit, so U+1F600, stored as D83D DE00, becomes 3d 00 and counts as length 2.
  const Case cases[] = {
      {"encodeLength", EncoderMessage::encodeLength(0x1234), "1234"},
      {"encodeLength low 16 bits", EncoderMessage::encodeLength(0x10005), "0005"},
      {"encodeString latin", EncoderMessage::encodeString(QString::fromUtf8("caf\u00e9")), "636166e9"},
      {"encodeString above U+00FF", EncoderMessage::encodeString(QString(QChar(0x20AC))), "ac"},
      {"encodeString outside the basic plane", EncoderMessage::encodeString(QString::fromUtf8("\U0001F600")), "3d00"},
      {"string field counts code units", EncoderMessage::encodeStringField(QString::fromUtf8("\U0001F600")),
       "00023d00"},
      {"encode1byte", EncoderMessage::encode1byte(0x1FF), "ff"},
      {"encode1byte -1", EncoderMessage::encode1byte(-1), "ff"},
      {"encode1bytebool", EncoderMessage::encode1bytebool(true) + EncoderMessage::encode1bytebool(false), "0100"},
      {"uint16 number", EncoderMessage::uint16(70000), "1170"},
      {"uint16 text", EncoderMessage::uint16(QStringLiteral("258")), "0102"},
      {"set32 text", EncoderMessage::set32(QStringLiteral("123")), "0000007b"},
      {"set32 number", EncoderMessage::set32(123), "0000007b"},
      {"set32 -1", EncoderMessage::set32(-1), "ffffffff"},
      {"set32 text -1", EncoderMessage::set32(QStringLiteral("-1")), "ffffffff"},
      {"set32 low 32 bits", EncoderMessage::set32(0x100000002LL), "00000002"},
      {"set64", EncoderMessage::set64(-2), "fffffffffffffffe"},
      {"set64 text", EncoderMessage::set64(QStringLiteral(" 1234567890123 ")), "0000011f71fb04cb"},
      {"set64 minimum", EncoderMessage::set64(QStringLiteral("-9223372036854775808")), "8000000000000000"},
      {"encodeLengthList", EncoderMessage::encodeLengthList(3), "00000003"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got.toHex(), QByteArray(c.hex)) << c.name;
}

TEST(EncoderMessage, NumberFieldsRefuseTextsThatAreNotDecimalIntegers) {
  // The two 19-digit numbers lie one step outside the signed 64-bit range, and the last text is a
  // digit, but not an ASCII one. The narrower fields refuse the same list as set64, although a
  // number passed to them directly is cut to its low bits.
  for (const char* bad : {"", " ", "-", "+", "12a", "1.5", "0x10", "1 2", "9223372036854775808",
                          "-9223372036854775809", "\u0661"}) {
    const QString text = QString::fromUtf8(bad);
    EXPECT_THROW(EncoderMessage::set32(text), FormatError) << bad;
    EXPECT_THROW(EncoderMessage::uint16(text), FormatError) << bad;
    EXPECT_THROW(EncoderMessage::set64(text), FormatError) << bad;
  }
}

// Two length bytes count at most 65,535 code units: a longer text would be
// sent with its length wrapped, and every field after it misread.
TEST(EncoderMessage, AStringFieldLongerThanItsLengthCanCountIsRefused) {
  const QString longest(EncoderMessage::kMaxStringField, QChar(u'p'));
  const QByteArray field = EncoderMessage::encodeStringField(longest);
  // 65535 is the largest value two bytes hold, so this field has the length ffff followed by one
  // byte per character, 0x70 for 'p'.
  ASSERT_EQ(field.size(), 2 + 65535);
  EXPECT_EQ(field.left(3).toHex(), "ffff70");

  // Wrapped to 16 bits these sizes would read as 0, 4472 and 0, so a check made after the wrap
  // would let them through.
  for (const qsizetype size : {qsizetype(65536), qsizetype(70008), qsizetype(131072)}) {
    const QString secret(size, QChar(u's'));
    try {
      EncoderMessage::encodeStringField(secret);
      ADD_FAILURE() << size << " characters were written";
    } catch (const FormatError& e) {
      const QString why = QString::fromUtf8(e.what());
      // Comparing the whole message also proves that it gives the size and the limit but repeats
      // none of the refused text.
      EXPECT_EQ(why, QStringLiteral("A text of %1 characters is longer than the 65535 that a package field can carry")
                         .arg(size));
    }
  }
}
TEST(EncoderMessage, RoutingKeys) {
  // The keys join a prefix, the first member and the second member with dots, in that order; the
  // index key takes a single code and has no third part.
  const ArrayStockCode item{QStringLiteral("BBCA"), QStringLiteral("RG")};
  EXPECT_EQ(EncoderMessage::formatRoutingKeyOrderBook(item), "OB.BBCA.RG");
  EXPECT_EQ(EncoderMessage::formatRoutingKeyTradeBook(item), "TB.BBCA.RG");
  EXPECT_EQ(EncoderMessage::formatRoutingKeyBrokerSummary(item), "BS.BBCA.RG");
  EXPECT_EQ(EncoderMessage::formatRoutingKeyIndex(QStringLiteral("LQ45")), "ID.LQ45");
}

TEST(ByteToObject, Reads) {
  // The pieces follow the reads below: 8, 4, 4, 2 and 1 bytes, then a string of length 3. Changing
  // the order of the reads shifts the later ones.
  ByteToObject r(hex("fffffffffffffffe" "ffffffff" "ffffffff" "8000" "7f" "0003" "41e9ff"));
  EXPECT_EQ(r.encrypt8(), -2);
  // getDouble and encrypt4 meet the same four ff bytes. The first takes them as a signed integer,
  // -1, and the second as an unsigned one, 4294967295.
  EXPECT_EQ(r.getDouble(), -1);
  EXPECT_EQ(r.encrypt4(), 4294967295LL);
  EXPECT_EQ(r.encrypt2(), 32768);
  EXPECT_EQ(r.encrypt1(), 127);
  const QString s = r.readString();
  ASSERT_EQ(s.size(), 3);
  EXPECT_EQ(s[0].unicode(), 0x41);
  EXPECT_EQ(s[1].unicode(), 0xE9);
  EXPECT_EQ(s[2].unicode(), 0xFF);
  EXPECT_TRUE(r.atEnd());
}

TEST(ByteToObject, ReadPastTheEndThrowsAndKeepsTheCursor) {
  ByteToObject r(hex("000102"));
  r.encrypt1();
  // After one byte only two are left, so four cannot be read. The cursor stays at 1, which is what
  // lets encrypt2 still find 0102 further down.
  EXPECT_THROW(r.encrypt4(), RangeError);
  EXPECT_EQ(r.cursor(), 1);
  EXPECT_THROW(r.getAsciiString(3), RangeError);
  EXPECT_THROW(r.getAsciiString(-1), RangeError);
  // The data is 3 bytes long, so position 4 is outside it.
  EXPECT_THROW(r.setCursor(4), RangeError);
  EXPECT_EQ(r.encrypt2(), 0x0102);
  EXPECT_THROW(r.encrypt1(), RangeError);
  ByteToObject text(hex("0005414243"));
  EXPECT_THROW(text.readString(), RangeError);  // the length promises more than the package holds
}

TEST(MessageCipher, KnownAnswer) {
  // AES-128 reference vector: key 00 01 .. 0F, plaintext 00 11 22 .. FF.
  QByteArray key, plain;
  for (int i = 0; i < 16; ++i) {
    key.append(char(i));
    plain.append(char(i * 0x11));
  }
  MessageCipher cipher(key);
  ASSERT_TRUE(cipher.isValid());
  const QByteArray c = cipher.encrypt(plain);
  ASSERT_EQ(c.size(), 32);  // an aligned body gains a whole zero block
  EXPECT_EQ(c.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
  EXPECT_EQ(c.mid(16), cipher.encrypt(QByteArray()));  // ECB: the zero block alone
  // A key of the wrong length does not throw on construction; it leaves an invalid cipher that
  // throws on use.
  EXPECT_FALSE(MessageCipher(key.left(15)).isValid());
  EXPECT_THROW(MessageCipher(key.left(15)).encrypt(plain), CipherError);
}

TEST_F(Envelope, KeyIsTheSettingsAsciiText) {
  // The 16 characters of the setting are the 16 key bytes as they stand, with no hex or other
  // decoding in between.
  const QByteArray setting = AppEnv::valueOr(Setting::MessageKey, {}).toUtf8();
  ASSERT_EQ(setting.size(), 16);
  EXPECT_EQ(EncoderMessage::encrypt("abc"), MessageCipher(setting).encrypt("abc"));
}

TEST_F(Envelope, CipherLengths) {
  struct Case {
    int body;
    int cipher;
  };
  // The body grows to the next multiple of 16, and by a whole block if it already is one: 15 gives
  // 16, but 16 gives 32. The package adds 22 bytes, 18 of header and 4 of length word.
  for (const Case c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{32, 48}}) {
    EXPECT_EQ(EncoderMessage::encrypt(QByteArray(c.body, 'b')).size(), c.cipher) << c.body;
    const QByteArray p = EncoderMessage::buildEncryptedPackage(130, QByteArray(c.body, 'b'));
    EXPECT_EQ(p.size(), 22 + c.cipher) << c.body;
    EXPECT_EQ(p.mid(4, 4), EncoderMessage::set32(22 + c.cipher)) << c.body;
    // In a request the length word repeats the header's total length, so 17 body bytes give 32
    // enciphered ones and 54 in both places. Packages from PackageEnvelope::buildEncrypted count
    // differently, as the round trip below shows.
    EXPECT_EQ(p.mid(18, 4), EncoderMessage::set32(22 + c.cipher)) << c.body;
    EXPECT_EQ(p.mid(10, 2), hex("0001")) << c.body;
  }
}

TEST_F(Envelope, DecryptAppendsAZeroBlock) {
  const QByteArray plain = QByteArray("0123456789abcdefghijklmnopqrstuv");
  // The text is exactly 32 bytes, so enciphering makes 48; dropping the last block leaves only the
  // two that hold text.
  const QByteArray cipher = EncoderMessage::encrypt(plain).left(32);
  const QByteArray d = EncoderMessage::decrypt(cipher);
  // Deciphering extends its input by the same rule as enciphering: 32 bytes become 48, and 20
  // become 32. The extra block is zeros put through the cipher backwards, so the tail is not zero
  // in the result.
  ASSERT_EQ(d.size(), 48);
  EXPECT_EQ(d.left(32), plain);
  EXPECT_EQ(d.mid(32), MessageCipher::shared().decrypt(QByteArray(16, '\0')).left(16));
  EXPECT_EQ(EncoderMessage::decrypt(cipher.left(20)).size(), 32);  // padded to the block
}

TEST_F(Envelope, OwnRequestReadBackKeepsPaddingAndFourBytes) {
  // The terminal's own form: length word = total, so L - 18 = cipher + 4.
  const QByteArray body = sampleBody(3);
  const QByteArray p = EncoderMessage::buildEncryptedPackage(128, body);
  for (auto channel : {PackageChannel::Market, PackageChannel::Order}) {
    const auto rebuilt = PackageEnvelope::receive(p, channel);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->left(18), p.left(18));
    // With 57 body bytes there are 64 enciphered ones, and the package and its length word are
    // both 86. Taking off 18 keeps 68 bytes: the body, 7 of padding and 4 from the extra
    // deciphered block.
    EXPECT_EQ(rebuilt->size(), 18 + (p.size() - 22) + 4);
    EXPECT_EQ(rebuilt->mid(18, body.size()), body);
    expectSampleBody(*rebuilt, 3);
  }
}

TEST_F(Envelope, EveryFormOnEveryChannelRoundTrips) {
  // Covers an empty body, a short one and one of 38000 bytes, where the one-byte counter wraps.
  for (int repeat : {0, 1, 7, 2000}) {
    const QByteArray body = sampleBody(repeat);
    const QByteArray block = snappyBlock(body);
    for (auto channel : {PackageChannel::Market, PackageChannel::Order}) {
      // Only the form that is compressed but not enciphered needs to know its channel when built;
      // the enciphered and compressed one must read the same on both.
      const struct {
        int flags;
        QByteArray package;
      } forms[] = {
          {0, PackageEnvelope::buildPlain(40, body, 7)},
          {1, PackageEnvelope::buildEncrypted(40, body, 7)},
          {2, PackageEnvelope::buildCompressed(40, block, channel, 7)},
          {3, PackageEnvelope::buildEncryptedCompressed(40, block, 7)},
      };
      for (const auto& f : forms) {
        SCOPED_TRACE(testing::Message() << "flags " << f.flags << " channel " << int(channel) << " x" << repeat);
        const auto h = PackageHeader::read(f.package);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->flags, f.flags);
        // The 7 passed to each builder comes back as the status, so it must not disturb the flags
        // beside it.
        EXPECT_EQ(h->status, 7);
        QString error;
        const auto rebuilt = PackageEnvelope::receive(f.package, channel, &error);
        ASSERT_TRUE(rebuilt) << error.toStdString();
        EXPECT_EQ(rebuilt->left(18), f.package.left(18));  // the header as received
        // The whole remainder must equal the body, so no padding may survive here; the length word
        // of these packages ends exactly where the body does.
        EXPECT_EQ(rebuilt->mid(18), body);
        expectSampleBody(*rebuilt, repeat);
      }
    }
  }
}

TEST_F(Envelope, CompressedFormsDifferByChannel) {
  const QByteArray body = sampleBody(2);
  // The market form carries 4 unread bytes before the block; the order form does not.
  const QByteArray market = PackageEnvelope::buildCompressed(40, snappyBlock(body), PackageChannel::Market);
  const QByteArray order = PackageEnvelope::buildCompressed(40, snappyBlock(body), PackageChannel::Order);
  EXPECT_EQ(PackageEnvelope::receive(market, PackageChannel::Market)->mid(18), body);
  EXPECT_EQ(PackageEnvelope::receive(order, PackageChannel::Order)->mid(18), body);
  // Read as an order package, the 4 leading bytes are taken for the start of the Snappy block, and
  // decoding fails.
  EXPECT_FALSE(PackageEnvelope::receive(market, PackageChannel::Order));
}

TEST_F(Envelope, UnknownFlagBitsAreIgnored) {
  const QByteArray body = sampleBody(1);
  QByteArray p = PackageEnvelope::buildEncrypted(40, body);
  // Offset 10 is the high byte of the flags. The low byte keeps its 1, so the package must still
  // be deciphered.
  p[10] = char(0x80);  // flags 0x8001
  const auto rebuilt = PackageEnvelope::receive(p, PackageChannel::Order);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->mid(18), body);
}

TEST_F(Envelope, MalformedPackagesAreDropped) {
  const QByteArray body = sampleBody(4);
  const QByteArray encrypted = PackageEnvelope::buildEncrypted(40, body);
  // Overwrites only the 4 bytes after the header, so the enciphered body stays valid and a refusal
  // can come from the length word alone.
  auto withLengthWord = [&](quint32 l) {
    QByteArray p = encrypted;
    p.replace(18, 4, EncoderMessage::set32(l));
    return p;
  };
  QByteArray badMagic = PackageEnvelope::buildPlain(40, body);
  badMagic[0] = char(badMagic[0] ^ 1);
  QByteArray corruptBlock = snappyBlock(body);
  corruptBlock[corruptBlock.size() / 2] = char(0xFF);
  // Four records are 76 bytes and encipher to 80. Deciphering yields 96 with the extra block, so
  // the word may be at most 18 + 96 = 114; the table tries 115, and the last check of this test
  // tries 114.
  const qsizetype cipherLength = encrypted.size() - 22;
  // Some cases patch the flags at offset 10 after building, which gives a package whose flags
  // promise more than its body holds. The block above 16 MiB declares 16777217 bytes, one over the
  // limit, so it has to be refused on its declared length.
  const struct {
    const char* name;
    QByteArray package;
    PackageChannel channel;
  } cases[] = {
      {"shorter than the header", PackageEnvelope::buildPlain(40, {}).left(17), PackageChannel::Market},
      {"bad magic", badMagic, PackageChannel::Market},
      {"enciphered without a length word", encrypted.left(21), PackageChannel::Order},
      {"length word below 18", withLengthWord(17), PackageChannel::Order},
      {"length word past the deciphered body", withLengthWord(quint32(18 + cipherLength + 17)), PackageChannel::Order},
      {"huge length word", withLengthWord(0xFFFFFFFF), PackageChannel::Order},
      {"market compressed without its 4 bytes", PackageEnvelope::buildPlain(40, "ab").replace(10, 2, hex("0002")),
       PackageChannel::Market},
      {"bad Snappy block", PackageEnvelope::buildCompressed(40, corruptBlock, PackageChannel::Order),
       PackageChannel::Order},
      {"bad Snappy block enciphered", PackageEnvelope::buildEncryptedCompressed(40, corruptBlock),
       PackageChannel::Market},
      {"block above 16 MiB", PackageEnvelope::buildCompressed(40, hex("8180800800"), PackageChannel::Order),
       PackageChannel::Order},
      {"enciphered and compressed, fewer than 4 kept bytes",
       PackageEnvelope::buildEncrypted(40, "ab").replace(10, 2, hex("0003")), PackageChannel::Order},
  };
  for (const auto& c : cases) {
    // A fresh string per case, so a message left by an earlier case cannot hide a missing one.
    QString error;
    EXPECT_FALSE(PackageEnvelope::receive(c.package, c.channel, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
  // The largest length word that still fits is accepted: L - 18 = the deciphered length.
  EXPECT_TRUE(PackageEnvelope::receive(withLengthWord(quint32(18 + cipherLength + 16)), PackageChannel::Order));
}

TEST_F(Envelope, WithoutAMessageKeyEncipheredPackagesAreDropped) {
  // Must be built while the key is still loaded. The settings are then replaced by ones without a
  // key, and the reset makes the shared cipher follow them.
  const QByteArray p = PackageEnvelope::buildEncrypted(40, sampleBody(1));
  AppEnv::initFromText(QStringLiteral("HOST=h:1"));
  MessageCipher::resetShared();
  QString error;
  // Receiving reports the missing key through the error text, while building a request throws.
  EXPECT_FALSE(PackageEnvelope::receive(p, PackageChannel::Order, &error));
  EXPECT_TRUE(error.contains("MESSAGE_KEY"));
  EXPECT_THROW(EncoderMessage::buildEncryptedPackage(1, "x"), CipherError);
}

TEST_F(Envelope, TruncatedAtEveryLengthNeverCrashes) {
  const QByteArray body = sampleBody(20);
  const QByteArray block = snappyBlock(body);
  const QByteArray forms[] = {
      PackageEnvelope::buildPlain(40, body), PackageEnvelope::buildEncrypted(40, body),
      PackageEnvelope::buildCompressed(40, block, PackageChannel::Market),
      PackageEnvelope::buildCompressed(40, block, PackageChannel::Order),
      PackageEnvelope::buildEncryptedCompressed(40, block)};
  for (const QByteArray& full : forms)
    for (qsizetype cut = 0; cut < full.size(); ++cut)
      for (auto channel : {PackageChannel::Market, PackageChannel::Order}) {
        const QByteArray p = full.left(cut);
        const auto rebuilt = PackageEnvelope::receive(p, channel);
        // Refusing a cut package is fine, and so is accepting it; the checks below apply only to
        // what was accepted.
        if (!rebuilt) continue;
        EXPECT_EQ(rebuilt->left(18), p.left(18));
        // Whatever survives is read through the cursor, which stops at its end.
        ByteToObject r(*rebuilt, 18);
        // The loop has no other exit than the exception. It does end, because each full pass moves
        // the cursor by at least 15 bytes even when the string is empty.
        try {
          while (true) r.readString(), r.encrypt4(), r.encrypt8(), r.encrypt1();
        } catch (const RangeError&) {
        }
      }
}

TEST_F(Envelope, RandomFramesNeverCrash) {
  // The fixed seed makes each run see the same frames, so a failure can be repeated.
  std::mt19937 rng(7);
  const QByteArray magic = EncoderMessage::createPackageHeader(0, 0).left(4);
  for (int i = 0; i < 50000; ++i) {
    QByteArray f(int(rng() % 96), Qt::Uninitialized);
    for (auto& c : f) c = char(rng());
    // Seven out of eight frames get the right magic, since purely random ones would almost all be
    // refused at the first check.
    if (f.size() >= 4 && rng() % 8) f.replace(0, 4, magic);
    // Half of the frames with room for a length word get one from 18 to 113, so that L - 18 is 0
    // to 95 and falls on both sides of what the frame can hold.
    if (f.size() >= 22 && rng() % 2) f.replace(18, 4, EncoderMessage::set32(18 + rng() % 96));
    const auto rebuilt = PackageEnvelope::receive(f, rng() % 2 ? PackageChannel::Market : PackageChannel::Order);
    if (rebuilt) {
      EXPECT_EQ(rebuilt->left(18), f.left(18));
    }
  }
}
