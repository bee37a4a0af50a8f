/*
 * Checks the enciphered local store from the cipher up to whole runs of the program. The cipher
 * tests call StoreCipher alone, while most LocalStoreTest cases save through LocalStorage, end the
 * run with endRun() and then read the file or start again with startRun(). LocalStorage, WLog and
 * AppEnv are global state, and writes are gathered before they reach the file, so a run has to end
 * before its file is examined or altered. The StoreContainer tests work on the file layer
 * directly, two of them in a forked child, to show that a killed or refused write leaves a whole
 * file or none.
 */
#include "core/store/local_store_service.h"
#include "core/base/service_registry.h"
#include "core/store/store_container.h"
#include "core/text/string_formatters.h"
#include "core/store/store_fixture.h"
#include "support/qt_wait.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tiller;
using namespace Qt::StringLiterals;
using tiller::test::StoreFixture;

namespace {

// Turns a key or IV into a different one of the same length and characters, so
// StoreCipher::create() still accepts it.
QString reversed(QString s) {
  std::reverse(s.begin(), s.end());
  return s;
}

// Changes one Base64 character in the middle into another valid one.
QString flipOne(QString s) {
  // The middle lies away from any padding, so the text stays decodable and keeps its length. An A
  // becomes B and anything else becomes A, so a change is certain. The text must not be empty.
  const qsizetype i = s.size() / 2;
  s[i] = s[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  return s;
}

// Builds a list in the order of the codes and numbers the sectors from 1: BBRI, ASII gives BBRI
// sector 1 and ASII sector 2.
ListStockModel stocks(const QStringList& codes) {
  OrderedMap<QString, StockModel> map;
  qint64 sector = 1;
  for (const QString& c : codes)
    map.insert(c, StockModel::make(c, c + u" Tbk"_s, QStringLiteral("ORDI"), QString(), sector++));
  return ListStockModel{map};
}

// Each id must be a number written as text, since toLongLong() gives 0 for anything else; the map
// key remains the text itself.
ListSectorModel sectors(const QStringList& ids) {
  OrderedMap<QString, SectorModel> map;
  for (const QString& id : ids) map.insert(id, SectorModel{id.toLongLong(), u"Sector "_s + id, QStringLiteral("Ind")});
  return ListSectorModel{map};
}

}  // namespace

// --- the cipher -------------------------------------------------------------

class StoreCipherTest : public StoreFixture {};

TEST_F(StoreCipherTest, KeyAndIvMustHaveTheirForm) {
  struct Case {
    QString key, iv;
    bool ok;
  };
  // Each bad case breaks one rule: a key one character short or long, a hyphen or a non-ASCII
  // letter in its last place, an IV one short or with a letter among its digits. The last case has
  // neither key nor IV.
  const Case cases[] = {
      {key_, iv_, true},
      {key_.left(31), iv_, false},
      {key_ + u"x"_s, iv_, false},
      {key_.left(31) + u"-"_s, iv_, false},
      {key_.left(31) + u"\u00e9"_s, iv_, false},
      {key_, iv_.left(15), false},
      {key_, iv_.left(15) + u"a"_s, false},
      {QString(), QString(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(StoreCipher::create(c.key, c.iv).has_value(), c.ok) << c.key.size() << c.iv;
}

TEST_F(StoreCipherTest, SameTextSameCipherTextAndBack) {
  auto cipher = StoreCipher::create(key_, iv_);
  ASSERT_TRUE(cipher);
  // Covers no text, one byte, exactly one block of 16 and characters of up to four bytes, because
  // padding depends on UTF-8 bytes and not on characters.
  for (const QString& text : {QString(), u"a"_s, u"0123456789abcdef"_s, u"h\u00e9llo \u20ac 😀"_s}) {
    const QString enc = cipher->encipher(text);
    EXPECT_EQ(enc, cipher->encipher(text)) << "a name must be a stable look-up key";
    EXPECT_NE(enc, text);
    // Padded to whole blocks, then a 16-byte tag.
    const qsizetype plain = text.toUtf8().size();
    // Padding adds at least one byte, so 16 plain bytes grow to 32 and take 48 with the tag, and
    // the empty text takes 16 + 16 = 32.
    EXPECT_EQ(QByteArray::fromBase64(enc.toLatin1()).size(), (plain / 16 + 1) * 16 + 16);
    EXPECT_EQ(cipher->decipher(enc), text);
  }
  EXPECT_FALSE(cipher->checkValue().contains(key_));
  // The check value has to change with the key and with the IV, or a store written under another
  // pair could not be recognised.
  EXPECT_NE(StoreCipher::create(reversed(key_), iv_)->checkValue(), cipher->checkValue());
  EXPECT_NE(StoreCipher::create(key_, reversed(iv_))->checkValue(), cipher->checkValue());
}

TEST_F(StoreCipherTest, AlteredOrForeignTextReadsAsNothing) {
  auto cipher = StoreCipher::create(key_, iv_);
  auto other = StoreCipher::create(reversed(key_), iv_);
  const QString good = cipher->encipher(u"{\"isDarkTheme\":1}"_s);
  // Empty and undecodable text, a cut end, a changed middle, a changed end, the output of another
  // key, 48 bytes that were never enciphered and a stray non-ASCII character. Each must give no
  // value, never a wrong one.
  const QString cases[] = {
      QString(),
      u"***"_s,
      good.left(good.size() - 4),
      flipOne(good),
      good.left(good.size() - 3) + (good.endsWith(u"A=="_s) ? u"B=="_s : u"A=="_s),  // the tag
      other->encipher(u"{\"isDarkTheme\":1}"_s),
      QString::fromLatin1(QByteArray(48, '\x10').toBase64()),
      good + u"\u00e9"_s,
  };
  for (const auto& c : cases) EXPECT_FALSE(cipher->decipher(c)) << c;
}

// --- the store over runs ----------------------------------------------------

class LocalStoreTest : public StoreFixture {};

TEST_F(LocalStoreTest, FirstRunGivesDefaultsAndAsksForEveryTable) {
  startRun();
  EXPECT_FALSE(LocalStorage::stockListDB);
  EXPECT_FALSE(LocalStorage::indexListDB);
  EXPECT_FALSE(LocalStorage::sectorListDB);
  EXPECT_FALSE(LocalStorage::brokerListDB);
  EXPECT_FALSE(LocalStorage::holidaysDB);
  EXPECT_FALSE(LocalStorage::priceFractionDB);
  EXPECT_FALSE(LocalStorage::sourceTagDB);
  // Every absent table has the empty hash code, in this order, so it is downloaded.
  EXPECT_EQ(LocalStorage::listHashKey.hashKeyData.keys(),
            (std::vector<QString>{"StockData", "IndexData", "SectorData", "BrokerData", "HolidaysData",
                                  "PriceFractionsData", "SourceTagData"}));
  for (const auto& [name, h] : LocalStorage::listHashKey.hashKeyData) {
    EXPECT_EQ(h.hashKeyCode, QString()) << name;
    // The flag kept beside a code must be the one that belongs to its name.
    EXPECT_EQ(h.hashFlag, Hash::flag(*Hash::fromName(name)));
  }
  EXPECT_FALSE(LocalStorage::listHashKey.date);
  // The members map is stored empty at once.
  ASSERT_TRUE(LocalStorage::memberOfIndexDB);
  EXPECT_TRUE(LocalStorage::memberOfIndexDB->memberMap->empty());
  // Nothing was saved by this test, so the start itself wrote this entry.
  EXPECT_TRUE(LocalStorage::localStore->read(StoreKey::NewDB));
  // Equality with a default-built model covers every preference at once; the next line pins the
  // host among them.
  EXPECT_EQ(LocalStorage::userPreferencesDB, UserPreferencesModel());
  EXPECT_EQ(LocalStorage::userPreferencesDB.customHost, currentHost());
  EXPECT_FALSE(LocalStorage::idSavedDB);
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 60);
  EXPECT_TRUE(GlobalVariables::globalTNC2Aggre());

  // The file is examined only after the run has ended, when no write is waiting any more.
  endRun();
  // The mask keeps the two read bits, so the result is 0 only if neither the group nor others may
  // read the file.
  EXPECT_EQ(QFile::permissions(storeFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  const auto entries = fileEntries();
  ASSERT_TRUE(entries.count(LocalStoreService::kCheckEntry));
  const QString check = entries.at(LocalStoreService::kCheckEntry);
  // This entry has a plain name and is found without the cipher; its value must match the cipher
  // of this run.
  EXPECT_EQ(check, LocalStorage::localStore->cipher()->checkValue());
  for (const auto& [name, value] : entries) {
    EXPECT_FALSE(value.contains(key_));
    EXPECT_FALSE(name.contains(QLatin1String("newDB")));  // names are enciphered too
  }
}

TEST_F(LocalStoreTest, ValuesSurviveReopeningInTheirOrder) {
  startRun();
  const ListStockModel stockList = stocks({"BBRI", "ASII", "BBCA"});
  // No ascending order gives 10, 2, 1: by number it would be 1, 2, 10 and as text 1, 10, 2. Only
  // kept insertion order passes.
  const ListSectorModel sectorList = sectors({"10", "2", "1"});
  ListHashKeyModel hashes;
  // SectorData goes in before StockData, the reverse of the order used for absent tables, so the
  // check of the first key below shows that the stored order wins.
  hashes.changeHasKey(HashEnum::SectorData, u"s1"_s);
  hashes.changeHasKey(HashEnum::StockData, u"k9"_s);
  hashes.date = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 0, 123));
  ListIndexModel indexList{OrderedMap<QString, IndexModel>{}};
  indexList.indexMap->insert("LQ45", IndexModel{"LQ45", "h1", {}});
  indexList.indexMap->insert("COMPOSITE", IndexModel{"COMPOSITE", "h2", {}});
  ListMemberOfIndexListModel members{OrderedMap<QString, MemberOfIndexListModel>{}};
  members.memberMap->insert("LQ45", MemberOfIndexListModel{"LQ45", QStringList{"BBRI", "ASII"}});
  ListBrokerModel brokers{OrderedMap<QString, BrokerModel>{}};
  brokers.brokerMap->insert("YP", BrokerModel{1, QStringLiteral("Mirae"), QStringLiteral("YP")});
  // A broker with only its code: both absent fields must come back absent, not as 0 or empty text.
  brokers.brokerMap->insert("AK", BrokerModel{std::nullopt, std::nullopt, QStringLiteral("AK")});
  ListPriceFraction fractions{OrderedMap<QString, PriceFraction>{}};
  fractions.fractionMap->insert("200", PriceFraction{200, 1});
  fractions.fractionMap->insert("5000", PriceFraction{5000, 25});
  fractions.fractionMap->insert("500", PriceFraction{500, 5});
  ListHolidaysModel holidays{std::vector<HolidaysModel>{{20241225, QStringLiteral("Christmas")}, {20240101, {}}}};
  ListSourceModel sources{std::vector<SourceIdModel>{{3, QStringLiteral("OL"), QStringLiteral("Online")}}};

  LocalStorage::saveStockList(stockList);
  LocalStorage::saveSectorList(sectorList);
  LocalStorage::saveHashMaster(hashes);
  LocalStorage::saveIndexList(indexList);
  LocalStorage::saveNewDBMemberOfIndex(members);
  LocalStorage::saveBrokerList(brokers);
  LocalStorage::savePriceFraction(fractions);
  LocalStorage::saveHoliday(holidays);
  LocalStorage::saveSourceTagList(sources);
  LocalStorage::userPreferencesDB.isDarkTheme = false;
  LocalStorage::userPreferencesDB.mainMenu = {"Order", "Portfolio"};
  LocalStorage::userPreferencesDB.windowsWidth = 1600.5;
  LocalStorage::saveUserPreference();
  LocalStorage::saveLoginOnSend(u"alice"_s, true, 1714600000000);
  // The pending writes have to reach the file before the second run reads it.
  endRun();

  startRun();
  ASSERT_TRUE(LocalStorage::stockListDB);
  EXPECT_EQ(*LocalStorage::stockListDB, stockList);
  EXPECT_EQ(LocalStorage::stockListDB->stockMap->keys(), (std::vector<QString>{"BBRI", "ASII", "BBCA"}));
  EXPECT_EQ(LocalStorage::sectorListDB->sectorMap->keys(), (std::vector<QString>{"10", "2", "1"}));
  EXPECT_EQ(*LocalStorage::sectorListDB, sectorList);
  EXPECT_EQ(*LocalStorage::indexListDB, indexList);
  EXPECT_EQ(*LocalStorage::memberOfIndexDB, members);
  EXPECT_EQ(*LocalStorage::brokerListDB, brokers);
  EXPECT_EQ(LocalStorage::priceFractionDB->fractionMap->keys(), (std::vector<QString>{"200", "5000", "500"}));
  EXPECT_EQ(*LocalStorage::holidaysDB, holidays);
  EXPECT_EQ(*LocalStorage::sourceTagDB, sources);
  // Hash keys as stored, plus the empty codes of the tables still missing.
  EXPECT_EQ(LocalStorage::listHashKey.date, hashes.date);
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::SectorData), "s1");
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::StockData), "k9");
  // SectorData was stored first and stays in front, although this start added codes for the tables
  // without one.
  EXPECT_EQ(LocalStorage::listHashKey.hashKeyData.keys().front(), "SectorData");
  EXPECT_FALSE(LocalStorage::userPreferencesDB.isDarkTheme);
  EXPECT_EQ(LocalStorage::userPreferencesDB.mainMenu, (QStringList{"Order", "Portfolio"}));
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsWidth, 1600.5);
  EXPECT_EQ(LocalStorage::savedLoginId, "alice");
  EXPECT_TRUE(LocalStorage::savedIsSave);
  EXPECT_EQ(LocalStorage::savedLastChange, 1714600000000);
}

