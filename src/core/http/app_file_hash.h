#pragma once
// One file of a release: its name relative to the installation folder ("/"
// between folders) and the MD5 of its bytes as 32 lower-case hex digits.

#include <QJsonObject>
#include <QString>

namespace tiller {

struct AppFileHash {
  QString fileName;
  QString fileHash;

  // A missing or null key gives an empty text; the digest is kept in lower case.
  static AppFileHash fromJson(const QJsonObject& o) {
    return {o.value(QStringLiteral("fileName")).toString(), o.value(QStringLiteral("fileHash")).toString().toLower()};
  }
  QJsonObject toJson() const { return {{QStringLiteral("fileName"), fileName}, {QStringLiteral("fileHash"), fileHash}}; }
  bool operator==(const AppFileHash&) const = default;
};

}  // namespace tiller
