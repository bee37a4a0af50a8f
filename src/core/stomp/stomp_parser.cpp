#include "core/stomp/stomp_parser.h"

#include <QDebug>

#include <algorithm>

#include <cstring>

namespace tiller {

namespace {

constexpr QByteArrayView kContentLength("content-length");
constexpr QByteArrayView kContentType("content-type");
constexpr QByteArrayView kOctetStream("application/octet-stream");

const char* find(const char* from, qsizetype n, char c) {
  return static_cast<const char*>(std::memchr(from, c, size_t(n)));
}

bool holds(QByteArrayView bytes, char c) { return !bytes.isEmpty() && find(bytes.data(), bytes.size(), c); }

QByteArray withoutCr(QByteArrayView bytes) {
  QByteArray out = bytes.toByteArray();
  out.removeIf([](char c) { return c == '\r'; });
  return out;
}

void appendEscaped(QByteArray& out, QByteArrayView bytes) {
  for (char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case ':': out += "\\c"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

// One pass from left to right; a backslash before any other byte stays.
QByteArray unescaped(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\\' && i + 1 < bytes.size()) {
      const char n = bytes[i + 1];
      const char plain = n == '\\' ? '\\' : n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'c' ? ':' : 0;
      if (plain) {
        out += plain;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The commands a peer sends, as shared texts: a received frame's command
// costs no allocation.
QString commandText(QByteArrayView raw) {
  static const QString known[] = {
      QStringLiteral("MESSAGE"),   QStringLiteral("RECEIPT"),   QStringLiteral("CONNECTED"),
      QStringLiteral("ERROR"),     QStringLiteral("SEND"),      QStringLiteral("SUBSCRIBE"),
      QStringLiteral("UNSUBSCRIBE"), QStringLiteral("CONNECT"), QStringLiteral("STOMP"),
      QStringLiteral("DISCONNECT"), QStringLiteral("ACK"),      QStringLiteral("NACK"),
      QStringLiteral("BEGIN"),     QStringLiteral("COMMIT"),    QStringLiteral("ABORT"),
  };
  QByteArray cleaned;
  if (holds(raw, '\r')) raw = cleaned = withoutCr(raw);
  for (const QString& k : known) {
    if (k.size() != raw.size()) continue;
    bool same = true;
    for (qsizetype i = 0; i < raw.size() && same; ++i) same = k[i].unicode() == uchar(raw[i]);
    if (same) return k;
  }
  return QString::fromUtf8(raw);
}

// Bytes [from, from + n) of buf as an array that shares buf's storage. The
// byte after them must be a NUL (the frame's end), as every QByteArray
// promises; otherwise, and for data buf does not own, they are copied.
QByteArray borrow(const QByteArray& buf, qsizetype from, qsizetype n) {
  if (n == 0) return QByteArray();
  QByteArray part = buf;
  QByteArray::DataPointer& d = part.data_ptr();
  if (!d.d_ptr() || from + n >= buf.size() || buf.constData()[from + n] != '\0')
    return QByteArray(buf.constData() + from, n);
  d.setBegin(d.data() + from);
  d.size = n;
  return part;
}

}  // namespace

// ------------------------------------------------------------ headers

void StompHeaders::own() {
  if (owned_) return;
  QByteArray mine;
  for (Item& e : items_) {
    const QByteArrayView n = view(e.name), v = view(e.value);
    Item copy;
    copy.name = {mine.size(), n.size()};
    mine.append(n);
    copy.value = {mine.size(), v.size()};
    mine.append(v);
    e = copy;
  }
  bytes_ = std::move(mine);
  owned_ = true;
}

void StompHeaders::setBytes(QByteArrayView name, QByteArrayView value) {
  own();
  // The views may point into bytes_, which the appends below can move.
  const QByteArray added = name.toByteArray() + value.toByteArray();
  const qsizetype at = bytes_.size();
  bytes_.append(added);
  const Span nameSpan{at, name.size()};
  const Span valueSpan{at + name.size(), value.size()};
  for (Item& e : items_)
    if (view(e.name) == view(nameSpan)) {
      e.value = valueSpan;
      return;
    }
  items_.append(Item{nameSpan, valueSpan});
}

// ------------------------------------------------------------ writing

StompParser::StompParser(FrameCallback onFrame, PingCallback onPing)
    : onFrame_(std::move(onFrame)), onPing_(std::move(onPing)) {}

QString StompParser::escape(const QString& s) {
  QByteArray out;
  appendEscaped(out, s.toUtf8());
  return QString::fromUtf8(out);
}

QString StompParser::unescape(const QString& s) { return QString::fromUtf8(unescaped(s.toUtf8())); }

QByteArray StompParser::serializeToBytes(const StompFrame& frame) const {
  Wire w = serializeFrame(frame);
  if (auto* text = std::get_if<QString>(&w)) return text->toUtf8();
  return std::get<QByteArray>(w);
}

StompParser::Wire StompParser::serializeFrame(const StompFrame& frame) const {
  qsizetype bodyLength = 0;
  QByteArray textBody;
  if (frame.binaryBody) {
    bodyLength = frame.binaryBody->size();
  } else if (frame.body) {
    textBody = frame.body->toUtf8();
    bodyLength = textBody.size();
  }
  // Header text is UTF-8 in both message kinds, so the peer reads the same
  // names and values whichever kind carries the frame.
  QByteArray head = frame.command.toUtf8();
  auto put = [&](QByteArrayView name, QByteArrayView value) {
    head += '\n';
    if (escapeHeaders) {
      appendEscaped(head, name);
      head += ':';
      appendEscaped(head, value);
    } else {
      head += name;
      head += ':';
      head += value;
    }
  };
  // A body's length replaces a content-length in place; a new one goes last.
  const QByteArray length = bodyLength > 0 ? QByteArray::number(bodyLength) : QByteArray();
  bool lengthWritten = false;
  const StompHeaders& h = frame.headers;
  for (qsizetype i = 0; i < qsizetype(h.size()); ++i) {
    const bool isLength = bodyLength > 0 && h.nameAt(i) == kContentLength;
    put(h.nameAt(i), isLength ? QByteArrayView(length) : h.valueAt(i));
    lengthWritten |= isLength;
  }
  if (bodyLength > 0 && !lengthWritten) put(kContentLength, length);
  head += "\n\n";

  if (!frame.binaryBody) {
    head += textBody;
    head += '\0';
    return QString::fromUtf8(head);
  }
  head += *frame.binaryBody;
  head += '\0';
  return head;
}

// ------------------------------------------------------------ reading

void StompParser::reset() {
  step_ = Step::FrameStart;
  pending_.clear();
  frameStart_ = 0;
  resumeAt_ = 0;
  tokenStart_ = 0;
  items_.clear();
}

void StompParser::parseData(const QByteArray& data) {
  std::exception_ptr failure;
  if (step_ == Step::FrameStart) {
    // Frames read from the message itself; data that the array does not own
    // may be gone when a kept frame is read, so that is copied first.
    QByteArray copy;
    if (!const_cast<QByteArray&>(data).data_ptr().d_ptr() && !data.isEmpty()) copy = QByteArray(data.constData(), data.size());
    frameStart_ = 0;
    scan(copy.isNull() ? data : copy, 0, failure);
  } else {
    pending_.append(data);
    const QByteArray buf = pending_;  // frames share it, and a callback may reset the parser
    frameStart_ = 0;
    scan(buf, resumeAt_, failure);
  }
  if (failure) std::rethrow_exception(failure);
}

void StompParser::ping(std::exception_ptr& failure) {
  if (!onPing_) return;
  try {
    onPing_();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

void StompParser::scan(const QByteArray& buf, qsizetype pos, std::exception_ptr& failure) {
  const char* const p = buf.constData();
  const qsizetype n = buf.size();
  // Offsets inside the frame: they stay right when the frame moves to pending_.
  auto rel = [&](const char* at) { return qsizetype(at - p) - frameStart_; };
  // The next c from pos; without one the step waits at the end for more bytes.
  auto upTo = [&](char c) {
    const char* at = find(p + pos, n - pos, c);
    if (!at) pos = n;
    return at;
  };
  while (pos < n) {
    switch (step_) {
      case Step::FrameStart: {
        const char b = p[pos];
        if (b == '\0' || b == '\r') {
          ++pos;
        } else if (b == '\n') {
          ++pos;
          ping(failure);
        } else {
          frameStart_ = pos;
          tokenStart_ = 0;
          step_ = Step::Command;
        }
        break;
      }
      case Step::Command: {
        const char* lf = upTo('\n');
        if (!lf) break;
        command_ = {tokenStart_, rel(lf) - tokenStart_};
        pos = lf - p + 1;
        step_ = Step::Headers;
        break;
      }
      case Step::Headers: {
        const char b = p[pos];
        if (b == '\r') {
          ++pos;
        } else if (b == '\n') {
          ++pos;
          bodyStart_ = pos - frameStart_;
          setUpBody(p + frameStart_);
        } else {
          tokenStart_ = pos - frameStart_;
          step_ = Step::HeaderName;
        }
        break;
      }
      case Step::HeaderName: {
        // CR and LF belong to the name: a line without a colon runs on.
        const char* colon = upTo(':');
        if (!colon) break;
        name_ = {tokenStart_, rel(colon) - tokenStart_};
        pos = colon - p + 1;
        tokenStart_ = pos - frameStart_;
        step_ = Step::HeaderValue;
        break;
      }
      case Step::HeaderValue: {
        const char* lf = upTo('\n');
        if (!lf) break;
        items_.append(Item{name_, {tokenStart_, rel(lf) - tokenStart_}});
        pos = lf - p + 1;
        step_ = Step::Headers;
        break;
      }
      case Step::FixedBody: {
        // The announced bytes, then one byte that ends the frame unexamined.
        const qsizetype bodyAt = frameStart_ + bodyStart_;
        if (bodyLength_ >= n - bodyAt) {
          pos = n;
          break;
        }
        const qsizetype end = bodyAt + qsizetype(bodyLength_);
        pos = end + 1;
        finishFrame(buf, end, failure);
        break;
      }
      case Step::TerminatedBody: {
        const char* nul = upTo('\0');
        if (!nul) break;
        pos = nul - p + 1;
        finishFrame(buf, nul - p, failure);
        break;
      }
    }
  }
  if (step_ == Step::FrameStart) {
    pending_.clear();
    return;
  }
  // An unfinished frame waits for the next message with what it has so far.
  pending_ = frameStart_ == 0 ? buf : buf.mid(frameStart_);
  resumeAt_ = n - frameStart_;
  frameStart_ = 0;
}

bool StompParser::setUpBody(const char* frame) {
  // A repeated name counts with its last value.
  for (qsizetype i = items_.size() - 1; i >= 0; --i) {
    const Item& it = items_[i];
    if (QByteArrayView(frame + it.name.offset, it.name.length) != kContentLength) continue;
    QByteArrayView value(frame + it.value.offset, it.value.length);
    QByteArray cleaned;
    if (holds(value, '\r')) value = cleaned = withoutCr(value);
    bool ok = false;
    const qint64 length = value.trimmed().toLongLong(&ok);
    if (ok && length >= 0) {
      bodyLength_ = length;
      step_ = Step::FixedBody;
      return true;
    }
    qWarning().noquote() << "[STOMP] Unable to parse content-length although it was present. Using fallback";
    break;
  }
  step_ = Step::TerminatedBody;
  return false;
}

void StompParser::finishFrame(const QByteArray& buf, qsizetype bodyEnd, std::exception_ptr& failure) {
  const char* frame = buf.constData() + frameStart_;
  StompFrame f;
  f.command = commandText(QByteArrayView(frame + command_.offset, command_.length));

  // Values lose their CRs and, with escaping on, names and values are
  // unescaped; headers that need neither are borrowed as they lie. The
  // headers lie together: one search over all of them settles it (a CR in a
  // name, kept either way, only takes the longer path).
  bool asTheyLie = true;
  if (!items_.isEmpty()) {
    const qsizetype from = items_.front().name.offset;
    const qsizetype to = items_.back().value.offset + items_.back().value.length;
    const QByteArrayView block(frame + from, std::max<qsizetype>(0, to - from));
    asTheyLie = !holds(block, '\r') && !(escapeHeaders && holds(block, '\\'));
  }
  StompHeaders& h = f.headers;
  if (asTheyLie) {
    h.bytes_ = buf;
    h.owned_ = false;
    for (Item it : items_) {
      it.name.offset += frameStart_;
      it.value.offset += frameStart_;
      // A repeated name keeps its first place and its last value.
      bool repeated = false;
      for (Item& e : h.items_)
        if (h.view(e.name) == h.view(it.name)) {
          e.value = it.value;
          repeated = true;
          break;
        }
      if (!repeated) h.items_.append(it);
    }
  } else {
    for (const Item& it : items_) {
      const QByteArrayView name(frame + it.name.offset, it.name.length);
      const QByteArray value = withoutCr(QByteArrayView(frame + it.value.offset, it.value.length));
      if (escapeHeaders)
        h.setBytes(unescaped(name), unescaped(value));
      else
        h.setBytes(name, value);
    }
  }

  const qsizetype bodyAt = frameStart_ + bodyStart_;
  const auto type = h.rawValue(kContentType);
  if (!type || *type == kOctetStream)
    f.binaryBody = borrow(buf, bodyAt, bodyEnd - bodyAt);
  else
    f.body = QString::fromUtf8(buf.constData() + bodyAt, bodyEnd - bodyAt);

  // Back at the frame start before the callback, whatever it does.
  step_ = Step::FrameStart;
  items_.clear();
  if (!onFrame_) return;
  try {
    onFrame_(f);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace tiller
