/*
 * Sends complete market frames through the package reader and checks what comes out: entries in
 * the store, the panic mode, or a console line. Frames are built in four forms, plain, encrypted,
 * compressed and both, since the reader has to undo the wrapping before a decoder sees the body.
 * The fixture counts list notifications, so a test can show that a bad frame changed nothing.
 * Panic mode is global state, reset around each fixture test.
 */
#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/wire/package_envelope.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "market/data_proses_market_info.h"
#include "market/market_fixtures.h"
#include "market/read_header_market_info.h"

#include <QtGlobal>

#include <gtest/gtest.h>
#include <snappy.h>

#include <functional>
#include <string>

using namespace tiller;
using namespace tiller::test;

namespace {

// Snappy writes into a std::string, so the result is copied into a byte array with its explicit
// size; it may contain zero bytes.
QByteArray snappyBlock(const QByteArray& plain) {
  std::string out;
  snappy::Compress(plain.constData(), size_t(plain.size()), &out);
  return QByteArray(out.data(), qsizetype(out.size()));
}

// Writes a big-endian word in place, used to alter the flags of a finished frame.
void setWord(QByteArray& p, int at, quint16 v) {
  p[at] = char(v >> 8);
  p[at + 1] = char(v);
}

// Every form the server can send a market package in.
enum class Form { Plain, Encrypted, Compressed, Both };
const Form kForms[] = {Form::Plain, Form::Encrypted, Form::Compressed, Form::Both};

// Compression comes first and encryption second, so the body passed in is always the plain one.
// The status word goes into the header in each form.
QByteArray frame(Form form, int id, const QByteArray& body, quint16 status = 0) {
  switch (form) {
    case Form::Plain: return PackageEnvelope::buildPlain(id, body, status);
    case Form::Encrypted: return PackageEnvelope::buildEncrypted(id, body, status);
    case Form::Compressed:
      return PackageEnvelope::buildCompressed(id, snappyBlock(body), PackageChannel::Market, status);
    case Form::Both: return PackageEnvelope::buildEncryptedCompressed(id, snappyBlock(body), status);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

// Console lines of the dispatcher.
QStringList* gLines = nullptr;
// Qt takes a plain function pointer as message handler, so this cannot capture a list and goes
// through the global pointer. With no list set, messages are dropped.
void captureLines(QtMsgType, const QMessageLogContext&, const QString& msg) {
  if (gLines) gLines->append(msg);
}

class MarketReader : public ::testing::Test {
 protected:
  void SetUp() override {
    loadShippedSettings();
    GlobalVariables::reset();
    store = &registry().emplace<HandleStreamDataController>();
    subs += store->listQuote.listen([this](const auto&) { ++changes; });
    subs += store->listIndexQuote.listen([this](const auto&) { ++changes; });
    changes = 0;  // past the calls at once
  }
  void TearDown() override {
    // Subscriptions go first, while the store they listen to still exists.
    subs.clear();
    registry().reset();
    GlobalVariables::reset();
  }
  HandleStreamDataController* store = nullptr;
  SubscriptionBag subs;
  int changes = 0;
};

}  // namespace

TEST_F(MarketReader, EveryFlagFormReachesTheDecoder) {
  // Bits other than 0x0001 and 0x0002 mean nothing: 4 reads as 0, 5 as 1, 6 as 2.
  struct Case {
    Form form;
    quint16 extraBits;
  } cases[] = {{Form::Plain, 0},      {Form::Encrypted, 0},      {Form::Compressed, 0}, {Form::Both, 0},
               {Form::Plain, 0x0004}, {Form::Encrypted, 0x0004}, {Form::Compressed, 0x0004},
               {Form::Both, 0x8000},  {Form::Plain, 0xFFFC}};
  int n = 0;
  for (const Case& c : cases) {
    // A fresh code per frame, S0, S1 and so on, proves that the last entry came from the frame
    // just read and not from an earlier one.
    const QString code = QStringLiteral("S%1").arg(n++);
    QByteArray f = frame(c.form, 9, quoteBody(code));
    // The flags are the word at offset 10. The casts to unsigned matter because char may be
    // signed, and a byte from 0x80 up would otherwise spread its sign bit. For example, 0x0003
    // with 0x8000 added becomes 0x8003 and is still read as encrypted and compressed.
    setWord(f, 10, quint16((quint8(f[10]) << 8 | quint8(f[11])) | c.extraBits));
    readHeaderMarketInfo(f);
    ASSERT_EQ(store->listQuote.size(), size_t(n)) << int(c.form) << " " << c.extraBits;
    EXPECT_EQ(store->listQuote.value().back(), expectedQuote(code));
  }
}

TEST_F(MarketReader, IndexQuoteInEveryForm) {
  for (Form form : kForms) {
    // Emptied for each form, so a size of 1 means this very frame arrived.
    store->listIndexQuote.clear();
    readHeaderMarketInfo(frame(form, 8, indexQuoteBody()));
    ASSERT_EQ(store->listIndexQuote.size(), 1u);
    EXPECT_EQ(store->listIndexQuote.at(0), expectedIndexQuote());
  }
}

// Only bits 0x0040 and 0x0080 count: the first alone gives 1, the second alone 2, both together 4,
// neither 0. 0xFF3F has every other bit set and still gives 0.
TEST_F(MarketReader, HeartbeatStatusBitsSetThePanicMode) {
  struct Case {
    quint16 status;
    int panic;
  } cases[] = {{0x00C0, 4}, {0x0040, 1}, {0x0080, 2}, {0x0000, 0}, {0x0100, 0}, {0xFF3F, 0}, {0xFFFF, 4}};
  for (const Case& c : cases)
    for (Form form : kForms) {
      // A value no heartbeat gives, so an expected 0 must really have been written.
      GlobalVariables::panicMode.set(-1);
      // The length is explicit because the body starts with a zero byte, which would end a C
      // string.
      readHeaderMarketInfo(frame(form, 65535, QByteArray("\0\3abc", 5), c.status));
      EXPECT_EQ(GlobalVariables::panicMode(), c.panic) << c.status << " " << int(form);
    }
  EXPECT_EQ(changes, 0);
}

TEST_F(MarketReader, StatusOfOtherPackagesIsNotLookedAt) {
  GlobalVariables::panicMode.set(1);
  // The same status on a heartbeat would have set 4.
  readHeaderMarketInfo(frame(Form::Plain, 9, quoteBody(), 0x00C0));
  EXPECT_EQ(GlobalVariables::panicMode(), 1);
  EXPECT_EQ(store->listQuote.size(), 1u);
}

TEST_F(MarketReader, HeartbeatWithABadBodyKeepsThePanicMode) {
  GlobalVariables::panicMode.set(2);
  // Status 0x0040 would give mode 1, but the body cannot be unpacked. The mode staying at 2 shows
  // that the status takes effect only once unpacking has succeeded.
  QByteArray f = PackageEnvelope::buildCompressed(65535, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6),
                                                  PackageChannel::Market, 0x0040);
  readHeaderMarketInfo(f);
  EXPECT_EQ(GlobalVariables::panicMode(), 2);
}

TEST_F(MarketReader, MalformedPackagesOfEveryKindTouchNoStore) {
  struct Kind {
    int id;
    QByteArray body;
  } kinds[] = {{9, quoteBody()}, {8, indexQuoteBody()}};
  std::vector<std::pair<std::string, QByteArray>> bad;
  for (const Kind& k : kinds) {
    const std::string id = std::to_string(k.id);
    // The body is shortened before it is wrapped, so the frame itself unpacks properly and the
    // failure comes from the decoder. The cases below damage the frame instead. Each id gets 4 + 8
    // = 12 bad frames, 24 in all.
    for (Form form : kForms)
      bad.emplace_back("short body " + id + " form " + std::to_string(int(form)), frame(form, k.id, k.body.chopped(1)));
    QByteArray magic = frame(Form::Plain, k.id, k.body);
    magic[0] = char(magic[0] ^ 1);
    bad.emplace_back("magic " + id, magic);
    // One byte less than the 18-byte header.
    bad.emplace_back("header only " + id, frame(Form::Plain, k.id, k.body).left(17));
    QByteArray lowL = frame(Form::Encrypted, k.id, k.body);
    // An encrypted frame carries a length word right after the header, at offset 18. It counts the
    // header too, so 17 is too small; the next case makes it larger than the frame can hold.
    lowL.replace(18, 4, u32(17));
    bad.emplace_back("length word below 18 " + id, lowL);
    QByteArray highL = frame(Form::Encrypted, k.id, k.body);
    highL.replace(18, 4, u32(18 + k.body.size() + 64));
    bad.emplace_back("length word past the body " + id, highL);
    QByteArray corrupt = frame(Form::Compressed, k.id, k.body);
    corrupt.truncate(corrupt.size() - 5);
    bad.emplace_back("cut Snappy block " + id, corrupt);
    bad.emplace_back("bad Snappy preamble " + id,
                     PackageEnvelope::buildCompressed(k.id, QByteArray(6, '\xFF'), PackageChannel::Market));
    bad.emplace_back("no Snappy block " + id, frame(Form::Compressed, k.id, k.body).left(21));
    // Keeps the header and the length word, 18 + 4 bytes, and nothing to decipher.
    bad.emplace_back("enciphered without cipher text " + id, frame(Form::Encrypted, k.id, k.body).left(22));
  }
  for (const auto& [what, f] : bad) {
    readHeaderMarketInfo(f);
    EXPECT_EQ(changes, 0) << what;
    // The next frame is read as if nothing had happened.
    readHeaderMarketInfo(frame(Form::Compressed, 9, quoteBody()));
    ASSERT_EQ(store->listQuote.size(), 1u) << what;
    store->listQuote.clear();
    // The good frame was counted too, so start again from zero for the next bad one.
    changes = 0;
  }
  EXPECT_TRUE(store->listIndexQuote.empty());
}

TEST_F(MarketReader, UnknownIdsPrintOneLineKnownOnesNothing) {
  QStringList lines;
  gLines = &lines;
  const auto previous = qInstallMessageHandler(captureLines);
  // The one-byte body is enough, as an unknown id is reported without being decoded.
  for (int id : {53, 99, 0}) readHeaderMarketInfo(frame(Form::Plain, id, QByteArray("x")));
  // These ids are known, so they stay silent even with a body this short.
  for (int id : {13, 20, 65535, 16, 145}) readHeaderMarketInfo(frame(Form::Plain, id, QByteArray("x")));
  // Restored before the checks, so that their own output goes to the usual handler and nothing
  // writes to the local list later.
  qInstallMessageHandler(previous);
  gLines = nullptr;
  EXPECT_EQ(lines, QStringList({"DATA DENGAN: ROUTING_KEY: , PACKAGE ID : 53 ",
                                "DATA DENGAN: ROUTING_KEY: , PACKAGE ID : 99 ",
                                "DATA DENGAN: ROUTING_KEY: , PACKAGE ID : 0 "}));
  EXPECT_EQ(changes, 0);
}

TEST(MarketDispatcher, EveryKnownIdIsInTheTable) {
  for (int id : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 35, 36, 37, 38, 42, 46, 47, 51, 52, 55, 145,
                 65535})
    EXPECT_TRUE(DataProsesMarketInfo::isKnown(id)) << id;
  for (int id : {0, 1, 53, 99, 128}) EXPECT_FALSE(DataProsesMarketInfo::isKnown(id)) << id;
  EXPECT_NE(DataProsesMarketInfo::decoderFor(8), nullptr);
  EXPECT_NE(DataProsesMarketInfo::decoderFor(9), nullptr);
  // Known does not mean decodable: the heartbeat is in the table so that it prints no line, but
  // has no decoder, as only its status is used.
  EXPECT_EQ(DataProsesMarketInfo::decoderFor(65535), nullptr);
}
