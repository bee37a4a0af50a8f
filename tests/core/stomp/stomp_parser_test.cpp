/*
 * Feeds bytes to a STOMP parser and checks the frames and heart-beats it reports, then checks the
 * bytes it writes. Input may be cut anywhere, so the parser has to carry unfinished frames from
 * one parseData call to the next, and many tests compare split input with whole input. Other tests
 * pin down header escaping, body length rules, who owns the bytes of a kept frame, and how parsing
 * goes on after a callback that throws or resets the parser.
 */
#include "core/stomp/stomp_parser.h"

#include <QStringList>

#include <cstring>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tiller {
namespace {

// A literal with its embedded NULs, without the terminating one.
template <size_t N>
QByteArray lit(const char (&s)[N]) {
  // N counts the terminator the compiler adds, hence N - 1. The size is passed explicitly because
  // a constructor that looks for the first NUL would cut the literal short: lit("a\0b") has 3
  // bytes.
  return QByteArray(s, static_cast<qsizetype>(N - 1));
}

// The callbacks capture this object, so it must stay where it was built: a copy's parser would
// still write to the original. The vector and the counter are declared before the parser and exist
// when it is built.
struct Collector {
  std::vector<StompFrame> frames;
  int pings = 0;
  StompParser parser{[this](const StompFrame& f) { frames.push_back(f); }, [this] { ++pings; }};
};

TEST(StompParser, HeartBeatsAndFillerBytes) {
  Collector c;
  c.parser.parseData(QByteArray("\n"));
  EXPECT_EQ(c.pings, 1);
  EXPECT_TRUE(c.frames.empty());
  // NUL and CR between frames are skipped; each LF there is a beat.
  c.parser.parseData(lit("\0\r\0\nMESSAGE\n\n\0\r\n"));
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].command, "MESSAGE");
  EXPECT_EQ(c.pings, 3);
}

