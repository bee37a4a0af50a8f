// A store file written by an earlier build (data/earlier_writer.store, key and
// IV as below) still loads, and every entry reads and writes back byte for byte.
#include "core/store/ordered_json.h"
#include "core/store/store_fixture.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tiller;
using namespace Qt::StringLiterals;
using tiller::test::StoreFixture;

namespace {

// Puts a ready-made store file where a run looks for its own, so startRun() finds stored data
// instead of a first run.
class EarlierStoreTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The settings the file was written under.
    AppEnv::initFromText(
        u"STORE_KEY=k3N8q1Zr5Tw2Yb7Hc4Jm9Lp6Xs0Df2Ga\nSTORE_IV=4815162342108357\nHTTP_PORT=9001\nCHART_PORT=3000"_s);
    // QFile::copy never overwrites: it returns false if the target exists or its folder is
    // missing, so this also requires that no store file is there yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TILLER_SOURCE_DIR "/tests/core/store/data/earlier_writer.store"),
                            storeFile()));
    // The copy takes over the permissions of its source, which may be read-only; a run has to read
    // and write it.
    QFile::setPermissions(storeFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
};

}  // namespace

TEST_F(EarlierStoreTest, EveryTableLoads) {
  startRun();
  // An empty path means the file was accepted. Had it been moved aside, the checks below would
  // look at an empty store.
  EXPECT_TRUE(LocalStorage::localStore->container()->movedAside().isEmpty());

  ASSERT_TRUE(LocalStorage::stockListDB);
  const auto& stocks = *LocalStorage::stockListDB->stockMap;
  // Keys keep the order of the file; a sorted map would put ASII before BBRI.
  EXPECT_EQ(stocks.keys(), (std::vector<QString>{u"BBRI"_s, u"ASII"_s, u"Z\u00e9"_s}));
  EXPECT_EQ(stocks.find(u"BBRI"_s)->specialNotify, QStringList{u"X"_s});
  // Only the code was stored: the four other values must be absent, not empty or zero.
  EXPECT_EQ(*stocks.find(u"ASII"_s), StockModel::make(u"ASII"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  const StockModel& z = *stocks.find(u"Z\u00e9"_s);
  // One name gathers what JSON must escape (quote, backslash, tab, line feed, control character)
  // and UTF-8 characters of two, three and four bytes.
  EXPECT_EQ(z.name, u"Caf\u00e9 \"Kopi\" \\ Tab\tLine\nCtl\u0001 \u20ac \U0001F600"_s);
  // Read as a double, 2^53 + 1 would come back as 9007199254740992.
  EXPECT_EQ(z.sectorId, 9007199254740993LL);  // above 2^53: kept as an integer

  ASSERT_TRUE(LocalStorage::indexListDB);
  EXPECT_EQ(LocalStorage::indexListDB->indexMap->keys(), (std::vector<QString>{u"LQ45"_s, u"COMPOSITE"_s}));
  EXPECT_EQ(LocalStorage::indexListDB->getIndex(u"LQ45"_s).member, (QStringList{u"BBRI"_s, u"ASII"_s}));
  ASSERT_TRUE(LocalStorage::memberOfIndexDB);
  EXPECT_EQ(LocalStorage::memberOfIndexDB->getMember(u"LQ45"_s).memberIndexCode, (QStringList{u"BBRI"_s, u"ASII"_s}));
  EXPECT_EQ(LocalStorage::memberOfIndexDB->getMember(u"JII"_s).memberIndexCode, QStringList());  // stored null
  ASSERT_TRUE(LocalStorage::sectorListDB);
  EXPECT_EQ(LocalStorage::sectorListDB->sectorMap->keys(), (std::vector<QString>{u"10"_s, u"2"_s}));
  ASSERT_TRUE(LocalStorage::brokerListDB);
  EXPECT_EQ(LocalStorage::brokerListDB->getBroker(u"YP"_s),
            (BrokerModel{1, u"Mirae Asset Sekuritas"_s, u"YP"_s}));
  ASSERT_TRUE(LocalStorage::priceFractionDB);
  // This is neither the numeric order (200, 500, 5000) nor the text order, so only a map that
  // keeps insertion order passes.
  EXPECT_EQ(LocalStorage::priceFractionDB->fractionMap->keys(), (std::vector<QString>{u"200"_s, u"5000"_s, u"500"_s}));
  ASSERT_TRUE(LocalStorage::holidaysDB);
  // The later date comes first and the second holiday has no description: loading neither sorts
  // nor fills in.
  EXPECT_EQ(*LocalStorage::holidaysDB,
            (ListHolidaysModel{std::vector<HolidaysModel>{{20241225, u"Christmas"_s}, {20240101, {}}}}));
  ASSERT_TRUE(LocalStorage::sourceTagDB);
  EXPECT_EQ(LocalStorage::sourceTagDB->sources->size(), 2u);
  EXPECT_EQ(LocalStorage::listHashKey.date, QDateTime(QDate(2024, 5, 2), QTime(9, 30, 0, 123)));
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::SectorData), u"s1"_s);
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::StockData), u"k9"_s);

  const UserPreferencesModel& p = LocalStorage::userPreferencesDB;
  EXPECT_FALSE(p.isDarkTheme);
  EXPECT_TRUE(p.isSidebarModeGrid);
  EXPECT_EQ(p.customHost, u"10.0.0.7:8088"_s);
  EXPECT_EQ(p.windowsWidth, 1600.5);
  EXPECT_EQ(p.windowsHeight, 900);
  EXPECT_EQ(p.mainMenu, (QStringList{u"Order"_s, u"Portfolio"_s}));
  EXPECT_EQ(LocalStorage::savedLoginId, u"alice"_s);
  EXPECT_EQ(LocalStorage::savedLastChange, 1714600000000);
}

