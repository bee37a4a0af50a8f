/*
 * Builds outgoing packages: a header whose length field counts the whole package, then the body.
 * Field encoders turn single values into bytes that callers join into that body. An encrypted body
 * goes through the shared MessageCipher first, because the total can only be computed from the
 * cipher text's size.
 */
#include "core/wire/encoder_message.h"

#include "core/wire/codec_errors.h"
#include "core/wire/message_cipher.h"

#include <limits>

namespace tiller {

namespace {

// Fills from the last byte back, so 0x0102 in 2 bytes gives 01 02; bits above the width are
// dropped.
void putBigEndian(char* at, quint64 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) at[i] = char(v & 0xFF);
}

QString routingKey(const char* prefix, const ArrayStockCode& item) {
  return QLatin1String(prefix) + item.code + QLatin1Char('.') + item.board;
}

}  // namespace

// Layout: magic at 0, total length at 4, package id at 8, flags at 10. The last write ends at byte
// 12, so kHeaderSize cannot be smaller.
QByteArray EncoderMessage::createPackageHeader(qint64 totalLength, int packageId, bool isEncrip) {
  QByteArray h(kHeaderSize, '\0');
  putBigEndian(h.data(), kMagic, 4);
  putBigEndian(h.data() + 4, quint64(totalLength), 4);
  putBigEndian(h.data() + 8, quint64(packageId), 2);
  putBigEndian(h.data() + 10, isEncrip ? kFlagEncrypted : 0, 2);
  return h;
}

QByteArray EncoderMessage::encrypt(QByteArrayView body) { return MessageCipher::shared().encrypt(body); }
QByteArray EncoderMessage::decrypt(QByteArrayView bytes) { return MessageCipher::shared().decrypt(bytes); }

// Keeps the low 16 bits, so 65536 would become 0: check the range first, as encodeStringField
// does.
QByteArray EncoderMessage::encodeLength(qint64 n) { return bigEndian(quint64(n), 2); }

// One byte per UTF-16 unit, so the byte count equals s.size(), which encodeStringField writes as
// the length. Units above 255 keep their low byte: U+0141 becomes 0x41.
QByteArray EncoderMessage::encodeString(const QString& s) {
  QByteArray out(s.size(), Qt::Uninitialized);
  const QChar* c = s.constData();
  for (qsizetype i = 0; i < s.size(); ++i) out[i] = char(c[i].unicode() & 0xFF);
  return out;
}

QByteArray EncoderMessage::encodeStringField(const QString& s) {
  // The message says how long, never what: the text may be a password.
  if (s.size() > kMaxStringField)
    throw FormatError(QStringLiteral("A text of %1 characters is longer than the %2 that a package field can carry")
                          .arg(s.size())
                          .arg(kMaxStringField)
                          .toStdString());
  return encodeLength(s.size()) + encodeString(s);
}

QByteArray EncoderMessage::encode1byte(qint64 v) { return QByteArray(1, char(v & 0xFF)); }
QByteArray EncoderMessage::encode1bytebool(bool b) { return QByteArray(1, b ? '\1' : '\0'); }

qint64 EncoderMessage::parseDecimal(const QString& v) {
  const QString t = v.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
  if (i >= t.size()) throw FormatError("Not a decimal integer");
  // Accumulate as a negative number so that the minimum of qint64 fits.
  qint64 acc = 0;
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') throw FormatError("Not a decimal integer");
    const int d = c - u'0';
    // Tests before multiplying, since signed overflow is undefined. At acc = -922337203685477580 a
    // digit 8 just reaches the minimum, while 9 throws.
    if (acc < (kMin + d) / 10) throw FormatError("Integer out of 64-bit range");
    acc = acc * 10 - d;
  }
  if (negative) return acc;
  // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a minus
  // sign.
  if (acc == kMin) throw FormatError("Integer out of 64-bit range");
  return -acc;
}

QByteArray EncoderMessage::bigEndian(quint64 v, int bytes) {
  QByteArray out(bytes, Qt::Uninitialized);
  putBigEndian(out.data(), v, bytes);
  return out;
}

QByteArray EncoderMessage::encodeLengthList(qint64 n) { return bigEndian(quint64(n), 4); }

QByteArray EncoderMessage::buildPlainPackage(int packageId, QByteArrayView body) {
  QByteArray out = createPackageHeader(kHeaderSize + body.size(), packageId);
  out.append(body);
  return out;
}

QByteArray EncoderMessage::buildEncryptedPackage(int packageId, QByteArrayView body) {
  const QByteArray cipher = encrypt(body);
  const qint64 total = kHeaderSize + kLengthWordSize + cipher.size();
  QByteArray out = createPackageHeader(total, packageId, true);
  out.reserve(total);
  // The length word repeats the header's total, so it counts the header and itself as well as the
  // cipher text.
  out.append(bigEndian(quint64(total), kLengthWordSize));
  out.append(cipher);
  return out;
}

QString EncoderMessage::formatRoutingKeyOrderBook(const ArrayStockCode& item) { return routingKey("OB.", item); }
QString EncoderMessage::formatRoutingKeyTradeBook(const ArrayStockCode& item) { return routingKey("TB.", item); }
QString EncoderMessage::formatRoutingKeyBrokerSummary(const ArrayStockCode& item) { return routingKey("BS.", item); }
// Index keys carry no board, unlike those from routingKey, which end in code, dot, board.
QString EncoderMessage::formatRoutingKeyIndex(const QString& code) { return QStringLiteral("ID.") + code; }

}  // namespace tiller