TEST(StompParser, SplitAndMergedFrames) {
  struct Case {
    const char* name;
    std::vector<QByteArray> messages;
    QStringList commands;
  };
  // The explicit sizes include the closing NUL: 10 bytes for the command line, 12 for the header
  // line, 1 for the empty line and 1 for the NUL make 24.
  const QByteArray a("CONNECTED\nversion:1.2\n\n\0", 24);
  const QByteArray b("MESSAGE\nsubscription:sub-0\ncontent-type:text/plain\n\nhello\0", 58);
  const std::vector<Case> cases = {
      {"two frames in one message", {a + b}, {"CONNECTED", "MESSAGE"}},
      {"one frame in three messages", {b.left(5), b.mid(5, 30), b.mid(35)}, {"MESSAGE"}},
      {"byte by byte", {}, {"CONNECTED"}},
      {"frame and half, then the rest", {a + b.left(10), b.mid(10)}, {"CONNECTED", "MESSAGE"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Collector c;
    // An empty message list marks the byte-by-byte case, which feeds frame a one character at a
    // time.
    if (tc.messages.empty()) {
      for (char ch : a) c.parser.parseData(QByteArray(1, ch));
    }
    for (const auto& m : tc.messages) {
      c.parser.parseData(m);
      // Compares addresses to find the last piece. Before it, at least one frame must still be
      // missing, which shows that no frame is reported before its end has arrived.
      if (&m != &tc.messages.back()) {
        EXPECT_LT(c.frames.size(), size_t(tc.commands.size()));
      }
    }
    ASSERT_EQ(c.frames.size(), size_t(tc.commands.size()));
    for (int i = 0; i < tc.commands.size(); ++i) EXPECT_EQ(c.frames[size_t(i)].command, tc.commands[i]);
  }
}

TEST(StompParser, BodiesByLengthAndType) {
  struct Case {
    const char* name;
    QByteArray wire;
    std::optional<QByteArray> binary;
    std::optional<QString> text;
  };
  // A valid content-length decides where the body ends, otherwise the first NUL does. The content
  // type decides the kind: text/plain fills body, while no type or octet-stream fills binaryBody,
  // and the other one stays unset.
  const std::vector<Case> cases = {
      {"content-length keeps a NUL inside the body",
       lit("MESSAGE\ncontent-length:3\n\na\0b\0"), lit("a\0b"), std::nullopt},
      {"content-length 0: the next byte ends the frame", lit("MESSAGE\ncontent-length:0\n\n\0"), QByteArray(),
       std::nullopt},
      {"text/plain gives a text body", lit("MESSAGE\ncontent-type:text/plain\n\nhi\0"), std::nullopt,
       QString("hi")},
      {"no content-type gives a binary body", lit("MESSAGE\n\nhi\0"), QByteArray("hi"), std::nullopt},
      {"octet-stream gives a binary body",
       lit("MESSAGE\ncontent-type:application/octet-stream\n\n\x01\x02\0"), QByteArray("\x01\x02"),
       std::nullopt},
      {"unreadable content-length falls back to NUL",
       lit("MESSAGE\ncontent-length:x\ncontent-type:text/plain\n\nab\0"), std::nullopt, QString("ab")},
      {"CRLF line ends", lit("MESSAGE\r\ncontent-type:text/plain\r\n\r\nok\0"), std::nullopt, QString("ok")},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Collector c;
    c.parser.parseData(tc.wire);
    ASSERT_EQ(c.frames.size(), 1u);
    // Comparing the optionals tells an empty body from an absent one: content-length 0 gives an
    // empty array, not nullopt.
    EXPECT_EQ(c.frames[0].binaryBody, tc.binary);
    EXPECT_EQ(c.frames[0].body, tc.text);
  }
}

TEST(StompParser, HeaderLines) {
  Collector c;
  c.parser.parseData(lit("MESSAGE\nurl:http://x:1\nbroken\nrest:v\nk:1\nk:2\n\n\0"));
  ASSERT_EQ(c.frames.size(), 1u);
  const StompHeaders& h = c.frames[0].headers;
  EXPECT_EQ(h.value("url"), "http://x:1");             // value keeps the second colon
  EXPECT_EQ(h.value("broken\nrest"), "v");             // a line without colon runs on
  EXPECT_EQ(h.value("k"), "2");                        // a repeated name keeps the last value
}

TEST(StompParser, EscapingBothWays) {
  Collector c;
  c.parser.escapeHeaders = true;
  // The sequences \c, \\, \n and \r are decoded in one pass from left to right; the unknown \q is
  // kept as it stands.
  c.parser.parseData(lit("MESSAGE\na\\cb:x\\\\ny\\nz\\r\\q\n\n\0"));
  ASSERT_EQ(c.frames.size(), 1u);
  // An escaped backslash followed by n stays a backslash and an n.
  EXPECT_EQ(c.frames[0].headers.value("a:b"), QString("x\\ny\nz\r\\q"));

  StompFrame f{"SEND", {{"dest:x", "a:b\nc\\d\re"}}, std::nullopt, std::nullopt};
  EXPECT_EQ(c.parser.serializeToBytes(f), lit("SEND\ndest\\cx:a\\cb\\nc\\\\d\\re\n\n\0"));

  // Escaping is off unless switched on, so the colon in the value is written unchanged. This
  // parser also shows that the heart-beat callback may be left out.
  StompParser plain{[](const StompFrame&) {}};
  StompFrame connect{"CONNECT", {{"Authorization", "Bearer a:b"}}, std::nullopt, std::nullopt};
  EXPECT_EQ(plain.serializeToBytes(connect), lit("CONNECT\nAuthorization:Bearer a:b\n\n\0"));
}

TEST(StompParser, ExactBytesOfBinarySend) {
  StompParser p{[](const StompFrame&) {}};
  StompFrame f{"SEND", {{"destination", "/app/REQUEST/T1"}}, std::nullopt, lit("\x00\x01\x02\x03\x04")};
  const auto wire = p.serializeFrame(f);
  // The variant's type tells the sender which kind of message to use: bytes for a binary body, a
  // string when there is none.
  ASSERT_TRUE(std::holds_alternative<QByteArray>(wire));
  const QByteArray expected =
      QByteArray("SEND\ndestination:/app/REQUEST/T1\ncontent-length:5\n\n") + lit("\x00\x01\x02\x03\x04\x00");
  EXPECT_EQ(std::get<QByteArray>(wire), expected);

  // Without a body: a text frame, no content-length.
  StompFrame bare{"SEND", {{"destination", "/x"}}, std::nullopt, std::nullopt};
  const auto text = p.serializeFrame(bare);
  ASSERT_TRUE(std::holds_alternative<QString>(text));
  EXPECT_EQ(std::get<QString>(text), QString::fromUtf8(lit("SEND\ndestination:/x\n\n\0")));

  // An existing content-length is replaced in place.
  StompFrame text2{"SEND", {{"content-length", "99"}, {"a", "b"}}, QString("h\u00e9"), std::nullopt};
  EXPECT_EQ(p.serializeToBytes(text2), QByteArray("SEND\ncontent-length:3\na:b\n\nh\xc3\xa9") + QByteArray(1, '\0'));
}

TEST(StompParser, RoundTripOfAWrittenFrame) {
  Collector c;
  c.parser.escapeHeaders = true;
  StompFrame f{"MESSAGE", {{"subscription", "sub-1"}, {"odd", "a:b\\c\nd"}}, std::nullopt, lit("\0\0x")};
  // The body starts with two NULs, so it survives just because the writer adds a content-length
  // and the reader obeys it.
  c.parser.parseData(c.parser.serializeToBytes(f));
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].headers.value("odd"), "a:b\\c\nd");
  EXPECT_EQ(c.frames[0].binaryBody, lit("\0\0x"));
}