TEST_F(EarlierStoreTest, EveryEntryWritesBackByteForByte) {
  startRun();
  const char* names[] = {StoreKey::HashKey,    StoreKey::StockList,     StoreKey::IndexList, StoreKey::NewDB,
                         StoreKey::SectorList, StoreKey::BrokerList,    StoreKey::PriceFraction,
                         StoreKey::Holidays,   StoreKey::SourceDB,      StoreKey::UserPreferences,
                         StoreKey::IdSaved,    StoreKey::LogApp};
  for (const char* name : names) {
    const auto text = LocalStorage::localStore->read(QString::fromLatin1(name));
    // Stops at the first missing entry and names it, because the text is dereferenced next.
    ASSERT_TRUE(text) << name;
    QString error;
    const auto value = json::parseObject(text->toUtf8(), &error);
    ASSERT_TRUE(value) << name << ": " << error.toStdString();
    // Equal bytes mean that key order, number form and escapes all survive parsing; 900 written
    // back as 900.0 would fail here.
    EXPECT_EQ(json::write(*value), text->toUtf8()) << name;
  }
}

TEST_F(EarlierStoreTest, TheLogReads) {
  startRun();
  // Read as of its own day: the copy in the file is older than a week by now.
  const auto text = LocalStorage::localStore->read(QString::fromLatin1(StoreKey::LogApp));
  ASSERT_TRUE(text);
  // The moment is passed in, so the result does not depend on the clock: 20:00 is less than two
  // hours after the log's own 18:26:09.
  const LogModel log = WLog::parseStored(*text, QDateTime(QDate(2026, 12, 14), QTime(20, 0)));
  EXPECT_EQ(log.date, QDateTime(QDate(2026, 12, 14), QTime(18, 26, 9, 578)));
  // Commas separate the fields of a line, so the message carries U+02CF where a comma would stand,
  // and the first five commas remain the only ones.
  EXPECT_EQ(log.data, (QStringList{u"NAVIGATION,INFO,/login,2026-12-14,18:26:09,Opened\u02cf  with a comma\u02cf and a break"_s,
                                   u"SEND-ACTION,WARNING,/login,2026-12-14,18:26:09,Na\u00efve \u00b5 \"quoted\""_s}));
}
