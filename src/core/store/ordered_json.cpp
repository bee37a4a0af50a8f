#include "core/store/ordered_json.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace tiller::json {

namespace {

class Parser {
 public:
  explicit Parser(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::optional<QCborValue> run(QString* error) {
    skipWs();
    auto v = value(0);
    if (v) {
      skipWs();
      if (p_ != end_) v = fail("trailing characters");
    }
    if (!v && error) *error = error_;
    return v;
  }

 private:
  std::nullopt_t fail(const char* what) {
    if (error_.isEmpty()) error_ = QString::fromLatin1(what);
    return std::nullopt;
  }

  void skipWs() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool literal(const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  std::optional<QCborValue> value(int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    if (p_ == end_) return fail("unexpected end");
    switch (*p_) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        auto s = string();
        if (!s) return std::nullopt;
        return QCborValue(*s);
      }
      case 't':
        if (literal("true")) return QCborValue(true);
        return fail("bad literal");
      case 'f':
        if (literal("false")) return QCborValue(false);
        return fail("bad literal");
      case 'n':
        if (literal("null")) return QCborValue(nullptr);
        return fail("bad literal");
      default: return number();
    }
  }

  std::optional<QCborValue> object(int depth) {
    ++p_;  // '{'
    QCborMap map;
    skipWs();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return QCborValue(map);
    }
    for (;;) {
      skipWs();
      if (p_ == end_ || *p_ != '"') return fail("expected key");
      auto key = string();
      if (!key) return std::nullopt;
      skipWs();
      if (p_ == end_ || *p_ != ':') return fail("expected ':'");
      ++p_;
      skipWs();
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      map.insert(*key, *v);  // a repeated key keeps its place, takes the new value
      skipWs();
      if (p_ == end_) return fail("unterminated object");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return QCborValue(map);
      }
      return fail("expected ',' or '}'");
    }
  }

  std::optional<QCborValue> array(int depth) {
    ++p_;  // '['
    QCborArray arr;
    skipWs();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return QCborValue(arr);
    }
    for (;;) {
      skipWs();
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      arr.append(*v);
      skipWs();
      if (p_ == end_) return fail("unterminated array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return QCborValue(arr);
      }
      return fail("expected ',' or ']'");
    }
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::optional<char16_t> hex4() {
    if (end_ - p_ < 4) return std::nullopt;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hexDigit(p_[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    p_ += 4;
    return static_cast<char16_t>(v);
  }

  std::optional<QString> string() {
    ++p_;  // opening quote
    const char* runStart = p_;
    // Fast path: no escapes.
    while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    if (p_ != end_ && *p_ == '"') {
      QString s = QString::fromUtf8(runStart, p_ - runStart);
      ++p_;
      return s;
    }
    QByteArray utf8(runStart, p_ - runStart);
    QString out;
    auto flush = [&] {
      if (!utf8.isEmpty()) out += QString::fromUtf8(utf8);
      utf8.clear();
    };
    while (p_ != end_) {
      const char c = *p_;
      if (c == '"') {
        ++p_;
        flush();
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
      if (c != '\\') {
        utf8.append(c);
        ++p_;
        continue;
      }
      ++p_;
      if (p_ == end_) break;
      const char e = *p_++;
      switch (e) {
        case '"': utf8.append('"'); break;
        case '\\': utf8.append('\\'); break;
        case '/': utf8.append('/'); break;
        case 'b': utf8.append('\b'); break;
        case 'f': utf8.append('\f'); break;
        case 'n': utf8.append('\n'); break;
        case 'r': utf8.append('\r'); break;
        case 't': utf8.append('\t'); break;
        case 'u': {
          auto u = hex4();
          if (!u) return fail("bad \\u escape");
          flush();
          out += QChar(*u);  // surrogate pairs arrive as two escapes
          break;
        }
        default: return fail("bad escape");
      }
    }
    return fail("unterminated string");
  }

  std::optional<QCborValue> number() {
    const char* start = p_;
    bool integral = true;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_) return fail("bad number");
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return fail("unexpected character");
    }
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) return fail("bad number");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !(*p_ >= '0' && *p_ <= '9')) return fail("bad number");
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    const QByteArray text(start, p_ - start);
    bool ok = false;
    if (integral) {
      const qint64 i = text.toLongLong(&ok);
      if (ok) return QCborValue(i);
    }
    const double d = text.toDouble(&ok);
    if (!ok && !std::isinf(d)) return fail("bad number");
    return QCborValue(d);
  }

  const char* p_;
  const char* end_;
  QString error_;
};

