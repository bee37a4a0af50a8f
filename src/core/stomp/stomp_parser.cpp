#include "core/stomp/stomp_parser.h"

#include <QDebug>

#include <cstring>
#include <exception>

namespace tiller {

namespace {
const QString kContentLength = QStringLiteral("content-length");
const QString kContentType = QStringLiteral("content-type");
const QString kOctetStream = QStringLiteral("application/octet-stream");
}  // namespace

StompParser::StompParser(FrameCallback onFrame, PingCallback onPing)
    : onFrame_(std::move(onFrame)), onPing_(std::move(onPing)) {}

QString StompParser::escape(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case ':': out += QLatin1String("\\c"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

QString StompParser::unescape(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('\\') && i + 1 < s.size()) {
      const QChar n = s[i + 1];
      if (n == QLatin1Char('\\')) {
        out += QLatin1Char('\\');
        ++i;
        continue;
      }
      if (n == QLatin1Char('n')) {
        out += QLatin1Char('\n');
        ++i;
        continue;
      }
      if (n == QLatin1Char('r')) {
        out += QLatin1Char('\r');
        ++i;
        continue;
      }
      if (n == QLatin1Char('c')) {
        out += QLatin1Char(':');
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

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
  StompHeaders headers = frame.headers;
  if (bodyLength > 0) headers.set(kContentLength, QString::number(bodyLength));

  // Header text is UTF-8 in both message kinds, so the peer reads the same
  // names and values whichever kind carries the frame.
  QByteArray head = frame.command.toUtf8();
  for (const auto& [name, value] : headers) {
    head += '\n';
    head += (escapeHeaders ? escape(name) : name).toUtf8();
    head += ':';
    head += (escapeHeaders ? escape(value) : value).toUtf8();
  }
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

void StompParser::reset() {
  step_ = Step::FrameStart;
  token_.clear();
  command_.clear();
  headers_.clear();
  headerName_.clear();
  remaining_ = 0;
  body_.clear();
}

void StompParser::setUpBody() {
  body_.clear();
  if (auto len = headers_.get(kContentLength)) {
    bool ok = false;
    const qint64 n = len->trimmed().toLongLong(&ok);
    if (ok && n >= 0) {
      remaining_ = n;
      step_ = Step::FixedBody;
      return;
    }
    qWarning().noquote() << "[STOMP] Unable to parse content-length although it was present. Using fallback";
  }
  step_ = Step::TerminatedBody;
}

void StompParser::finishFrame(std::exception_ptr& failure) {
  StompFrame frame;
  frame.command = command_;
  const auto type = headers_.get(kContentType);
  if (!type || *type == kOctetStream)
    frame.binaryBody = body_;
  else
    frame.body = QString::fromUtf8(body_);
  if (escapeHeaders) {
    for (const auto& [name, value] : headers_) frame.headers.set(unescape(name), unescape(value));
  } else {
    frame.headers = headers_;
  }
  reset();
  if (!onFrame_) return;
  try {
    onFrame_(frame);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

void StompParser::parseData(const QByteArray& data) {
  std::exception_ptr failure;
  const char* p = data.constData();
  const qsizetype n = data.size();
  qsizetype i = 0;
  while (i < n) {
    switch (step_) {
      case Step::FrameStart: {
        const char b = p[i];
        if (b == '\0' || b == '\r') {
          ++i;
        } else if (b == '\n') {
          ++i;
          if (onPing_) {
            try {
              onPing_();
            } catch (...) {
              if (!failure) failure = std::current_exception();
            }
          }
        } else {
          step_ = Step::Command;
        }
        break;
      }
      case Step::Command: {
        const char b = p[i++];
        if (b == '\r') break;
        if (b == '\n') {
          command_ = QString::fromUtf8(token_);
          token_.clear();
          step_ = Step::Headers;
        } else {
          token_ += b;
        }
        break;
      }
      case Step::Headers: {
        const char b = p[i];
        if (b == '\r') {
          ++i;
        } else if (b == '\n') {
          ++i;
          setUpBody();
        } else {
          step_ = Step::HeaderName;
        }
        break;
      }
      case Step::HeaderName: {
        const char b = p[i++];
        if (b == ':') {
          headerName_ = QString::fromUtf8(token_);
          token_.clear();
          step_ = Step::HeaderValue;
        } else {
          token_ += b;
        }
        break;
      }
      case Step::HeaderValue: {
        const char b = p[i++];
        if (b == '\r') break;
        if (b == '\n') {
          headers_.set(headerName_, QString::fromUtf8(token_));
          token_.clear();
          headerName_.clear();
          step_ = Step::Headers;
        } else {
          token_ += b;
        }
        break;
      }
      case Step::FixedBody: {
        if (remaining_ > 0) {
          const qsizetype take = static_cast<qsizetype>(std::min<qint64>(remaining_, n - i));
          body_.append(p + i, take);
          i += take;
          remaining_ -= take;
        } else {
          ++i;  // the byte after the body ends the frame, whatever it is
          finishFrame(failure);
        }
        break;
      }
      case Step::TerminatedBody: {
        const void* nul = std::memchr(p + i, 0, static_cast<size_t>(n - i));
        if (!nul) {
          body_.append(p + i, n - i);
          i = n;
        } else {
          const qsizetype end = static_cast<const char*>(nul) - p;
          body_.append(p + i, end - i);
          i = end + 1;
          finishFrame(failure);
        }
        break;
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tiller
