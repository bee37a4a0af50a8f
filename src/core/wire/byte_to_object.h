#pragma once
// The one cursor through which every received package is read. Every read is
// bounds-checked: a read past the end throws RangeError, which the channel
// readers catch per package, so a short package is dropped and never read
// beyond its end. The names encrypt1..encrypt8 are plain reads.

#include <QByteArray>
#include <QString>

namespace tiller {

class ByteToObject {
 public:
  explicit ByteToObject(QByteArray package, qsizetype cursor = 0)
      : package_(std::move(package)),
        data_(reinterpret_cast<const unsigned char*>(package_.constData())),
        size_(package_.size()),
        cursor_(cursor) {}

  // 1 byte, unsigned.
  int encrypt1() { return take(1)[0]; }
  // 2 bytes, big-endian unsigned.
  int encrypt2() {
    const unsigned char* p = take(2);
    return p[0] << 8 | p[1];
  }
  // 4 bytes, big-endian unsigned (0 .. 4294967295).
  qint64 encrypt4() { return qint64(be(take(4), 4)); }
  // 8 bytes, big-endian two's complement.
  qint64 encrypt8() { return qint64(be(take(8), 8)); }
  // 4 bytes, big-endian two's complement: an integer despite the name.
  qint32 getDouble() { return qint32(quint32(be(take(4), 4))); }
  // n bytes as n characters, each byte one code point 0..255.
  QString getAsciiString(qsizetype n);
  // A text field: encrypt2 for the length, then that many characters.
  QString readString() { return getAsciiString(encrypt2()); }
  void skip(qsizetype n) { take(n); }

  qsizetype cursor() const { return cursor_; }
  void setCursor(qsizetype at);
  qsizetype remaining() const { return size_ - cursor_; }
  bool atEnd() const { return cursor_ >= size_; }
  const QByteArray& package() const { return package_; }

 private:
  const unsigned char* take(qsizetype n) {
    if (n < 0 || cursor_ < 0 || n > size_ - cursor_) outOfRange(n);
    const unsigned char* p = data_ + cursor_;
    cursor_ += n;
    return p;
  }
  static quint64 be(const unsigned char* p, int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
  }
  [[noreturn]] void outOfRange(qsizetype n) const;

  QByteArray package_;
  const unsigned char* data_;
  qsizetype size_;
  qsizetype cursor_;
};

}  // namespace tiller
