// Window-layout packages byte by byte: the window record with its
// little-endian floats, the name list with its default flag, the layouts
// with their markers, and the store request.
#include "core/service/template_controller.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/service/error_code_handler.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "market/template_packages.h"
#include "market_fixtures.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tiller::test {
namespace {

using E = EncoderMessage;
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
// The total length in the header counts the header's own 18 bytes as well as the body, which is
// why StoreRequestByteForByte finds its body at mid(18).
QByteArray reply(int id, const QByteArray& body) { return E::createPackageHeader(18 + body.size(), id) + body; }

// One record: id, title, stock code, then h, w, minH, minW, x, y.
QByteArray record(const QByteArray& id, const QByteArray& title, const QByteArray& stock, const QByteArray& floats) {
  return str(id) + str(title) + str(stock) + floats;
}
// Each float lies low byte first: 00 80 F9 43 reads as 0x43F98000, which is 499. These values are
// all exact in single precision, so the tests can compare them with plain equality.
const QByteArray kFloats = hex("0080F943" "0000BF43" "00007A43" "0000BF43" "00000000" "0080F943");  // 499 382 250 382 0 499

TEST(TemplatePackages, AWindowRecordByteForByte) {
  // The constructor takes its numbers in another order than the wire: here the width is the third
  // number, while a record puts the height first and the width second. A swapped pair would show
  // in the bytes.
  ParameterWindow w("Primary", "Quote", nullptr, 382, 250, 382, 499, 0, 499);
  w.argument->insert("stockCode", "BBCA");
  // Only the stock code has a place in the record. The board is added to prove that other
  // arguments are left out when the window is encoded.
  w.argument->insert("board", "RG");
  EXPECT_EQ(encodeWindowRecord(w), record("Primary", "Quote", "BBCA", kFloats));
  // A string is a two-byte count and its characters, so the id takes 9 bytes, the title 7 and the
  // stock code 6. Skipping the 4-byte height as well leads to the width at offset 26.
  EXPECT_EQ(encodeWindowRecord(w).mid(9 + 7 + 6 + 4, 4), hex("0000BF43"));  // 382.0, least significant byte first

  // An empty id on the wire reads back as "Primary", and an empty stock code adds no argument at
  // all rather than an empty one.
  ByteToObject c(record("", "Index", "", kFloats));
  const ParameterWindow r = readWindowRecord(c);
  EXPECT_EQ(r.id, "Primary");
  EXPECT_EQ(r.title, "Index");
  EXPECT_TRUE(r.arguments().empty());
  EXPECT_EQ(r.height, 499);
  EXPECT_EQ(r.width, 382);
  EXPECT_EQ(r.minHeight, 250);
  EXPECT_EQ(r.minWidth, 382);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 499);
  // Records follow each other without a separator, so a reader that stopped early or ran on would
  // spoil the next window.
  EXPECT_TRUE(c.atEnd());

  ParameterWindow odd("Primary", "Index", nullptr, 0, 0, 382.3, 0, 0, 0);
  ByteToObject back(encodeWindowRecord(odd));
  EXPECT_EQ(readWindowRecord(back).width, double(float(382.3)));  // rounded to single precision
}

