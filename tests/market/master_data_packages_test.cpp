/*
 * Checks the master-data decoders on hand-laid bodies, then the way from the market reader to the
 * loader's waiters. The first tests call a decoder directly on a plain package and compare the
 * record, or expect a RangeError when the body is cut short. The dispatch tests register a
 * parameters controller and a loader, hand whole frames to readHeaderMarketInfo, and look at which
 * waiter completes and what the controller then holds. At that level a short frame raises nothing
 * to the caller and leaves the earlier data in place.
 */
#include "core/wire/codec_errors.h"
#include "core/masterdata/hash_master_data.h"
#include "core/masterdata/index_handler.h"
#include "core/masterdata/initialize_service.h"
#include "core/wire/package_envelope.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "market/master_data_packages.h"
#include "market/read_header_market_info.h"
#include "market_fixtures.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <optional>

namespace tiller {
namespace {

using namespace Qt::StringLiterals;
using test::str;
using test::u16;
using test::u32;

// The plain form is neither enciphered nor compressed, so these tests do not load the shipped
// settings.
QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

TEST(MasterDataDecoders, StockListKeepsOrderAndARepeatedCodeTakesTheLaterRecord) {
  // Thirty characters with E at index 21 and X at index 24, counted from zero. The dashes stand
  // for unset places, and only the letters end up in specialNotify.
  const QByteArray remark = QByteArray(19, '-') + "--E--X-----";
  const QByteArray body = u32(3) + str("BBRI") + str("Bank Rakyat") + str("ORDI") + str(remark) + u32(7) +
                          str("ASII") + str("Astra") + str("ORDI") + str("") + u32(3) +  //
                          str("BBRI") + str("Bank Rakyat Indonesia") + str("ORDI_ACCEL") + str("") + u32(8);
  // Three records give two entries: BBRI keeps its first place but holds the name, sector and
  // empty remark of the third record.
  const auto map = decodeStockList(package(3, body));
  EXPECT_EQ(map.keys(), (std::vector<QString>{"BBRI", "ASII"}));
  const StockModel& bbri = *map.find(u"BBRI"_s);
  EXPECT_EQ(bbri.name, u"Bank Rakyat Indonesia"_s);
  EXPECT_EQ(bbri.sectorId, 8);
  EXPECT_TRUE(bbri.specialNotify.isEmpty());
  // Cuts the body down to its first record. Stepping back 2 from "ASII" also removes that text's
  // length prefix, and replacing the first four bytes turns the count from 3 into 1.
  const auto first = decodeStockList(package(3, body.left(body.indexOf("ASII") - 2).replace(0, 4, u32(1))));
  EXPECT_EQ(first.find(u"BBRI"_s)->specialNotify, (QStringList{"E", "X"}));
  // Characters above 0x7F stay the characters they are.
  EXPECT_EQ(decodeStockList(package(3, u32(1) + str("X") + str("Caf\xe9") + str("") + str("") + u32(0)))
                .find(u"X"_s)
                ->name,
            u"Caf\u00e9"_s);
}

TEST(MasterDataDecoders, OtherTablesAsLaidOut) {
  const auto indexes = decodeIndexList(package(4, u32(2) + str("LQ45") + str("h1") + str("JII") + str("h2")));
  EXPECT_EQ(indexes.keys(), (std::vector<QString>{"LQ45", "JII"}));
  EXPECT_EQ(*indexes.find(u"JII"_s), (IndexModel{u"JII"_s, u"h2"_s, {}}));
  EXPECT_TRUE(decodeIndexList(package(4, u32(0))).empty());

  const auto members = decodeIndexMembers(package(6, str("LQ45") + u32(2) + str("BBCA") + str("BBRI")));
  EXPECT_EQ(members.indexCode, u"LQ45"_s);
  EXPECT_EQ(members.memberIndexCode, (QStringList{"BBCA", "BBRI"}));
  // An index without members is a valid reply and gives an empty list.
  EXPECT_EQ(decodeIndexMembers(package(6, str("JII") + u32(0))).memberIndexCode, QStringList{});

  // A broker record ends in a single nationality byte. The zero has to be built with QByteArray(1,
  // '\0'), because a C string holding only a zero byte would add nothing.
  const auto brokers = decodeBrokerList(package(5, u32(2) + str("YP") + str("Mirae") + "\x01" + str("AK") +
                                                       str("UBS") + QByteArray(1, '\0')));
  EXPECT_EQ(brokers.getBroker(u"YP"_s), (BrokerModel{1, u"Mirae"_s, u"YP"_s}));
  EXPECT_EQ(brokers.getBroker(u"AK"_s).nationality, 0);
  EXPECT_TRUE(decodeBrokerList(package(5, u32(0))).brokerMap->empty());

  const auto sectors = decodeSectorList(package(15, u32(1) + u32(7) + str("Financials") + str("Banks")));
  // Sectors are filed under their number written as text, so 7 is found as "7".
  EXPECT_EQ(sectors.sectorMap->keys(), std::vector<QString>{"7"});
  EXPECT_EQ(*sectors.sectorMap->find(u"7"_s), (SectorModel{7, u"Financials"_s, u"Banks"_s}));
}

TEST(MasterDataDecoders, HashKeysByKindName) {
  // Flag 8 comes twice: the later s2 replaces s1, but SectorData stays ahead of StockData. Flag
  // 1024 belongs to no kind and is filed under the empty name with its number kept.
  const auto list = decodeHashKeys(package(
      14, u32(4) + u32(8) + str("s1") + u32(1) + str("k1") + u32(8) + str("s2") + u32(1024) + str("zz")));
  EXPECT_FALSE(list.date);
  EXPECT_EQ(list.hashKeyData.keys(), (std::vector<QString>{"SectorData", "StockData", ""}));
  EXPECT_EQ(list.getHasKeyCode(HashEnum::SectorData), u"s2"_s);
  EXPECT_EQ(list.hashKeyData.find(QString())->hashFlag, 1024);
  // A flag that only matches a kind in its low bits is no kind.
  EXPECT_EQ(decodeHashKeys(package(14, u32(1) + u32(0x100000001ULL & 0xFFFFFFFF) + str("x"))).hashKeyData.keys(),
            std::vector<QString>{"StockData"});
  // This flag has the bit of each kind set and still gets the empty name, so a flag is compared as
  // a whole and not bit by bit.
  EXPECT_EQ(decodeHashKeys(package(14, u32(1) + u32(0xFFFFFFFF) + str("x"))).hashKeyData.keys(),
            std::vector<QString>{""});
  EXPECT_TRUE(decodeHashKeys(package(14, u32(0))).hashKeyData.empty());
}

TEST(MasterDataDecoders, Parameters) {
  // The first number is the parameter type, here 2 for price steps, and the second is the count.
  // The limit 0 comes twice, so its later step 5 replaces 1 while its place before 199 stays.
  const auto price = decodeParameter(
      package(47, u32(2) + u32(3) + u32(0) + u16(1) + u32(199) + u16(2) + u32(0) + u16(5)));
  ASSERT_TRUE(price);
  const auto& fractions = std::get<ListPriceFraction>(*price);
  EXPECT_EQ(fractions.fractionMap->keys(), (std::vector<QString>{"0", "199"}));
  EXPECT_EQ(*fractions.fractionMap->find(u"0"_s), (PriceFraction{0, 5}));

  // The lot size follows its type directly, with no count between them.
  EXPECT_EQ(std::get<qint64>(*decodeParameter(package(47, u32(1) + u32(100)))), 100);
  // The holiday date travels as one number, 20251225 for 25 December 2025.
  const auto holidays = decodeParameter(package(47, u32(4) + u32(1) + u32(20251225) + str("Natal")));
  EXPECT_EQ(std::get<ListHolidaysModel>(*holidays).holidays,
            (std::vector<HolidaysModel>{{20251225, u"Natal"_s}}));
  const auto sources = decodeParameter(package(47, u32(8) + u32(1) + u16(5) + str("DT") + str("Desktop")));
  EXPECT_EQ(std::get<ListSourceModel>(*sources).sources,
            (std::vector<SourceIdModel>{{5, u"DT"_s, u"Desktop"_s}}));
  // Types 3 and 5 are sums of known types (1 + 2 and 1 + 4) and are still refused, so types do not
  // combine.
  for (int type : {0, 3, 5, 16}) EXPECT_FALSE(decodeParameter(package(47, u32(type) + u32(0)))) << type;
  // A frame without even a type gives no value and does not throw.
  EXPECT_FALSE(decodeParameter(package(47, {})));
}

TEST(MasterDataDecoders, ShortBodiesThrow) {
  // The lambdas capture nothing, so they convert to one plain function pointer type. Each turns
  // its result into a QByteArray only to share that signature; the value is not checked.
  const struct {
    QByteArray (*decode)(const QByteArray&);
    int id;
    QByteArray body;
  } cases[] = {
      {[](const QByteArray& p) { return QByteArray::number(decodeStockList(p).size()); }, 3,
       u32(1) + str("BBCA") + str("n") + str("i") + str("r") + u32(1)},
      {[](const QByteArray& p) { return QByteArray::number(decodeIndexList(p).size()); }, 4, u32(1) + str("L") + str("h")},
      {[](const QByteArray& p) { return decodeIndexMembers(p).indexCode.toLatin1(); }, 6, str("L") + u32(1) + str("B")},
      {[](const QByteArray& p) { return QByteArray::number(decodeBrokerList(p).brokerMap->size()); }, 5,
       u32(1) + str("YP") + str("M") + "\x01"},
      {[](const QByteArray& p) { return QByteArray::number(decodeSectorList(p).sectorMap->size()); }, 15,
       u32(1) + u32(1) + str("a") + str("b")},
      {[](const QByteArray& p) { return QByteArray::number(decodeHashKeys(p).hashKeyData.size()); }, 14,
       u32(1) + u32(1) + str("k")},
      {[](const QByteArray& p) { return QByteArray::number(decodeParameter(p).has_value()); }, 47,
       u32(2) + u32(1) + u32(0) + u16(1)},
      {[](const QByteArray& p) {
         // Only whether it throws matters here, so the decoded list is dropped.
         decodeBrokerListForOrder(p);
         return QByteArray();
       },
       145, str("h") + u32(1) + str("a") + str("b") + u32(1) + str("c") + str("d") + "\x01"},
  };
  for (const auto& c : cases) {
    // The whole body must decode first, otherwise the throws below could come from a badly laid
    // body and not from the cut.
    EXPECT_NO_THROW(c.decode(package(c.id, c.body))) << c.id;
    // (A parameter frame of the header alone is ignored, not short.)
    for (qsizetype cut = 1; cut <= c.body.size() - (c.id == 47); ++cut)
      EXPECT_THROW(c.decode(package(c.id, c.body.chopped(cut))), RangeError) << c.id << " cut " << cut;
  }
  // A count far beyond the body ends at the body's end, without a huge allocation.
  EXPECT_THROW(decodeStockList(package(3, u32(0xFFFFFFFF) + str("A") + str("") + str("") + str("") + u32(1))),
               RangeError);
}

// Through the market reader into the loader's waiters.
class MasterDataDispatch : public ::testing::Test {
 protected:
  // Starts from an empty registry, so no controller or loader of an earlier test can receive the
  // frames. The fixture keeps its own pointers to look at both afterwards.
  void SetUp() override {
    registry().reset();
    params = std::make_shared<ParametersController>();
    registry().put<ParametersController>(params);
    loader = std::make_shared<InitializeService>();
    registry().put<InitializeService>(loader);
    loader->onInit();
  }
  void TearDown() override { registry().reset(); }

