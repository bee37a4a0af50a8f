#pragma once
// Writes STOMP frames for sending and parses the received byte stream into
// frames and heart-beats, across message boundaries.
//
// Reading scans the received bytes in place: it looks for the line ends,
// colons and the NUL with memchr, or jumps over a body by its content-length.
// A frame that lies whole in one message borrows that message: its header
// names and values and its binary body point into the message's own buffer,
// so a frame costs no allocation unless someone keeps or changes it. Only a
// frame that spans messages is gathered into a buffer of the parser's own.

#include "core/stomp/stomp_frame.h"

#include <QVarLengthArray>

#include <exception>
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
  using Span = StompHeaders::Span;
  using Item = StompHeaders::Item;

  // Runs the steps over buf from pos to its end; frame offsets are relative
  // to frameStart_, the position of the current frame's first byte in buf.
  void scan(const QByteArray& buf, qsizetype pos, std::exception_ptr& failure);
  bool setUpBody(const char* frame);
  void finishFrame(const QByteArray& buf, qsizetype bodyEnd, std::exception_ptr& failure);
  void ping(std::exception_ptr& failure);

  FrameCallback onFrame_;
  PingCallback onPing_;
  Step step_ = Step::FrameStart;
  QByteArray pending_;        // the unfinished frame, from its first byte
  qsizetype frameStart_ = 0;  // in the buffer being scanned
  qsizetype resumeAt_ = 0;    // where scanning of pending_ goes on
  qsizetype tokenStart_ = 0;  // of the command, name or value being read
  Span command_;
  Span name_;
  QVarLengthArray<Item, 8> items_;
  qsizetype bodyStart_ = 0;
  qint64 bodyLength_ = 0;
};

}  // namespace tiller
