#pragma once
// Writing packages: the 18-byte header, the message cipher, the field
// encoders and the real-time routing keys. Every number is big-endian; a text
// is one byte per UTF-16 code unit (its low 8 bits), so only U+0000..U+00FF
// survive the trip.

#include "core/model/array_stock_code.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>

namespace tiller {

class EncoderMessage {
 public:
  // First word of every package, both channels, both directions.
  static constexpr quint32 kMagic = 0x7E1A4C3B;
  static constexpr int kHeaderSize = 18;
  static constexpr int kLengthWordSize = 4;
  static constexpr quint16 kFlagEncrypted = 0x0001;
  static constexpr quint16 kFlagCompressed = 0x0002;

  // Magic, total length, package id, flags (0x0001 when isEncrip), status 0, reserved 0.
  static QByteArray createPackageHeader(qint64 totalLength, int packageId, bool isEncrip = false);

  // The message cipher of the MESSAGE_KEY setting (see MessageCipher).
  // Both throw CipherError when the key is missing.
  static QByteArray encrypt(QByteArrayView body);
  static QByteArray decrypt(QByteArrayView bytes);

  // Two bytes: bits 15..8 of n, then bits 7..0.
  static QByteArray encodeLength(qint64 n);
  // One byte per UTF-16 code unit, its low 8 bits; no prefix.
  static QByteArray encodeString(const QString& s);
  // The most code units a string field counts in its two length bytes.
  static constexpr qsizetype kMaxStringField = 0xFFFF;
  // A string field: encodeLength of the code-unit count, then encodeString.
  // A longer text than kMaxStringField throws FormatError: its length would
  // wrap and every field after it would be read from the wrong place.
  static QByteArray encodeStringField(const QString& s);
  static QByteArray encode1byte(qint64 v);
  static QByteArray encode1bytebool(bool b);

  // Integer fields from a number or from its decimal text (optional sign,
  // digits, surrounding blanks allowed). A text that is not a decimal integer
  // in 64-bit range throws FormatError (without the text, which may be
  // private), so the request is never sent.
  template <std::integral T>
  static QByteArray uint16(T v) {  // low 16 bits
    return bigEndian(quint64(v), 2);
  }
  static QByteArray uint16(const QString& v) { return uint16(parseDecimal(v)); }
  template <std::integral T>
  static QByteArray set32(T v) {  // low 32 bits
    return bigEndian(quint64(v), 4);
  }
  static QByteArray set32(const QString& v) { return set32(parseDecimal(v)); }
  template <std::integral T>
  static QByteArray set64(T v) {  // two's complement
    return bigEndian(quint64(v), 8);
  }
  static QByteArray set64(const QString& v) { return set64(parseDecimal(v)); }
  // Four bytes: the element count before a list.
  static QByteArray encodeLengthList(qint64 n);

  // The decimal text of v as a 64-bit integer; FormatError otherwise.
  static qint64 parseDecimal(const QString& v);

  // A market request: header (flags 0, length 18 + body) then the body.
  static QByteArray buildPlainPackage(int packageId, QByteArrayView body);
  // An order request: header (flags 0x0001, length 22 + cipher length), the
  // length word holding the same total, then the enciphered body.
  static QByteArray buildEncryptedPackage(int packageId, QByteArrayView body);

  // "OB." / "TB." / "BS." + code + "." + board, and "ID." + index code.
  static QString formatRoutingKeyOrderBook(const ArrayStockCode& item);
  static QString formatRoutingKeyTradeBook(const ArrayStockCode& item);
  static QString formatRoutingKeyBrokerSummary(const ArrayStockCode& item);
  static QString formatRoutingKeyIndex(const QString& code);

  // The low `bytes` bytes of v, most significant first.
  static QByteArray bigEndian(quint64 v, int bytes);
};

}  // namespace tiller
