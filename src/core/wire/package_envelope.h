#pragma once
// Receiving packages: the header fields and the one receive rule that both
// channel readers apply. A package is read as received, deciphered and/or
// unpacked by its flags, and rebuilt as its 18 received header bytes followed
// by the plain body; payload decoders read the rebuilt package from offset 18.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tiller {

enum class PackageChannel { Market, Order };

struct PackageHeader {
  quint32 magic = 0;
  quint32 totalLength = 0;  // as sent, header included
  quint16 packageId = 0;
  quint16 flags = 0;        // 0x0001 enciphered, 0x0002 Snappy; other bits mean nothing
  quint16 status = 0;       // order channel: error code; market channel: status word
  quint32 reserved = 0;

  bool isEncrypted() const { return flags & 0x0001; }
  bool isCompressed() const { return flags & 0x0002; }

  // The header of a package, or nothing when it is shorter than 18 bytes.
  static std::optional<PackageHeader> read(QByteArrayView package);
};

class PackageEnvelope {
 public:
  // The rebuilt package (18 header bytes + plain body), or nothing for a
  // malformed one: bad magic, shorter than its form, a length word below 18
  // or past the decrypted body, a bad Snappy block. error, when given, gets
  // the reason. Throws nothing; a missing message key drops enciphered packages.
  //   flags 0: as received
  //   flags 1: length word L at 18, cipher from 22; keep L - 18 deciphered bytes
  //   flags 2: Snappy block from 22 (market: 4 unread bytes first) or 18 (order)
  //   flags 3: as 1, then the Snappy block from offset 22 of that result
  static std::optional<QByteArray> receive(const QByteArray& frame, PackageChannel channel,
                                           QString* error = nullptr);

  // The forms the server sends, for the test exchange, tests and benchmarks.
  // The length word is 18 + the length of what it covers, so the receiver
  // keeps exactly the body (or the 4 unread bytes and the Snappy block).
  static QByteArray buildPlain(int packageId, QByteArrayView body, quint16 status = 0);
  static QByteArray buildEncrypted(int packageId, QByteArrayView body, quint16 status = 0);
  static QByteArray buildCompressed(int packageId, QByteArrayView snappyBlock, PackageChannel channel,
                                    quint16 status = 0);
  static QByteArray buildEncryptedCompressed(int packageId, QByteArrayView snappyBlock, quint16 status = 0);
};

}  // namespace tiller