TEST(StompParser, RecoversAfterAFailingCallback) {
  int calls = 0;
  std::vector<QString> seen;
  StompParser p([&](const StompFrame& f) {
    ++calls;
    if (f.command == "BAD") throw std::runtime_error("boom");
    seen.push_back(f.command);
  });
  // The failing frame ends in the middle of a message; the frame after it in
  // the same message still arrives, then the failure is passed on.
  EXPECT_THROW(p.parseData(lit("BAD\n\n\0GOOD\n\n\0PART")), std::runtime_error);
  EXPECT_EQ(seen, std::vector<QString>{"GOOD"});
  p.parseData(lit("IAL\n\n\0"));
  EXPECT_EQ(seen, (std::vector<QString>{"GOOD", "PARTIAL"}));
  EXPECT_EQ(calls, 3);
}

TEST(StompParser, InvalidUtf8DoesNotDerail) {
  Collector c;
  // The body is the first byte of a two-byte UTF-8 sequence, followed by the closing NUL. If
  // decoding took that NUL as part of the character, the frame would run on into NEXT.
  c.parser.parseData(lit("MES\xff\nk\xfe:v\xfd\ncontent-type:text/plain\n\n\xc3\0NEXT\n\n\0"));
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[1].command, "NEXT");
}

}  // namespace
}  // namespace tiller