TEST_F(LocalStoreTest, AnotherKeyErasesEverythingAndStartsAfresh) {
  startRun();
  LocalStorage::saveStockList(stocks({"BBRI"}));
  LocalStorage::userPreferencesDB.isDarkTheme = false;
  LocalStorage::saveUserPreference();
  LocalStorage::saveLoginOnSend(u"alice"_s, true, 1);
  WLog::info(u"before the key changed"_s, u"ACTION"_s);
  endRun();
  // The size of the full store, against which the erased one is compared.
  const size_t before = fileEntries().size();

  // The reversed key is still valid in form, so the run opens the store and meets a foreign check
  // value, instead of going on without a cipher.
  useStoreKey(reversed(key_));
  startRun();
  EXPECT_FALSE(LocalStorage::stockListDB);
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isDarkTheme);
  EXPECT_FALSE(LocalStorage::idSavedDB);
  EXPECT_EQ(LocalStorage::savedLoginId, QString());
  // The log is kept in the store as well, so its old lines go with the rest; the line about the
  // erasing belongs to the new run.
  EXPECT_FALSE(WLog::lines().join('\n').contains(u"before the key changed"_s));
  EXPECT_TRUE(WLog::lines().join('\n').contains(u"erased"_s));
  endRun();
  // Erased, not merely unreadable: only the check value and what this run wrote remain.
  const auto after = fileEntries();
  EXPECT_LT(after.size(), before);
  EXPECT_EQ(after.size(), 3u);  // check value, the empty members map, the new log

  // Back to the first key: the old data is gone for good.
  AppEnv::init();
  startRun();
  // Had the second run left the old entries in the file, the first key would make them readable
  // again here.
  EXPECT_FALSE(LocalStorage::stockListDB);
}

