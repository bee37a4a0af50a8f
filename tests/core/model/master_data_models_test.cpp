/*
 * Builds small stock, index, broker and sector lists by hand and checks how they answer lookups,
 * searches and JSON writing and reading. A lookup that finds nothing yields a default model rather
 * than an error, both when the code is absent and when the list was given no map at all. JSON is
 * compared as exact text, so the order of keys and the difference between null, empty text and
 * empty list are part of what is fixed here.
 */
#include "core/model/broker_model.h"
#include "core/model/index_model.h"
#include "core/store/ordered_json.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace Qt::StringLiterals;

namespace {

// Passes empty values for all fields but code and name. Rows stay in the order given, which the
// first-stock and search checks rely on.
ListStockModel stockList(std::initializer_list<std::pair<const char*, const char*>> rows) {
  OrderedMap<QString, StockModel> map;
  for (const auto& [code, name] : rows)
    map.insert(code, StockModel::make(QString::fromLatin1(code), QString::fromLatin1(name), {}, {}, {}));
  return ListStockModel{map};
}

TEST(StockModelTest, NotationLettersComeFromPositions19To29OfALongRemark) {
  const QString base = QString(19, QLatin1Char('0'));
  // Letters sit at zero-based positions 19 to 29, so a remark needs at least 30 characters. In the
  // first row the 19 zeros put E at 21 and X at 24, and dashes are skipped. An all-dash row still
  // replaces the given list with an empty one, and text after position 29 is ignored.
  const struct {
    QString remark;
    QStringList letters;
  } cases[] = {
      {base + u"--E--X-----"_s, {"E", "X"}},
      {base + u"--E--X----"_s, {"given"}},  // 29 characters: the given list stays
      {base + u"ABCDEFGHIJK"_s + u"tail"_s, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}},
      {base + u"-----------"_s, {}},
  };
  for (const auto& c : cases) {
    const StockModel s = StockModel::make(u"BBCA"_s, {}, {}, c.remark, {}, {"given"});
    EXPECT_EQ(s.specialNotify, c.letters) << c.remark;
  }
  EXPECT_EQ(StockModel::make(u"BBCA"_s, {}, {}, std::nullopt, {}, {"given"}).specialNotify, QStringList{"given"});
}

TEST(StockModelTest, JsonKeepsItsKeyOrderAndALongRemarkWinsOverStoredLetters) {
  const StockModel s = StockModel::make(u"BBCA"_s, u"Bank Central Asia Tbk."_s, u"ORDI"_s,
                                        QString(19, QLatin1Char('-')) + u"--E--X-----"_s, 11);
  EXPECT_EQ(json::write(s.toJson()),
            R"({"code":"BBCA","name":"Bank Central Asia Tbk.","instrument":"ORDI","remark2":")" +
                QByteArray(19, '-') + R"(--E--X-----","sectorId":11,"specialNotify":"E,X"})");
  // The stored letters are changed while the 30-character remark stays, so reading must derive E
  // and X from the remark again and drop Q and Z.
  json::Json m = s.toJson();
  m["specialNotify"] = "Q,Z";
  EXPECT_EQ(StockModel::fromJson(m)->specialNotify, (QStringList{"E", "X"}));
  // A short remark keeps the stored letters.
  m["remark2"] = "short";
  EXPECT_EQ(StockModel::fromJson(m)->specialNotify, (QStringList{"Q", "Z"}));
  // Unset fields are written as null, not left out, while the letters become an empty text.
  // Reading that back must give an equal model.
  const StockModel empty;
  EXPECT_EQ(json::write(empty.toJson()),
            R"({"code":null,"name":null,"instrument":null,"remark2":null,"sectorId":null,"specialNotify":""})");
  EXPECT_EQ(*StockModel::fromJson(empty.toJson()), empty);
}

