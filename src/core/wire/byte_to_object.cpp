/*
 * Out-of-line parts of the package reader: text reads advance the cursor through take, whose
 * failed bounds check ends in outOfRange.
 */
#include "core/wire/byte_to_object.h"

#include "core/wire/codec_errors.h"

#include <string>

namespace tiller {

QString ByteToObject::getAsciiString(qsizetype n) {
  const auto* p = reinterpret_cast<const char*>(take(n));
  return QString::fromLatin1(p, n);
}

void ByteToObject::setCursor(qsizetype at) {
  // The end itself is allowed: in a 10-byte package 10 leaves atEnd true, 11 throws.
  if (at < 0 || at > size_) throw RangeError("Cursor " + std::to_string(at) + " outside a package of " +
                                             std::to_string(size_) + " bytes");
  cursor_ = at;
}

void ByteToObject::outOfRange(qsizetype n) const {
  throw RangeError("Read of " + std::to_string(n) + " bytes at " + std::to_string(cursor_) + " past a package of " +
                   std::to_string(size_) + " bytes");
}

}  // namespace tiller