TEST(TemplatePackages, NameListAndItsDefault) {
  struct Case {
    const char* what;
    QByteArray body;
    QStringList names;
    std::optional<QString> flagged;
  };
  // The names keep their ".web" marker while the flagged default loses it: "Mine.web" with flag 1
  // gives "Mine". Only the value 1 flags a name, and only a name with the marker can become the
  // default.
  const Case cases[] = {
      {"flag 1 on a marked name", str("x") + u32(2) + str("A.web") + "\x00"_qba + str("Mine.web") + "\x01"_qba,
       {"A.web", "Mine.web"}, QString("Mine")},
      {"flag 2 flags nothing", str("") + u32(1) + str("A.web") + "\x02"_qba, {"A.web"}, std::nullopt},
      {"a flagged name without the marker", str("") + u32(1) + str("A") + "\x01"_qba, {"A"}, std::nullopt},
      {"the later flag wins", str("") + u32(2) + str("A.web") + "\x01"_qba + str("B.web") + "\x01"_qba,
       {"A.web", "B.web"}, QString("B")},
      {"none", str("") + u32(0), {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const TemplateNameList list = decodeTemplateGroupNameList(reply(51, c.body));
    EXPECT_EQ(list.names, c.names) << c.what;
    EXPECT_EQ(list.flaggedDefault, c.flagged) << c.what;
  }
  // The count promises two names and the body holds one, so the decoder throws instead of
  // returning a partial list.
  EXPECT_THROW(decodeTemplateGroupNameList(reply(51, str("") + u32(2) + str("A.web") + "\x00"_qba)), RangeError);
}

TEST(TemplatePackages, LayoutsSkipNamesWithoutTheMarker) {
  const QByteArray body = str("") + u32(3) +                                                 //
                          str("Other") + u32(1) + record("", "Order", "", kFloats) +          // not ours
                          str("Desk.web") + u32(2) + record("", "Quote", "TLKM", kFloats) +   //
                          record("abc", "Quote", "", kFloats) +                              //
                          str("Empty.web") + u32(0);
  // A layout without the marker is dropped, but its windows must still be read. Otherwise the
  // decoder would look for the next name in the middle of the skipped record.
  const WindowTemplates map = decodeTemplateGroupListMember(reply(52, body));
  ASSERT_EQ(map.keys(), std::vector<QString>({"Desk", "Empty"}));
  const auto& desk = *map.find("Desk");
  ASSERT_EQ(desk.size(), 2u);
  EXPECT_EQ(argumentsText(desk[0].arguments()), "{stockCode: TLKM}");
  EXPECT_EQ(desk[1].id, "abc");
  // A layout with no windows stays in the map, so an empty layout can be told from an unknown one.
  EXPECT_TRUE(map.find("Empty")->empty());
  EXPECT_THROW(decodeTemplateGroupListMember(reply(52, body.chopped(1))), RangeError);
}

TEST(TemplatePackages, StoreRequestByteForByte) {
  WindowTemplates t;
  // The empty id goes out unchanged; it turns into "Primary" only when a record is read.
  ParameterWindow q("", "Quote", nullptr, 382, 250, 382, 499, 0, 499);
  q.argument->insert("stockCode", "BBCA");
  t.insert("Desk", {q});
  t.insert("Gone", {});
  const QByteArray p = createTemplateGroupListMemberUpdateMessage("abc", t, "Desk", "u1");
  EXPECT_EQ(PackageHeader::read(p)->packageId, 53);
  // The request adds the marker that decoding strips, and sets the flag byte on the one layout
  // whose name equals the default passed in.
  EXPECT_EQ(p.mid(18), str("abc") + str("u1") + u32(2) +                                       //
                           str("Desk.web") + "\x01"_qba + u32(1) + record("", "Quote", "BBCA", kFloats) +  //
                           str("Gone.web") + "\x00"_qba + u32(0));
}

class TemplateReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    // The default name is static and outlives a test, so each test has to start from a known
    // value.
    TemplateGroupNameListPKG::defaultTemplateName = "Default";
  }
  void TearDown() override {
    resetTerminalState();
    ErrorPopup::removeFailureHandler(51);
    ErrorPopup::removeFailureHandler(52);
  }
};

TEST_F(TemplateReplies, GoToTheRegisteredServiceAndKeepTheLastDefault) {
  TemplateGroupNameListPKG::onSuccess(reply(51, str("") + u32(1) + str("A.web") + "\x01"_qba));  // none registered
  EXPECT_EQ(TemplateGroupNameListPKG::defaultTemplateName, "A");
  auto& service = registry().emplace<TemplateController>();
  // Flag 2 flags nothing, so this reply brings no new default. The "A" stored before the service
  // existed is what the service receives.
  TemplateGroupNameListPKG::onSuccess(reply(51, str("") + u32(1) + str("B.web") + "\x02"_qba));
  EXPECT_EQ(service.defaultTemplate(), "A");  // an earlier reply's default stays
  EXPECT_EQ(service.currentTemplate(), "A");
  TemplateGroupListMemberPKG::onSuccess(reply(52, str("") + u32(1) + str("A.web") + u32(1) +
                                                      record("", "Order", "", kFloats)));
  EXPECT_EQ(service.templates.keys(), std::vector<QString>({"Default", "A"}));
}

TEST_F(TemplateReplies, FailuresShowTheirSnackBar) {
  installTemplateRequests();
  registry().emplace<TemplateController>();
  // Each refusal leaves two snack bars, the package's own first and the generic one after it. Both
  // packages use the same title, so the expected texts repeat.
  errorPackage(2, 51);
  errorPackage(2, 52);
  std::vector<QString> seen;
  for (const auto& r : NotificationPopup::recorded()) seen.push_back(r.title + ": " + r.message);
  EXPECT_EQ(seen, std::vector<QString>({"Get Template Name Failed: Record Not Found", "Failed: Record Not Found",
                                        "Get Template Name Failed: Record Not Found", "Failed: Record Not Found"}));
}

}  // namespace
}  // namespace tiller::test
