#pragma once
// JSON text <-> QCborValue, keeping the order of object keys. QJsonObject
// sorts its keys; the stored master-data maps and the records we write keep
// the server's order, so they go through here instead.
//
// Numbers without fraction or exponent that fit 64 bits read as integers,
// every other number as a double. A repeated key keeps its first position and
// takes the later value.

#include <QByteArray>
#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiller::json {

inline constexpr int kMaxDepth = 256;

// Strict JSON (RFC 8259) of any value; nothing on any error.
std::optional<QCborValue> parse(QByteArrayView text, QString* error = nullptr);
// parse(), then the value must be an object.
std::optional<QCborMap> parseObject(QByteArrayView text);

// Compact JSON. Doubles without a fraction keep ".0"; NaN and infinities and
// CBOR-only types write as null.
QByteArray write(const QCborValue& value);
inline QByteArray write(const QCborMap& map) { return write(QCborValue(map)); }

// Typed reads of one member. Absent or null leaves out empty and succeeds;
// a member of another type fails.
bool optText(const QCborMap& m, QLatin1StringView key, std::optional<QString>& out);
bool optInt(const QCborMap& m, QLatin1StringView key, std::optional<qint64>& out);
// As above; a number outside the 32-bit range fails too.
bool optInt(const QCborMap& m, QLatin1StringView key, std::optional<int>& out);
bool optBool(const QCborMap& m, QLatin1StringView key, std::optional<bool>& out);
// An array of texts; absent or null gives nothing.
bool optTextList(const QCborMap& m, QLatin1StringView key, std::optional<QStringList>& out);

// A value for a member that may be missing: null when empty.
template <class T>
QCborValue orNull(const std::optional<T>& v) {
  return v ? QCborValue(*v) : QCborValue(nullptr);
}
QCborArray textArray(const QStringList& list);

}  // namespace tiller::json