namespace tiller {
namespace {

// Several frames and beats: a length-delimited body holding NULs, CRLF lines,
// escapes, a repeated header, a text body and one without a length.
QByteArray mixedStream() {
  // Holds four beats, namely two before the first frame, one after its closing NUL and one before
  // the last frame. The first body is 4 bytes long and contains two NULs, so reading it up to a
  // NUL would give an empty body.
  return lit("\n\r\nMESSAGE\r\nsubscription:sub-1\r\ncontent-length:4\r\n\r\n\0a\0b\0\n") +
         lit("MESSAGE\nk:1\na\\cb:x\\ny\nk:2\ncontent-type:text/plain\n\nhello\0") +
         lit("RECEIPT\nreceipt-id:r-7\n\n\0\nMESSAGE\ndestination:/topic/REALTIME/QT.BBCA.RG\n\n\x01\x02\x03\0");
}

// Uses a fresh parser for each call, so no leftover bytes pass from one way of splitting to the
// next.
std::vector<StompFrame> framesOf(const std::vector<QByteArray>& messages, bool escape, int* pings = nullptr) {
  Collector c;
  c.parser.escapeHeaders = escape;
  for (const QByteArray& m : messages) c.parser.parseData(m);
  if (pings) *pings = c.pings;
  return c.frames;
}

// Compares the header entries as a list, so a change in their order counts as a difference too.
void expectSameFrames(const std::vector<StompFrame>& a, const std::vector<StompFrame>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].command, b[i].command) << i;
    EXPECT_EQ(a[i].headers.entries(), b[i].headers.entries()) << i;
    EXPECT_EQ(a[i].body, b[i].body) << i;
    EXPECT_EQ(a[i].binaryBody, b[i].binaryBody) << i;
  }
}

TEST(StompParser, EverySplitGivesTheSameFramesAsTheWholeMessage) {
  const QByteArray stream = mixedStream();
  // Run with and without escaping, because a cut can fall between a backslash and the letter after
  // it.
  for (bool escape : {false, true}) {
    int wholePings = 0;
    const auto whole = framesOf({stream}, escape, &wholePings);
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(wholePings, 4);
    EXPECT_EQ(whole[0].binaryBody, lit("\0a\0b"));
    EXPECT_EQ(whole[1].headers.value("k"), "2");
    EXPECT_EQ(whole[1].headers.value(escape ? "a:b" : "a\\cb"), escape ? "x\ny" : "x\\ny");
    // Both ends are included, so one of the two pieces is empty at the first and the last
    // position. Empty input must change nothing.
    for (qsizetype at = 0; at <= stream.size(); ++at) {
      SCOPED_TRACE(at);
      int pings = 0;
      expectSameFrames(framesOf({stream.left(at), stream.mid(at)}, escape, &pings), whole);
      EXPECT_EQ(pings, wholePings);
    }
    std::vector<QByteArray> bytes;
    for (char ch : stream) bytes.emplace_back(1, ch);
    expectSameFrames(framesOf(bytes, escape), whole);
  }
}

TEST(StompParser, CrIsDroppedFromCommandsAndValuesAndKeptInNames) {
  Collector c;
  c.parser.parseData(lit("MES\rSAGE\nna\rme:va\rlue\r\n\n\0"));
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].command, "MESSAGE");
  // CR disappears from the command and the value, even in the middle, but stays in the name. Code
  // that looks up a header must therefore expect it there.
  EXPECT_EQ(c.frames[0].headers.entries(), (std::vector<StompHeaders::Entry>{{"na\rme", "value"}}));
}

TEST(StompParser, ARepeatedNameKeepsItsFirstPlaceAndLastValue) {
  Collector c;
  c.parser.parseData(lit("MESSAGE\na:1\nb:2\na:3\n\n\0"));
  ASSERT_EQ(c.frames.size(), 1u);
  // The second "a" overwrites the value where the first one stood, so "a" still comes before "b".
  EXPECT_EQ(c.frames[0].headers.entries(), (std::vector<StompHeaders::Entry>{{"a", "3"}, {"b", "2"}}));
}