TEST_F(LocalStoreTest, AValueAlteredByHandReadsAsAbsentWhileTheRestLoads) {
  startRun();
  LocalStorage::saveStockList(stocks({"BBRI", "ASII"}));
  LocalStorage::saveSectorList(sectors({"1"}));
  LocalStorage::userPreferencesDB.isDarkTheme = false;
  LocalStorage::saveUserPreference();
  // Entries are named by cipher text. The same text always gives the same name, so the one worked
  // out here finds the entry in the file later.
  const QString stockName = LocalStorage::localStore->cipher()->encipher(StoreKey::StockList);
  endRun();

  auto entries = fileEntries();
  ASSERT_TRUE(entries.count(stockName));
  // One changed character is enough for deciphering to fail, so the value gives nothing at all
  // instead of a damaged list.
  entries[stockName] = flipOne(entries[stockName]);
  writeFileEntries(entries);

  startRun();
  EXPECT_FALSE(LocalStorage::stockListDB);
  ASSERT_TRUE(LocalStorage::sectorListDB);
  EXPECT_FALSE(LocalStorage::userPreferencesDB.isDarkTheme);
  // The lost table is back to the empty code, which marks it for download.
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::StockData), QString());
}

TEST_F(LocalStoreTest, UnreadableRecordsCountAsAbsent) {
  startRun();
  auto& store = *LocalStorage::localStore;
  // Six kinds of damage: no JSON, an array at the top, text in place of a number, a number in
  // place of a record, an object in place of a list, and text in place of a record.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {StoreKey::StockList, "not json"},
      {StoreKey::IndexList, "[1,2]"},
      {StoreKey::SectorList, R"({"1":{"sectorId":"one"}})"},
      {StoreKey::BrokerList, R"({"YP":5})"},
      {StoreKey::Holidays, R"({"holidays":{}})"},
      {StoreKey::NewDB, R"({"LQ45":"BBRI"})"},
  };
  // Written through the store, these texts decipher well, so it is their content that gets them
  // refused.
  for (const auto& c : cases) store.write(QString::fromLatin1(c.name), QString::fromLatin1(c.text));
  // Reads the tables again from the same open store, without a new run.
  LocalStorage::initDb();
  EXPECT_FALSE(LocalStorage::stockListDB);
  EXPECT_FALSE(LocalStorage::indexListDB);
  EXPECT_FALSE(LocalStorage::sectorListDB);
  EXPECT_FALSE(LocalStorage::brokerListDB);
  EXPECT_FALSE(LocalStorage::holidaysDB);
  // An unreadable members map is replaced by an empty one.
  ASSERT_TRUE(LocalStorage::memberOfIndexDB);
  EXPECT_TRUE(LocalStorage::memberOfIndexDB->memberMap->empty());
  QString error;
  EXPECT_FALSE(ListMemberOfIndexListModel::fromJson(*json::parseObject(R"({"LQ45":"BBRI"})"), &error));
  // The message names the key and shows the refused value as JSON, hence the quotes around BBRI.
  EXPECT_EQ(error, R"(Invalid JSON format for MemberOfIndexListModel: key=LQ45, value="BBRI")");
}