  // Makes the waiter pending with a send step that does nothing, then feeds the frame to the
  // reader as if it had come from the server. The waiter has to be pending before the frame is
  // read, or there would be nobody to complete. An empty result means that no answer came in time,
  // so callers test it before they use the value.
  template <class T>
  std::optional<Result<T>> deliver(AppSocketRequest<T>& waiter, const QByteArray& frame) {
    std::optional<Result<T>> out;
    waiter.send([] {}, [&](const Result<T>& r) { out = r; });
    readHeaderMarketInfo(frame);
    test::waitUntil([&] { return out.has_value(); });
    return out;
  }

  std::shared_ptr<ParametersController> params;
  std::shared_ptr<InitializeService> loader;
};

TEST_F(MasterDataDispatch, EachReplyCompletesItsWaiter) {
  auto stocks = deliver(loader->stockRequest, package(3, u32(1) + str("BBCA") + str("BCA") + str("") + str("") + u32(7)));
  ASSERT_TRUE(stocks && stocks->isSuccess());
  EXPECT_EQ(stocks->value()->keys(), std::vector<QString>{"BBCA"});

  // An empty stock list completes the waiter with an error message, while the empty index, member,
  // broker and sector lists below count as success.
  auto empty = deliver(loader->stockRequest, package(3, u32(0)));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->message(), u"Stock data from server empty"_s);

