#include "core/store/ordered_json.h"

#include <cstdint>
#include <limits>

namespace tiller::json {

namespace {

struct TooDeep {};

bool isAbsent(const Json* v) { return !v || v->is_null(); }

}  // namespace

std::optional<Json> parse(QByteArrayView text, QString* error) {
  // The library has no depth option: its callback sees every array and object
  // as it opens, at the depth it opens at.
  const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.data(), text.data() + text.size(), depthGuard);
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
    if (error) *error = QString::fromUtf8(e.what());
  } catch (const TooDeep&) {
    if (error) *error = QStringLiteral("nesting deeper than %1").arg(kMaxDepth);
  }
  return std::nullopt;
}

std::optional<Json> parseObject(QByteArrayView text, QString* error) {
  auto v = parse(text, error);
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    if (error) *error = QStringLiteral("not an object");
    return std::nullopt;
  }
  return v;
}

QByteArray write(const Json& value) {
  // Text from QString is valid UTF-8; replace guards anything else rather than throw.
  return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string utf8(const QString& s) {
  if (s.isValidUtf16()) return s.toStdString();
  // Qt writes '?' for a surrogate without its pair; U+FFFD says that a character was lost.
  QString fixed = s;
  for (qsizetype i = 0; i < fixed.size(); ++i) {
    if (fixed.at(i).isHighSurrogate() && i + 1 < fixed.size() && fixed.at(i + 1).isLowSurrogate())
      ++i;
    else if (fixed.at(i).isSurrogate())
      fixed[i] = QChar::ReplacementCharacter;
  }
  return fixed.toStdString();
}

Json text(const QString& s) { return utf8(s); }

QString textOf(const Json& string) { return QString::fromStdString(string.get_ref<const std::string&>()); }

Json textArray(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(text(s));
  return a;
}

const Json* member(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool optText(const Json& m, std::string_view key, std::optional<QString>& out) {
  const Json* v = member(m, key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v->is_string()) return false;
  out = textOf(*v);
  return true;
}

bool optInt(const Json& m, std::string_view key, std::optional<qint64>& out) {
  const Json* v = member(m, key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v->is_number_integer()) return false;
  // Non-negative integers read as unsigned; above the signed range they are no 64-bit integer.
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
    return false;
  out = v->get<qint64>();
  return true;
}

bool optInt(const Json& m, std::string_view key, std::optional<int>& out) {
  std::optional<qint64> wide;
  out.reset();
  if (!optInt(m, key, wide)) return false;
  if (!wide) return true;
  if (*wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(*wide);
  return true;
}

bool optBool(const Json& m, std::string_view key, std::optional<bool>& out) {
  const Json* v = member(m, key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v->is_boolean()) return false;
  out = v->get<bool>();
  return true;
}

bool optTextList(const Json& m, std::string_view key, std::optional<QStringList>& out) {
  const Json* v = member(m, key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v->is_array()) return false;
  QStringList list;
  for (const Json& item : *v) {
    if (!item.is_string()) return false;
    list.append(textOf(item));
  }
  out = std::move(list);
  return true;
}

}  // namespace tiller::json