TEST(StompParser, AKeptFrameOutlivesAndNeverChangesItsMessage) {
  std::vector<StompFrame> kept;
  StompParser p([&](const StompFrame& f) { kept.push_back(f); });
  {
    QByteArray message = lit("MESSAGE\nsubscription:sub-1\ncontent-length:3\n\nxyz\0MESSAGE\nsubscription:sub-2\n\nuvw\0");
    p.parseData(message);
    message.fill('#');  // the caller's copy changes; the frames keep their own view
  }
  // Data the array does not own is gone after the call.
  char raw[] = "MESSAGE\nsubscription:sub-3\n\nrst";
  // fromRawData wraps the buffer without copying, so a frame that is kept needs its own copy of
  // these bytes. sizeof counts the terminator of the string, and that NUL is what ends the frame.
  p.parseData(QByteArray::fromRawData(raw, sizeof raw));
  std::memset(raw, '#', sizeof raw);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].headers.value("subscription"), "sub-1");
  EXPECT_EQ(kept[0].binaryBody, QByteArray("xyz"));
  EXPECT_EQ(kept[2].headers.value("subscription"), "sub-3");
  EXPECT_EQ(kept[2].binaryBody, QByteArray("rst"));

  // Changing one kept frame touches neither the other nor the bodies.
  kept[0].headers.set("subscription", "changed");
  kept[0].headers.set("extra", "1");
  // The frames may share memory, so an append must detach first; the second frame's body is
  // checked for this below.
  kept[0].binaryBody->append("!");
  EXPECT_EQ(kept[0].headers.entries(), (std::vector<StompHeaders::Entry>{
                                           {"subscription", "changed"}, {"content-length", "3"}, {"extra", "1"}}));
  EXPECT_EQ(kept[0].binaryBody, QByteArray("xyz!"));
  EXPECT_EQ(kept[1].headers.value("subscription"), "sub-2");
  EXPECT_EQ(kept[1].binaryBody, QByteArray("uvw"));
  // Bodies end in a NUL as every byte array does, borrowed or copied.
  for (const StompFrame& f : kept) EXPECT_EQ(f.binaryBody->constData()[f.binaryBody->size()], '\0');
}

TEST(StompParser, ABodyWhoseEndByteIsNotANulIsCopiedAndStillEndsInOne) {
  Collector c;
  // After the 2 bytes of the body, the X is taken as the end byte and dropped, so the next frame
  // starts cleanly at MESSAGE.
  c.parser.parseData(lit("MESSAGE\ncontent-length:2\n\nabXMESSAGE\n\n\0"));
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[0].binaryBody, QByteArray("ab"));
  // The byte after the body was X in the input. A body that simply pointed into the message would
  // show it here, which is why this one has to be copied.
  EXPECT_EQ(c.frames[0].binaryBody->constData()[2], '\0');
  EXPECT_EQ(c.frames[1].command, "MESSAGE");
}

TEST(StompParser, ALongBodyInManyPiecesArrivesOnce) {
  const QByteArray body(200000, 'q');
  const QByteArray wire = QByteArray("MESSAGE\ncontent-length:200000\n\n") + body + lit("\0");
  Collector c;
  // The wire has 31 bytes of head, 200000 of body and a NUL, 200032 in total. That makes 200 full
  // pieces and a last one of 32 bytes, and the frame may appear only with that last piece.
  for (qsizetype at = 0; at < wire.size(); at += 1000) {
    c.parser.parseData(wire.mid(at, 1000));
    if (at + 1000 < wire.size()) {
      EXPECT_TRUE(c.frames.empty());
    }
  }
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].binaryBody, body);
}

TEST(StompParser, ACallbackThatResetsTheParserLosesNothingAfterIt) {
  std::vector<QString> seen;
  // The callback needs the parser, which does not exist yet when the lambda is written, so it goes
  // through a pointer set before the first parse.
  StompParser* self = nullptr;
  StompParser p([&](const StompFrame& f) {
    seen.push_back(f.command);
    self->reset();
  });
  self = &p;
  // Each callback resets the parser while bytes of the same message are still waiting. The reset
  // must not discard them: TWO still arrives, and THR is kept until EE completes it.
  p.parseData(lit("ONE\n\n\0TWO\n\n\0THR"));
  p.parseData(lit("EE\n\n\0"));
  EXPECT_EQ(seen, (std::vector<QString>{"ONE", "TWO", "THREE"}));
}

}  // namespace
}  // namespace tiller