TEST_F(LocalStoreTest, AStockListReadAgainReplacesTheListOnlyWhenTheReadSucceeds) {
  startRun();
  LocalStorage::saveStockList(stocks({"BBRI", "ASII"}));
  // Only the list in memory changes here. If both held the same stocks, a reload that did nothing
  // would pass.
  LocalStorage::stockListDB = stocks({"BBCA"});  // what memory holds differs from the store
  EXPECT_TRUE(LocalStorage::reloadStockList());
  EXPECT_EQ(*LocalStorage::stockListDB, stocks({"BBRI", "ASII"}));

  // Unreadable or absent in the store: the list in memory stays.
  LocalStorage::localStore->write(QString::fromLatin1(StoreKey::StockList), QStringLiteral("not json"));
  EXPECT_FALSE(LocalStorage::reloadStockList());
  EXPECT_EQ(*LocalStorage::stockListDB, stocks({"BBRI", "ASII"}));
  // A missing entry is a failed read, not an empty list, so the reload must leave memory alone
  // here too.
  LocalStorage::localStore->removeEntry(QString::fromLatin1(StoreKey::StockList));
  EXPECT_FALSE(LocalStorage::reloadStockList());
  EXPECT_EQ(*LocalStorage::stockListDB, stocks({"BBRI", "ASII"}));
}

