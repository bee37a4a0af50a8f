#pragma once
// Reading and writing the JSON of the stored records, on nlohmann/json's
// ordered_json. QJsonObject sorts its keys; the stored master-data maps and the
// records we write keep their order, so they go through here instead.
//
// Integers are 64-bit; a number with a fraction or an exponent reads as a
// double. A repeated key keeps its first place and takes the later value.
//
// Text is UTF-8 both ways, and reading is strict: invalid UTF-8, an escaped
// surrogate without its pair ("\ud800") and a number beyond a double are
// refused like any malformed text. The writer produces none of them (a lone
// surrogate of a QString is written as U+FFFD), so what reads back is what was
// written.

#include "core/store/json_fwd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tiller::json {

// Arrays and objects nested deeper are refused.
inline constexpr int kMaxDepth = 256;

// Strict JSON (RFC 8259) of any value; nothing on any error, with the reason in error.
std::optional<Json> parse(QByteArrayView text, QString* error = nullptr);
// parse(), then the value must be an object.
std::optional<Json> parseObject(QByteArrayView text, QString* error = nullptr);

// Compact JSON. Doubles without a fraction keep ".0"; NaN and infinities write as null.
QByteArray write(const Json& value);

// UTF-8 of a text; a surrogate without its pair becomes U+FFFD.
std::string utf8(const QString& s);
Json text(const QString& s);
// The text of a string value.
QString textOf(const Json& string);
Json textArray(const QStringList& list);

// The member of an object, or nullptr.
const Json* member(const Json& object, std::string_view key);

// Typed reads of one member. Absent or null leaves out empty and succeeds;
// a member of another type fails.
bool optText(const Json& m, std::string_view key, std::optional<QString>& out);
bool optInt(const Json& m, std::string_view key, std::optional<qint64>& out);
// As above; a number outside the 32-bit range fails too.
bool optInt(const Json& m, std::string_view key, std::optional<int>& out);
bool optBool(const Json& m, std::string_view key, std::optional<bool>& out);
// An array of texts.
bool optTextList(const Json& m, std::string_view key, std::optional<QStringList>& out);

// A value for a member that may be missing: null when empty.
template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}
inline Json orNull(const std::optional<QString>& v) { return v ? text(*v) : Json(nullptr); }

}  // namespace tiller::json
