/*
 * Reads the head shared by the account replies and writes request numbers only after a range
 * check.
 */
#include "order/account/account_wire.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"

#include <limits>

namespace tiller::AccountWire {

// Goes through readHeadAccount so that the layout of the head is defined once.
void skipHead(ByteToObject& r) { readHeadAccount(r); }

QString readHeadAccount(ByteToObject& r) {
  r.readString();
  r.readString();
  return r.readString();
}

qint64 readId(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  skipHead(r);
  return r.encrypt8();
}

QByteArray date32(qint64 yyyymmdd) {
  // 20240131 passes; 4294967297 would be cut to 1 in 32 bits, so it throws.
  if (yyyymmdd < 0 || yyyymmdd > qint64(std::numeric_limits<quint32>::max())) throw FormatError("date out of range");
  return EncoderMessage::set32(yyyymmdd);
}

QByteArray quantity64(qint64 value) {
  // Zero is accepted.
  if (value < 0) throw FormatError("negative quantity");
  return EncoderMessage::set64(value);
}

}  // namespace tiller::AccountWire