void writeString(QByteArray& out, const QString& s) {
  out.append('"');
  const QByteArray utf8 = s.toUtf8();
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        if (u < 0x20) {
          static const char* hex = "0123456789abcdef";
          out.append("\\u00");
          out.append(hex[u >> 4]);
          out.append(hex[u & 0xF]);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
}

void writeValue(QByteArray& out, const QCborValue& v) {
  switch (v.type()) {
    case QCborValue::Integer: out.append(QByteArray::number(v.toInteger())); break;
    case QCborValue::Double: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) {
        out.append("null");
        break;
      }
      QByteArray n = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
      if (!n.contains('.') && !n.contains('e')) n.append(".0");
      out.append(n);
      break;
    }
    case QCborValue::True: out.append("true"); break;
    case QCborValue::False: out.append("false"); break;
    case QCborValue::String: writeString(out, v.toString()); break;
    case QCborValue::Array: {
      out.append('[');
      bool first = true;
      for (const QCborValue& item : v.toArray()) {
        if (!first) out.append(',');
        first = false;
        writeValue(out, item);
      }
      out.append(']');
      break;
    }
    case QCborValue::Map: {
      out.append('{');
      bool first = true;
      const QCborMap m = v.toMap();
      for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        if (!first) out.append(',');
        first = false;
        writeString(out, it.key().isString() ? it.key().toString() : it.key().toDiagnosticNotation());
        out.append(':');
        writeValue(out, it.value());
      }
      out.append('}');
      break;
    }
    default: out.append("null");
  }
}

bool isAbsent(const QCborValue& v) { return v.isUndefined() || v.isNull(); }

}  // namespace

std::optional<QCborValue> parse(QByteArrayView text, QString* error) { return Parser(text).run(error); }

std::optional<QCborMap> parseObject(QByteArrayView text) {
  auto v = parse(text);
  if (!v || !v->isMap()) return std::nullopt;
  return v->toMap();
}

QByteArray write(const QCborValue& value) {
  QByteArray out;
  writeValue(out, value);
  return out;
}

bool optText(const QCborMap& m, QLatin1StringView key, std::optional<QString>& out) {
  const QCborValue v = m.value(key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v.isString()) return false;
  out = v.toString();
  return true;
}

bool optInt(const QCborMap& m, QLatin1StringView key, std::optional<qint64>& out) {
  const QCborValue v = m.value(key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v.isInteger()) return false;
  out = v.toInteger();
  return true;
}

bool optInt(const QCborMap& m, QLatin1StringView key, std::optional<int>& out) {
  std::optional<qint64> wide;
  out.reset();
  if (!optInt(m, key, wide)) return false;
  if (!wide) return true;
  if (*wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(*wide);
  return true;
}

bool optBool(const QCborMap& m, QLatin1StringView key, std::optional<bool>& out) {
  const QCborValue v = m.value(key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v.isBool()) return false;
  out = v.toBool();
  return true;
}

bool optTextList(const QCborMap& m, QLatin1StringView key, std::optional<QStringList>& out) {
  const QCborValue v = m.value(key);
  out.reset();
  if (isAbsent(v)) return true;
  if (!v.isArray()) return false;
  QStringList list;
  for (const QCborValue& item : v.toArray()) {
    if (!item.isString()) return false;
    list.append(item.toString());
  }
  out = std::move(list);
  return true;
}

QCborArray textArray(const QStringList& list) {
  QCborArray a;
  for (const QString& s : list) a.append(s);
  return a;
}

}  // namespace tiller::json