TEST_F(LocalStoreTest, AWriteReadsBackInTheSameTurnAndReachesTheFileSoonAfter) {
  startRun();
  // Ending the run writes out what the start left pending, so from here on the write count moves
  // for the probe alone.
  endRun();
  auto& store = *LocalStorage::localStore;
  // The store object remains usable after endRun(); the count is taken before the probe so that
  // only the difference matters.
  const int writes = store.container()->writeCount();
  store.write(u"probe"_s, u"one"_s);
  store.write(u"probe"_s, u"two"_s);
  EXPECT_EQ(store.read(u"probe"_s), "two");
  EXPECT_EQ(store.container()->writeCount(), writes);  // not yet: writes are coalesced
  ASSERT_TRUE(test::waitUntil([&] { return !store.container()->hasPending(); }));
  // Two writes to one name cost one file write, so the count rises by 1 and not by 2.
  EXPECT_EQ(store.container()->writeCount(), writes + 1);
  EXPECT_TRUE(fileEntries().count(store.cipher()->encipher(u"probe"_s)));
}

TEST_F(LocalStoreTest, AnUnparseableFileIsMovedAsideAndTheDefaultsApply) {
  // QFile creates no folders, so the folder must exist before the file is written by hand.
  QDir().mkpath(dir_.path());
  {
    // The inner scope closes the file, which puts the bytes on disk before the run opens it.
    QFile f(storeFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text breaks off inside an entry, so it cannot be parsed as JSON.
    f.write("{\"tillerStore\":1,\"entries\":{\"abc\":");
  }
  startRun();
  const QString aside = LocalStorage::localStore->container()->movedAside();
  ASSERT_FALSE(aside.isEmpty());
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The moved file must hold the same bytes: nothing is repaired or dropped.
  EXPECT_EQ(kept.readAll(), QByteArray("{\"tillerStore\":1,\"entries\":{\"abc\":"));
  EXPECT_EQ(LocalStorage::userPreferencesDB, UserPreferencesModel());
  ASSERT_FALSE(WLog::lines().isEmpty());
  EXPECT_TRUE(WLog::lines().last().startsWith(u"INITIALIZE,ERROR,"_s));
  EXPECT_TRUE(WLog::lines().last().contains(u"moved aside"_s));
  endRun();
  // A new, readable store now stands under the usual name.
  EXPECT_FALSE(fileEntries().empty());
}

// A store file that cannot even be opened is kept aside, never replaced by the
// empty store of this run. Root reads any mode, so the folder case covers it there.
TEST_F(LocalStoreTest, AStoreFileThatCannotBeOpenedIsMovedAsideNotReplaced) {
  enum class Block { Mode000, Mode200, FolderInItsPlace };
  const struct {
    const char* what;
    Block block;
  } cases[] = {{"mode 000", Block::Mode000}, {"mode 200", Block::Mode200}, {"a folder", Block::FolderInItsPlace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.block != Block::FolderInItsPlace && geteuid() == 0) continue;  // root opens any mode
    // Every case begins with an empty folder, so an aside file from the case before cannot be
    // mistaken for this one's.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    startRun();
    LocalStorage::saveStockList(stocks({"BBRI"}));
    endRun();
    // Holds the bytes of a good store, to be compared with the aside copy at the end.
    QByteArray before;
    {
      QFile f(storeFile());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      before = f.readAll();
    }
    switch (c.block) {
      case Block::Mode000: ASSERT_TRUE(QFile::setPermissions(storeFile(), {})); break;
      // This file can be written but not read, the case in which even a plain overwrite would
      // succeed.
      case Block::Mode200: ASSERT_TRUE(QFile::setPermissions(storeFile(), QFileDevice::WriteOwner)); break;
      case Block::FolderInItsPlace:
        // The file steps aside, a folder takes its name, and the file moves into it. The folder is
        // then not empty, and its content can still be compared.
        ASSERT_TRUE(QFile::rename(storeFile(), dir_.path() + u"/kept"_s));
        ASSERT_TRUE(QDir().mkpath(storeFile()));
        ASSERT_TRUE(QFile::rename(dir_.path() + u"/kept"_s, storeFile() + u"/kept"_s));
        break;
    }

    startRun();
    const QString aside = LocalStorage::localStore->container()->movedAside();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_FALSE(LocalStorage::stockListDB);
    EXPECT_TRUE(WLog::lines().join(u'\n').contains(u"moved aside"_s));
    endRun();
    // The old content is kept whole beside the new store.
    const QString keptFile = c.block == Block::FolderInItsPlace ? aside + u"/kept"_s : aside;
    // The aside file still has the mode set above, so it must be made readable before it is
    // compared.
    QFile::setPermissions(keptFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile kept(keptFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    EXPECT_FALSE(fileEntries().empty());
  }
}

// When the file failed to load and cannot be moved aside either (here its
// aside name would be too long), the run keeps its writes in memory.
TEST(StoreContainerLoad, AFileThatFailedToLoadIsNeverOverwritten) {
  // The file names below have 240 + 6 = 246 characters. With the usual limit of 255 for a name,
  // nine are left for anything added to it.
  QTemporaryDir dir;
  // Room for the writer's temporary name, none for the aside name.
  const QString path = dir.path() + u'/' + QString(240, u'x') + u".store"_s;
  const QByteArray bytes("not a store");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  {
    StoreContainer c(path, -1);
    c.open();
    // Empty although the load failed: the file could not be moved and still stands in its place.
    EXPECT_TRUE(c.movedAside().isEmpty());
    c.setValue(u"a"_s, u"b"_s);
    EXPECT_EQ(c.value(u"a"_s), u"b"_s);
    // The value is readable in memory, yet flush() must report false because nothing went to disk.
    EXPECT_FALSE(c.flush());
    // Neither erasing nor the destruction of the container at the end of this scope may touch the
    // file; the bytes are compared after both.
    c.erase();
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);
  // The writer can write there: it is the failed load that holds it back.
  StoreContainer fresh(dir.path() + u'/' + QString(240, u'y') + u".store"_s, -1);
  fresh.open();
  fresh.setValue(u"a"_s, u"b"_s);
  // The name is just as long but no file was there to fail, so success shows that the length does
  // not hinder the write.
  EXPECT_TRUE(fresh.flush());
}

TEST_F(LocalStoreTest, ContainerFileFormat) {
  // What serialize() writes, parse() must read back with the same names and values.
  const StoreContainer::Entries entries{{"YeP7xi", "abc"}, {"n1", "v1"}};
  EXPECT_EQ(StoreContainer::parse(StoreContainer::serialize(entries)), entries);
  struct Case {
    const char* bytes;
    bool readable;
    size_t count;
  };
  // A file is readable when it is an object with tillerStore equal to 1 and an object of entries.
  // Empty input or bytes that are not UTF-8 are unreadable, which is not the same as an empty
  // store.
  const Case cases[] = {
      {R"({"tillerStore":1,"entries":{}})", true, 0},
      {R"({"tillerStore":1,"entries":{"a":"b","c":5}})", true, 1},  // a non-text value reads as absent
      {R"({"tillerStore":2,"entries":{}})", false, 0},
      {R"({"entries":{}})", false, 0},
      {R"({"tillerStore":1,"entries":[]})", false, 0},
      {R"([])", false, 0},
      {"", false, 0},
      {"\xff\xfe", false, 0},
  };
  for (const auto& c : cases) {
    auto parsed = StoreContainer::parse(QByteArray(c.bytes));
    EXPECT_EQ(parsed.has_value(), c.readable) << c.bytes;
    // An empty store is a value of size 0, an unreadable file is no value, so the size is checked
    // only when there is one.
    if (parsed) {
      EXPECT_EQ(parsed->size(), c.count) << c.bytes;
    }
  }
}

TEST(StoreContainerKill, AKilledWriterNeverLeavesAnUnreadableFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + u"/kill.store"_s;
  for (int round = 0; round < 16; ++round) {
    // The writer needs a process of its own, since SIGKILL ends all of it and gives it no chance
    // to clean up.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child: rewrite the file as fast as it can, each time a consistent set.
      StoreContainer c(path, -1);
      c.open();
      // About 300,000 characters make each write long enough for a kill to fall inside it. All
      // three values end in the same number, so a mix of two writes would show.
      const QString pad(300000, QLatin1Char('x'));
      // The loop has no end; the child stops only when it is killed.
      for (qint64 i = 1;; ++i) {
        const QString n = QString::number(i);
        c.setValue(u"a"_s, n);
        c.setValue(u"pad"_s, pad + n);
        c.setValue(u"b"_s, n);
        c.flush();
      }
      _exit(0);
    }
    // Once the first file is there, kill it somewhere in a later write.
    for (int waited = 0; !QFile::exists(path) && waited < 10000; ++waited) usleep(1000);
    // The delay spreads the kills over 0 to 25 ms: round 1 waits 3779 microseconds, round 6 waits
    // 22674, and round 7 wraps round to 1453. After the first round the file exists already, so
    // the delay also covers the child's start.
    usleep(static_cast<useconds_t>((round * 3779) % 25000));
    kill(pid, SIGKILL);
    int status = 0;
    // Once the child has been reaped it can no longer replace the file while it is being read, and
    // no zombie is left behind.
    waitpid(pid, &status, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "round " << round;
    auto entries = StoreContainer::parse(f.readAll());
    ASSERT_TRUE(entries) << "round " << round;
    const QString a = entries->at(u"a"_s);
    // The same number in all three values shows that they come from a single write.
    EXPECT_EQ(entries->at(u"b"_s), a);
    EXPECT_TRUE(entries->at(u"pad"_s).endsWith(a));
  }
}

// A write that fails at its end: the file system refuses the bytes only
// when they leave the write buffer (here a file size limit, as a full disk
// does). The write is reported as failed, and the file on disk is the old
// one or none, never an empty or partial one; the next write retries.
TEST(StoreContainerFullDisk, AWriteRefusedAtItsEndIsReportedAndLeavesTheOldFile) {
  // The limit lies between the sizes used below: the old store and the 600-byte one stay under it,
  // 4000 and 60000 bytes do not.
  constexpr rlim_t kLimit = 1024;
  const QString small(100, u's');
  // The two large sizes fail at different moments: 4000 bytes wait in the write buffer and are
  // refused when it is emptied, while 60000 overflow it and are refused during the write.
  const struct {
    const char* what;
    bool existing;  // a store of a few hundred bytes is there before
    int bytes;      // what the new write needs, about
    bool fits;
  } cases[] = {
      {"a first store within the write buffer", false, 4000, false},
      {"a first store beyond the write buffer", false, 60000, false},
      {"an existing store, the new one within the write buffer", true, 4000, false},
      {"an existing store, the new one beyond the write buffer", true, 60000, false},
      {"a store that fits", true, 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Tiller .store"_s;
    QByteArray before;
    if (c.existing) {
      StoreContainer old(path, -1);
      old.open();
      old.setValue(u"theme"_s, small);
      ASSERT_TRUE(old.flush());
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      before = f.readAll();
      // The old store has to fit under the limit, so that the padding alone causes the refusal.
      ASSERT_LT(before.size(), qsizetype(kLimit));
    }
    // The size limit and the ignored signal hold for a whole process, so they are set in a child
    // and vanish with it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child writes under the limit.
      std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed process
      // Only the soft limit is lowered; the hard one keeps the value read here.
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlimit tight{kLimit, limit.rlim_max};
      // The two result bits give at most 3, so 10 tells the parent that the set-up failed and not
      // the write.
      if (setrlimit(RLIMIT_FSIZE, &tight) != 0) _exit(10);
      int result = 0;
      {
        StoreContainer store(path, -1);
        store.open();
        store.setValue(u"theme"_s, small);
        store.setValue(u"pad"_s, QString(c.bytes, u'p'));
        // Bit 1 means the write succeeded and bit 2 that data still waits. A store that fits gives
        // 1, a refused one gives 2.
        if (store.flush()) result |= 1;
        if (store.hasPending()) result |= 2;
        _exit(result);  // without the store's last write: the file is as that write left it
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code to decode, so the test stops here and shows the
    // raw status.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    const int result = WEXITSTATUS(status);
    ASSERT_LT(result, 10) << "the limit could not be set";
    EXPECT_EQ((result & 1) != 0, c.fits) << "the write's result";
    EXPECT_EQ((result & 2) != 0, !c.fits) << "kept for the next write";
    // Hidden files are listed too, so that a leftover temporary file with a leading dot is seen.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (c.fits) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const auto entries = StoreContainer::parse(f.readAll());
      ASSERT_TRUE(entries);
      EXPECT_EQ(entries->at(u"pad"_s).size(), c.bytes);
    } else if (c.existing) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // After a refused write the old store must be there unchanged, byte for byte.
      EXPECT_EQ(f.readAll(), before);
      EXPECT_EQ(left, QStringList{u"Tiller .store"_s}) << "no temporary file left beside it";
    } else {
      EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(u", "_s));
    }
  }
}

TEST_F(LocalStoreTest, CustomHostGivesTheServiceAddresses) {
  struct Case {
    const char* customHost;
    const char* rest;  // nullptr: left as it was
    const char* chart;
  };
  // The port in the text is dropped and each service gets its own, so a host without a port works
  // as well. A slash, a blank, a port with a letter or a missing host leaves both addresses alone.
  const Case cases[] = {
      {"broker.example:8088", "broker.example:9001", "broker.example:3000"},
      {"10.1.2.3", "10.1.2.3:9001", "10.1.2.3:3000"},
      {"my_host-1.local:1", "my_host-1.local:9001", "my_host-1.local:3000"},
      {"bad/host:80", nullptr, nullptr},
      {"bad host", nullptr, nullptr},
      {"host:80x", nullptr, nullptr},
      {":8088", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    startRun();
    LocalStorage::userPreferencesDB.customHost = QString::fromUtf8(c.customHost);
    LocalStorage::saveUserPreference();
    LocalStorage::saveLoginOnSend(u"bob"_s, true, 42);
    // A marker that no case can produce tells an address left alone from one that was set.
    ServiceAddress::rest = u"untouched"_s;
    ServiceAddress::chart = u"untouched"_s;
    // Cleared in memory so that initDb() has to bring it back from the store.
    LocalStorage::savedLoginId.clear();
    LocalStorage::initDb();
    EXPECT_EQ(ServiceAddress::rest, c.rest ? QString::fromUtf8(c.rest) : u"untouched"_s) << c.customHost;
    EXPECT_EQ(ServiceAddress::chart, c.chart ? QString::fromUtf8(c.chart) : u"untouched"_s) << c.customHost;
    // The saved login loads whatever the host text.
    EXPECT_EQ(LocalStorage::savedLoginId, "bob") << c.customHost;
  }
}

TEST_F(LocalStoreTest, ClearCacheEmptiesEverythingNowAndAfterARestart) {
  startRun();
  LocalStorage::saveStockList(stocks({"BBRI"}));
  ListHashKeyModel hashes;
  hashes.changeHasKey(HashEnum::StockData, u"k"_s);
  LocalStorage::saveHashMaster(hashes);
  LocalStorage::userPreferencesDB.isDarkTheme = false;
  LocalStorage::saveUserPreference();
  WLog::info(u"old line"_s, u"ACTION"_s);
  int cleared = 0;
  auto sub = LocalStorage::cacheCleared.listen([&] { ++cleared; });

  LocalStorage::clearCache();
  // One notice per clearing, already delivered when clearCache() returns.
  EXPECT_EQ(cleared, 1);
  // The table is present but empty, unlike on a first run, where it is absent and could not be
  // dereferenced.
  EXPECT_TRUE(LocalStorage::stockListDB->isEmpty());
  EXPECT_TRUE(LocalStorage::listHashKey.hashKeyData.empty());
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isDarkTheme);
  // The old lines are gone, and the line about the clearing is the only one left.
  ASSERT_EQ(WLog::lines().size(), 1);
  EXPECT_TRUE(WLog::lines().first().startsWith(u"ACTION,INFO,/login,"_s));
  EXPECT_TRUE(WLog::lines().first().endsWith(u",Clearing Cache..."_s));
  endRun();

  startRun();
  for (bool empty : {LocalStorage::stockListDB->isEmpty(), LocalStorage::indexListDB->isEmpty(),
                     LocalStorage::sectorListDB->isEmpty(), LocalStorage::brokerListDB->isEmpty(),
                     LocalStorage::holidaysDB->isEmpty(), LocalStorage::priceFractionDB->isEmpty(),
                     LocalStorage::sourceTagDB->isEmpty(), LocalStorage::memberOfIndexDB->memberMap->empty()})
    EXPECT_TRUE(empty);
  // The tables were stored as empty ones and so are not absent, which is why this start adds no
  // empty codes.
  EXPECT_TRUE(LocalStorage::listHashKey.hashKeyData.empty());
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isDarkTheme);
  ASSERT_EQ(WLog::lines().size(), 1);
}

TEST_F(LocalStoreTest, LogOutRemovesOnlyTheLoginIdEntry) {
  startRun();
  auto& store = *LocalStorage::localStore;
  store.write(StoreKey::LoginId, u"alice"_s);
  LocalStorage::saveLoginOnSend(u"alice"_s, true, 1);
  // Takes no name: it removes the LoginId entry, while the login saved for the next start lives in
  // an entry of its own and stays.
  store.remove();
  EXPECT_FALSE(store.read(StoreKey::LoginId));
  EXPECT_TRUE(LocalStorage::readIdSaved());
}

TEST_F(LocalStoreTest, WithoutAUsableKeyTheRunGoesOnWithDefaults) {
  // These settings give a host but neither key nor IV, so no cipher can be made.
  AppEnv::initFromText(u"HOST=h:1"_s);
  clean();
  // The steps of a start are called one by one because the result of this one is needed. The log
  // takes the store object, so it is set up afterwards.
  EXPECT_FALSE(LocalStorage::initLocalStore(dir_.path()));
  WLog::config(LocalStorage::localStore);
  LocalStorage::initDb();
  LocalStorage::saveStockList(stocks({"BBRI"}));  // kept in memory only
  EXPECT_TRUE(LocalStorage::stockListDB);
  EXPECT_EQ(LocalStorage::userPreferencesDB, UserPreferencesModel());
  // Without a cipher no file is written at all, not even in plain text.
  EXPECT_FALSE(QFile::exists(storeFile()));
  ASSERT_FALSE(WLog::lines().isEmpty());
  // The first line of the log names the setting at fault, so the reason can be found, and it must
  // not show the key.
  EXPECT_TRUE(WLog::lines().first().contains(u"STORE_KEY"_s));
  EXPECT_FALSE(WLog::lines().first().contains(key_));
}
