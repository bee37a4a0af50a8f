/*
 * Builds the bytes of a stock quote body and an index quote body field by field, together with the
 * records that decoding them must give. The number writers all rest on u16: a wider value is split
 * into halves, high half first, until two bytes remain. Each body and its expected record list the
 * same values separately, so a changed number in one needs the same change in the other.
 */
#include "market/market_fixtures.h"

#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"

namespace tiller::test {

// Keeps the low 16 bits and drops the rest, which lets u32 pass its whole value for the low half.
// u16(0x12345) gives the bytes 23 45.
QByteArray u16(quint64 v) {
  const char b[2] = {char(v >> 8), char(v)};
  // The explicit length is needed because b has no terminator and may hold zero bytes.
  return QByteArray(b, 2);
}
QByteArray u32(quint64 v) { return u16(v >> 16) + u16(v); }
QByteArray u64(quint64 v) { return u32(v >> 32) + u32(v); }
// The two-byte prefix counts bytes, so "LQ45" becomes 00 04 and four characters, and an empty text
// is just 00 00.
QByteArray str(const QByteArray& latin1) { return u16(quint64(latin1.size())) + latin1; }

// The two changes are negative numbers in two's complement: 0xFFFFFF9C is -100, and a decoder that
// read it unsigned would get 4294967196.
QByteArray quoteBody(const QString& code, const QString& board) {
  return str(code.toLatin1()) + str(board.toLatin1()) +
         u32(0x03030303) +              // 3  not kept
         u32(9050) +                    // 4  prevPrice
         u32(0x05050505) +              // 5  not kept
         u32(0x06060606) +              // 6  not kept
         u32(9125) +                    // 7  lastPrice
         u32(0xFFFFFF9C) +              // 8  change -100
         u32(0xFFFFFE0C) +              // 9  changePercent -500
         u32(9075) +                    // 10 openPrice
         u32(9175) +                    // 11 highPrice
         u32(9000) +                    // 12 lowPrice
         u32(0x0D0D0D0D) +              // 13 not kept
         u32(14141) +                   // 14 frequency
         u64(1515151515151ULL) +        // 15 volume
         u64(1616161616161616ULL) +     // 16 value
         u64(0x1717171717171717ULL) +   // 17 not kept
         u64(0x1818181818181818ULL) +   // 18 not kept
         u32(9100) +                    // 19 bidPrice
         u64(0x2020202020202020ULL) +   // 20 not kept
         u32(9150) +                    // 21 offerPrice
         u64(0x2222222222222222ULL) +   // 22 not kept
         u32(9110) +                    // 23 iep
         u64(24242424242ULL);           // 24 iev
}

// The numbers are the wire integers as they stand, without scaling; only change and changePercent
// look different, because the body writes them as hex.
QuoteModel expectedQuote(const QString& code, const QString& board) {
  QuoteModel q;
  q.stockCode = code;
  q.board = board;
  q.prevPrice = 9050;
  q.lastPrice = 9125;
  q.change = -100;
  q.changePercent = -500;
  q.openPrice = 9075;
  q.highPrice = 9175;
  q.lowPrice = 9000;
  q.frequency = 14141;
  q.volume = 1515151515151LL;
  q.value = 1616161616161616LL;
  q.bidPrice = 9100;
  q.offerPrice = 9150;
  q.iep = 9110;
  q.iev = 24242424242LL;
  return q;
}

QByteArray indexQuoteBody(const QString& code) {
  return str(code.toLatin1()) +
         u32(0x02020202) +              // 2  not kept
         u32(7123456) +                 // 3  lastPrice
         u32(7100001) +                 // 4  prevPrice
         u32(7105005) +                 // 5  openPrice
         u32(7150006) +                 // 6  highPrice
         u32(7090007) +                 // 7  lowPrice
         u32(23455) +                   // 8  change
         u32(1234) +                    // 9  changePercent
         u32(101010) +                  // 10 frequency
         u64(11111111111ULL) +          // 11 volume
         u64(12121212121212ULL) +       // 12 value
         u32(313) +                     // 13 up
         u32(141) +                     // 14 down
         u32(0x0F0F0F0F) +              // 15 not kept
         u32(0x10101010) +              // 16 not kept
         u64(0x1111111111111111ULL) +   // 17 not kept
         u64(18181818181818ULL) +       // 18 marketValue
         u32(0x13131313) + u32(0x14141414) +  // 19, 20 not kept
         u64(0x2121212121212121ULL) + u64(0x2222222222222222ULL) + u64(0x2323232323232323ULL) +
         u64(0x2424242424242424ULL);    // 21 to 24 not kept
}

IndexQuoteModel expectedIndexQuote(const QString& code) {
  IndexQuoteModel q;
  q.indexCode = code;
  q.lastPrice = 7123456;
  q.prevPrice = 7100001;
  q.openPrice = 7105005;
  q.highPrice = 7150006;
  q.lowPrice = 7090007;
  q.change = 23455;
  q.changePercent = 1234;
  q.frequency = 101010;
  q.volume = 11111111111LL;
  q.value = 12121212121212LL;
  q.up = 313;
  q.down = 141;
  q.marketValue = 18181818181818LL;
  return q;
}

void loadShippedSettings() {
  // TILLER_SOURCE_DIR has to be a string literal set by the build, since it is joined to the path
  // at compile time.
  AppEnv::initFromFile(QStringLiteral(TILLER_SOURCE_DIR "/assets/config"));
  MessageCipher::resetShared();
}

}  // namespace tiller::test
