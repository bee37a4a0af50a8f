#pragma once
// Writes STOMP frames for sending and parses the received byte stream into
// frames and heart-beats, byte by byte, across message boundaries.

#include "core/stomp/stomp_frame.h"

#include <functional>
#include <variant>

namespace tiller {

class StompParser {
 public:
  using FrameCallback = std::function<void(const StompFrame&)>;
  using PingCallback = std::function<void()>;
  // A frame without binary body travels as a text message, one with a binary
  // body as a binary message.
  using Wire = std::variant<QString, QByteArray>;

  explicit StompParser(FrameCallback onFrame, PingCallback onPing = {});

  // On once the peer has agreed on a version above 1.0: header names and
  // values are escaped when written and unescaped when read.
  bool escapeHeaders = false;

  Wire serializeFrame(const StompFrame& frame) const;
  // The frame's wire bytes whichever message kind carries them.
  QByteArray serializeToBytes(const StompFrame& frame) const;

  // Feeds one received message. Completed frames and heart-beats go to the
  // callbacks in order. When a callback throws, the parser still consumes
  // the rest of the message (the next frame starts clean) and rethrows the
  // first failure afterwards.
  void parseData(const QByteArray& data);
  void parseData(const QString& text) { parseData(text.toUtf8()); }

  // Drops a partly received frame.
  void reset();

  static QString escape(const QString& s);
  static QString unescape(const QString& s);

 private:
  enum class Step { FrameStart, Command, Headers, HeaderName, HeaderValue, FixedBody, TerminatedBody };
  void setUpBody();
  void finishFrame(std::exception_ptr& failure);

  FrameCallback onFrame_;
  PingCallback onPing_;
  Step step_ = Step::FrameStart;
  QByteArray token_;
  QString command_;
  StompHeaders headers_;
  QString headerName_;
  qint64 remaining_ = 0;
  QByteArray body_;
};

}  // namespace tiller