TEST(StockModelTest, LookUpAndSearch) {
  // The last row has bb only inside its name and in capitals, so it is found only if search covers
  // names and ignores case. Exact lookup does not ignore it: asii is not ASII.
  const ListStockModel list = stockList({{"ASII", "Astra International"}, {"BBRI", "Bank Rakyat"},
                                         {"TLKM", "Telkom"}, {"ABBA", "Mahaka Media"}, {"XYZ", "SuBBurb"}});
  EXPECT_EQ(list.getStock(u"TLKM"_s).name, u"Telkom"_s);
  EXPECT_EQ(list.getStock(u"NONE"_s), StockModel{});
  EXPECT_TRUE(list.isStockExist(u"ASII"_s));
  EXPECT_FALSE(list.isStockExist(u"asii"_s));
  EXPECT_EQ(list.firstStock().code, u"ASII"_s);
  ASSERT_EQ(list.listStocks().size(), 5u);
  QStringList found;
  for (const StockModel& s : list.search(u"bb"_s)) found.append(*s.code);
  EXPECT_EQ(found, (QStringList{"BBRI", "ABBA", "XYZ"}));
  // Every text contains the empty text, yet an empty search finds nothing.
  EXPECT_TRUE(list.search(QString()).empty());

  const ListStockModel none;
  EXPECT_EQ(none.getStock(u"BBCA"_s), StockModel{});
  EXPECT_EQ(none.firstStock(), StockModel{});
  EXPECT_TRUE(none.listStocks().empty());
  EXPECT_TRUE(none.search(u"b"_s).empty());
  EXPECT_EQ(json::write(none.toJson()), "{}");
}

TEST(IndexModelTest, LookUpSearchAndJson) {
  ListIndexModel list{OrderedMap<QString, IndexModel>{}};
  for (const char* c : {"COMPOSITE", "LQ45", "IDX30", "JII"}) list.indexMap->insert(c, IndexModel{c, u"h"_s, {}});
  EXPECT_EQ(list.getIndex(u"LQ45"_s).indexCode, u"LQ45"_s);
  EXPECT_EQ(list.getIndex(u"NONE"_s), IndexModel{});
  EXPECT_EQ(list.listIndex().size(), 4u);
  QStringList found;
  for (const IndexModel& i : list.search(u"x"_s)) found.append(i.indexCode);
  EXPECT_EQ(found, (QStringList{"IDX30"}));
  EXPECT_TRUE(list.search(QString()).empty());
  EXPECT_EQ(json::write(list.indexMap->find("JII")->toJson()), R"({"IndexCode":"JII","hashKey":"h","member":[]})");
  // Absent or null code and hash read as empty texts.
  EXPECT_EQ(*IndexModel::fromJson(*json::parseObject(R"({"IndexCode":null})")), IndexModel{});

  // Without a map the lookup gives a model whose member list is null, whereas JSON that lacks the
  // list reads as an empty one. A missing indexCode makes the whole read fail.
  const ListMemberOfIndexListModel members;
  EXPECT_EQ(members.getMember(u"LQ45"_s).indexCode, QString());
  EXPECT_FALSE(members.getMember(u"LQ45"_s).memberIndexCode);
  EXPECT_EQ(MemberOfIndexListModel::fromJson(*json::parseObject(R"({"indexCode":"LQ45"})"))->memberIndexCode,
            QStringList{});
  EXPECT_FALSE(MemberOfIndexListModel::fromJson(*json::parseObject(R"({"memberIndexCode":[]})")));
}

TEST(BrokerAndSectorModelTest, LookUpAndJson) {
  ListBrokerModel brokers{OrderedMap<QString, BrokerModel>{}};
  brokers.brokerMap->insert("YP", BrokerModel{1, u"Mirae"_s, u"YP"_s});
  EXPECT_EQ(brokers.getBroker(u"YP"_s).brokerName, u"Mirae"_s);
  EXPECT_EQ(brokers.getBroker(u"ZZ"_s), BrokerModel{});
  EXPECT_EQ(ListBrokerModel{}.getBroker(u"YP"_s), BrokerModel{});
  EXPECT_EQ(json::write(brokers.toJson()), R"({"YP":{"nationality":1,"brokerName":"Mirae","brokerCode":"YP"}})");

  ListSectorModel sectors{OrderedMap<QString, SectorModel>{}};
  sectors.sectorMap->insert("7", SectorModel{7, u"Finance"_s, u"Banks"_s});
  EXPECT_EQ(json::write(sectors.toJson()), R"({"7":{"sectorId":7,"sectorName":"Finance","industryName":"Banks"}})");
  EXPECT_EQ(sectors.listSector().size(), 1u);
  EXPECT_TRUE(ListSectorModel{}.listSector().empty());
  EXPECT_EQ(json::write(ListSectorModel{}.toJson()), "{}");
}

}  // namespace