  auto hashes = deliver(loader->hashMasterData->hashRequest, package(14, u32(1) + u32(2) + str("b")));
  ASSERT_TRUE(hashes && hashes->isSuccess());
  EXPECT_EQ(hashes->value()->getHasKeyCode(HashEnum::BrokerData), u"b"_s);

  auto indexes = deliver(loader->indexHandler->indexListWaiter, package(4, u32(0)));
  ASSERT_TRUE(indexes && indexes->isSuccess());
  auto members = deliver(loader->indexHandler->memberWaiter, package(6, str("JII") + u32(0)));
  ASSERT_TRUE(members && members->isSuccess());
  auto brokers = deliver(loader->brokerRequest, package(5, u32(0)));
  ASSERT_TRUE(brokers && brokers->isSuccess());
  auto sectors = deliver(loader->sectorRequest, package(15, u32(0)));
  ASSERT_TRUE(sectors && sectors->isSuccess());

  auto lot = deliver(loader->lotSizeRequest, package(47, u32(1) + u32(500)));
  ASSERT_TRUE(lot && lot->isSuccess());
  EXPECT_EQ(*lot->value(), 500);
  EXPECT_EQ(params->lotSize(), 100);  // the loader sets it, not the decoder

  auto price = deliver(loader->priceFractionRequest, package(47, u32(2) + u32(2) + u32(0) + u16(1) + u32(199) + u16(2)));
  ASSERT_TRUE(price && price->isSuccess());
  // Unlike the lot size, the price steps are already in the controller once the reply has been
  // read.
  EXPECT_EQ(params->priceFractions(), (std::vector<PriceFraction>{{0, 1}, {199, 2}}));
}

TEST_F(MasterDataDispatch, ParameterListsChangeAlsoWithNoneWaitingAndAShortReplyChangesNothing) {
  readHeaderMarketInfo(package(47, u32(4) + u32(1) + u32(20260101) + str("Tahun Baru")));
  ASSERT_EQ(params->holidays().size(), 1u);
  readHeaderMarketInfo(package(47, u32(8) + u32(1) + u16(5) + str("DT") + str("Desktop")));
  ASSERT_EQ(params->sources().size(), 1u);
  readHeaderMarketInfo(package(47, u32(1) + u32(7)));  // lot size without a waiter: nothing
  EXPECT_EQ(params->lotSize(), 100);
  // Announces two holidays but ends within the first. It repeats the stored date with another
  // text, so a partly read list that slipped through would show in the check below.
  readHeaderMarketInfo(package(47, u32(4) + u32(2) + u32(20260101) + str("x")));  // runs past its end
  EXPECT_EQ(params->holidays()[0].desc, u"Tahun Baru"_s);
  // Type 3 is unknown, so the frame is ignored and the holidays stay.
  readHeaderMarketInfo(package(47, u32(3) + u32(0)));
  EXPECT_EQ(params->holidays().size(), 1u);

  // A short stock list leaves the waiter pending.
  std::optional<Result<InitializeService::StockMap>> out;
  loader->stockRequest.send([] {}, [&](const auto& r) { out = r; });
  // The count says two but only one record follows. The complete first record must not be handed
  // on by itself.
  readHeaderMarketInfo(package(3, u32(2) + str("BBCA") + str("") + str("") + str("") + u32(1)));
  test::spin(20);
  EXPECT_FALSE(out);
  // The waiter is not failed either: it stays pending, so a later complete reply could still
  // answer it.
  EXPECT_TRUE(loader->stockRequest.isPending());
}

}  // namespace
}  // namespace tiller
