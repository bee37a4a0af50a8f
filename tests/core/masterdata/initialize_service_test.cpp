/*
 * Checks how master data is loaded at start-up: the loader asks the server for a list of hash
 * codes, queues the tables whose code differs from the stored one or that are missing from the
 * store, and works through that queue one step at a time, ending with the lot size. A failed step
 * stops the queue until startUpdateData() repeats it or onActivateUsingOldLocalData() falls back
 * to the stored table. Tables and codes sit in the static LocalStorage, which restart() keeps as
 * the next run of the program would find it. In these tests load() and settle() return true once
 * the loader has come to rest, which includes resting on a failure, so success has to be checked
 * separately.
 */
#include "core/store/wlog.h"
#include "core/masterdata/master_data_fixture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace Qt::StringLiterals;
using tiller::test::MasterDataFixture;
using tiller::test::waitUntil;

namespace {

// The index step is followed by one member request for each index. Futures and options are steps
// of the queue too but send no request, so they are absent here although the "Need update" line
// names them.
const QStringList kAllInReplyOrder{"hash",          "sector",        "stock",          "broker",
                                   "index",         "member:COMPOSITE", "member:LQ45", "member:JII",
                                   "param:PRICE",   "param:HOLIDAYS", "param:SOURCETAG", "param:LOTSIZE"};

bool logHas(const QString& text) { return WLog::lines().join('\n').contains(text); }

class InitializeServiceTest : public MasterDataFixture {};

TEST_F(InitializeServiceTest, WhatTheHashReplyDecidesToLoad) {
  struct Case {
    const char* name;
    // Brings store and server into the state that the measured load starts from. It may run a
    // complete load of its own, whose traces are wiped before the measurement.
    std::function<void(InitializeServiceTest&)> arrange;
    QStringList calls;
    const char* needLine;
  };
  const Case cases[] = {
      {"an empty store loads every table in reply order, then the lot size",
       [](InitializeServiceTest&) {}, kAllInReplyOrder,
       "Need update [SectorData,StockData,BrokerData,IndexData,FuturesData,OptionsData,PriceFractionsData,"
       "HolidaysData,SourceTagData,LotSize,]"},
      {"nothing changed loads only the lot size",
       [](InitializeServiceTest& t) {
         ASSERT_TRUE(t.load());
         t.restart();
       },
       {"hash", "param:LOTSIZE"}, "Need update [LotSize,]"},
      {"one changed table loads that table and the lot size",
       [](InitializeServiceTest& t) {
         ASSERT_TRUE(t.load());
         // Only the broker code on the server moves to v2, so it is the one stored code that no
         // longer matches.
         t.server->setHash(HashEnum::BrokerData, u"v2"_s);
         t.restart();
       },
       {"hash", "broker", "param:LOTSIZE"}, "Need update [BrokerData,LotSize,]"},
      {"a table missing from the store is loaded although its code is stored",
       [](InitializeServiceTest& t) {
         ASSERT_TRUE(t.load());
         t.restart();
         // The table goes but its code stays, which shows that an equal code alone is not enough
         // to skip a download.
         LocalStorage::sectorListDB.reset();
       },
       {"hash", "sector", "param:LOTSIZE"}, "Need update [SectorData,LotSize,]"},
      {"a failed hash request loads every table in the fixed order",
       [](InitializeServiceTest& t) { t.server->failing.insert(u"hash"_s); },
       {"hash", "stock", "index", "member:COMPOSITE", "member:LQ45", "member:JII", "param:SOURCETAG",
        "param:PRICE", "broker", "sector", "param:HOLIDAYS", "param:LOTSIZE"},
       "Need update [StockData,IndexData,SourceTagData,PriceFractionsData,BrokerData,SectorData,FuturesData,"
       "OptionsData,HolidaysData,LotSize,]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest sets the fixture up once per test, not per case. Tearing down first pairs with gtest's
    // own SetUp(), and the SetUp() of the last round is paired with gtest's final TearDown().
    TearDown();
    SetUp();
    c.arrange(*this);
    // Calls, log and completions are reset only after arrange(), as a load made there would
    // otherwise be counted with the one under test.
    server->calls.clear();
    WLog::reset();
    completions = 0;
    ASSERT_TRUE(load());
    EXPECT_EQ(server->calls, c.calls);
    // The log keeps descriptions in escaped form, so the expected text has to go through the same
    // escaping before it is searched for.
    EXPECT_TRUE(logHas(WLog::escapeDescription(QString::fromLatin1(c.needLine)))) << WLog::lines().join('\n');
    EXPECT_EQ(completions, 1);
    // The trailing blank is part of the text. The variant shown after falling back to stored data
    // reads "loaded" instead of "downloaded" and has no blank.
    EXPECT_EQ(loader->statusText(), u"All data downloaded successfully "_s);
    EXPECT_FALSE(loader->isLoaderVisible());
    EXPECT_FALSE(loader->isDownloading());
    EXPECT_TRUE(loader->downloadQueue.empty());
  }
}

TEST_F(InitializeServiceTest, AFullLoadStoresEveryTableAndItsCode) {
  server->lotSize = 500;
  ASSERT_TRUE(load());
  ASSERT_TRUE(LocalStorage::stockListDB);
  EXPECT_EQ(*LocalStorage::stockListDB->stockMap, server->stocks);
  EXPECT_EQ(*LocalStorage::brokerListDB, server->brokers);
  EXPECT_EQ(*LocalStorage::sectorListDB, server->sectors);
  EXPECT_EQ(*LocalStorage::indexListDB->indexMap, server->indexes);
  EXPECT_EQ(LocalStorage::memberOfIndexDB->getMember(u"LQ45"_s).memberIndexCode, (QStringList{"BBCA", "BBRI"}));
  EXPECT_EQ(*LocalStorage::priceFractionDB, server->fractions);
  EXPECT_EQ(*LocalStorage::holidaysDB, server->holidays);
  EXPECT_EQ(*LocalStorage::sourceTagDB, server->sources);
  EXPECT_EQ(parameters->lotSize(), 500);
  // A sample of kinds that includes FuturesData: a step without a request of its own still has to
  // store its code, or it would count as changed on the next run.
  for (HashEnum k : {HashEnum::StockData, HashEnum::SectorData, HashEnum::FuturesData, HashEnum::SourceTagData})
    EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(k), server->hashes.getHasKeyCode(k)) << Hash::name(k);
  EXPECT_TRUE(LocalStorage::listHashKey.date);
  EXPECT_TRUE(logHas(u"FuturesData success downloaded"_s));
  EXPECT_TRUE(logHas(u"OptionsData success downloaded"_s));
  // The store keeps it for the next run.
  restart();
  EXPECT_EQ(*LocalStorage::stockListDB->stockMap, server->stocks);
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::IndexData), u"v1-IndexData"_s);
}

TEST_F(InitializeServiceTest, StatusLinesFollowTheSteps) {
  QStringList seen;
  auto sub = loader->statusText.listen([&](const QString& s) { seen.append(s); });
  ASSERT_TRUE(load());
  // The listener receives the changes made after it was attached, so the list starts with the hash
  // step. Index members each have a line of their own, and the futures and options steps announce
  // themselves even though they send nothing.
  const QStringList expected{"Downloading HashKeyData ..",        "Downloading SectorData ..",
                             "Downloading StockData ..",          "Downloading BrokerData ..",
                             "Downloading IndexData ..",          "Downloading Member of COMPOSITE ..",
                             "Downloading Member of LQ45 ..",     "Downloading Member of JII ..",
                             "Downloading FuturesData ..",        "Downloading OptionsData ..",
                             "Downloading PriceFractionsData ..", "Downloading HolidaysData ..",
                             "Downloading SourceTagData ..",      "Downloading LotSize ..",
                             "All data downloaded successfully "};
  EXPECT_EQ(seen, expected);
}

TEST_F(InitializeServiceTest, RetryRepeatsTheFailedStepOnly) {
  server->failing.insert(u"broker"_s);
  ASSERT_TRUE(load());
  EXPECT_TRUE(loader->isFailed());
  EXPECT_TRUE(loader->isLoaderVisible());
  EXPECT_FALSE(loader->isDownloading());
  EXPECT_EQ(loader->statusText(), u"Error Downloading BrokerData"_s);
  // A failed kind stays at the front of the queue, and that is where a retry picks up again.
  EXPECT_EQ(loader->downloadQueue.front(), HashEnum::BrokerData);
  EXPECT_EQ(completions, 0);
  // Nothing of the failed table is stored or marked as received.
  EXPECT_FALSE(LocalStorage::brokerListDB);
  // Had the new code been stored despite the failure, the next run would take the table for
  // current and not ask for it.
  EXPECT_NE(LocalStorage::listHashKey.getHasKeyCode(HashEnum::BrokerData), u"v1-BrokerData"_s);
  EXPECT_TRUE(logHas(u"Stock data from server empty"_s));  // the waiter's reason, logged

  server->failing.clear();
  server->calls.clear();
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  // The retry starts with the failed request itself: hash, sector and stock, which had already
  // succeeded, are not sent again.
  EXPECT_EQ(server->calls.mid(0, 2), (QStringList{"broker", "index"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loader->statusText(), u"All data downloaded successfully "_s);
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::BrokerData), u"v1-BrokerData"_s);
}

TEST_F(InitializeServiceTest, ATimedOutStepFailsAndALateReplyChangesNothing) {
  // A silent request is never answered, unlike a failing one, so load() comes to rest only when
  // the loader's own time-out ends the step.
  server->silent.insert(u"sector"_s);
  ASSERT_TRUE(load());
  EXPECT_EQ(loader->statusText(), u"Error Downloading SectorData"_s);
  EXPECT_TRUE(logHas(u"Request time out"_s));
  // Completes the request by hand after the step has been given up. The short spin lets any queued
  // handler run before the store is checked for an unwanted table.
  loader->sectorRequest.setSuccess(server->sectors);  // the late reply
  test::spin(50);
  EXPECT_FALSE(LocalStorage::sectorListDB);
  EXPECT_TRUE(loader->isFailed());
}

TEST_F(InitializeServiceTest, RetryWhileAStepIsOutstandingSendsNothingMore) {
  server->silent.insert(u"stock"_s);
  // Called directly instead of through load(), which would wait for the loader to come to rest;
  // here the test has to act while the stock request is still open.
  loader->initConfig([this] { ++completions; });
  ASSERT_TRUE(waitUntil([&] { return server->calls.contains(u"stock"_s); }));
  // Both ways of continuing are tried during the open request. Neither may send a second stock
  // request or switch to local data; the step still ends by its time-out.
  loader->startUpdateData();
  loader->onActivateUsingOldLocalData();
  EXPECT_EQ(server->calls.count(u"stock"_s), 1);
  EXPECT_FALSE(loader->isUsingLocalData());
  ASSERT_TRUE(settle());
  EXPECT_EQ(loader->statusText(), u"Error Downloading StockData"_s);
}

TEST_F(InitializeServiceTest, UseExistingDataWithAStoredTable) {
  ASSERT_TRUE(load());
  // Two codes change but only the broker request fails. Sector comes earlier in the queue and is
  // stored as v2, which lets the test tell a renewed table from a kept one within the same run.
  server->setHash(HashEnum::BrokerData, u"v2"_s);
  server->setHash(HashEnum::SectorData, u"v2"_s);
  // Makes the server's broker table differ from the stored one, so the comparisons below can show
  // which of the two is in use.
  server->brokers.brokerMap->insert("ZP", BrokerModel{1, u"Maybank"_s, u"ZP"_s});
  server->failing = {u"broker"_s};
  restart();
  const ListBrokerModel storedBrokers = *LocalStorage::brokerListDB;

  ASSERT_TRUE(load());
  EXPECT_EQ(loader->statusText(), u"Error Downloading BrokerData"_s);
  loader->onActivateUsingOldLocalData();
  EXPECT_TRUE(loader->isUsingLocalData());
  ASSERT_TRUE(settle());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loader->statusText(), u"All data loaded successfully"_s);
  EXPECT_TRUE(logHas(u"BrokerData using old local data"_s));
  // The next kind was still asked of the server.
  EXPECT_EQ(server->calls, (QStringList{"hash", "sector", "broker", "param:LOTSIZE"}));
  EXPECT_EQ(*LocalStorage::brokerListDB, storedBrokers);
  // The kept table is not marked as received: the next run asks again.
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::BrokerData), u"v1-BrokerData"_s);
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::SectorData), u"v2"_s);

  server->failing.clear();
  restart();
  ASSERT_TRUE(load());
  // Sector is current by now, so besides the hash list and the lot size only the kept broker table
  // is requested, and this time it is replaced by the server's.
  EXPECT_EQ(server->calls, (QStringList{"hash", "broker", "param:LOTSIZE"}));
  EXPECT_EQ(*LocalStorage::brokerListDB, server->brokers);
}

TEST_F(InitializeServiceTest, AfterUseExistingDataLaterFailuresTakeTheStoredTableWithoutAsking) {
  ASSERT_TRUE(load());
  for (HashEnum k : {HashEnum::StockData, HashEnum::BrokerData}) server->setHash(k, u"v2"_s);
  server->failing = {u"stock"_s, u"broker"_s};
  restart();
  ASSERT_TRUE(load());
  // Pressed once, for the stock failure. When broker fails later it is still requested first, then
  // taken from the store without stopping for another decision.
  loader->onActivateUsingOldLocalData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(server->calls, (QStringList{"hash", "stock", "broker", "param:LOTSIZE"}));
  EXPECT_TRUE(logHas(u"BrokerData using old local data"_s));
}

TEST_F(InitializeServiceTest, UseExistingDataWithoutAStoredTable) {
  server->failing.insert(u"stock"_s);
  ASSERT_TRUE(load());
  loader->onActivateUsingOldLocalData();
  // The flag stays set although there was nothing to fall back to. The step remains failed and at
  // the front of the queue, so a retry is still possible.
  EXPECT_TRUE(loader->isUsingLocalData());  // the window drops "Use existing data"
  EXPECT_TRUE(loader->isFailed());
  EXPECT_TRUE(loader->isLoaderVisible());
  EXPECT_EQ(loader->downloadQueue.front(), HashEnum::StockData);
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::FAILED);
  EXPECT_EQ(NotificationPopup::recorded()[0].message, u"StockData local data didn't exist"_s);
  EXPECT_EQ(NotificationPopup::recorded()[0].title, u"Can't load local data"_s);
  EXPECT_TRUE(logHas(u"StockData local data didn't exist"_s));
  EXPECT_EQ(completions, 0);

  // A later failure of a table without stored data stops again, with the notice.
  server->failing = {u"broker"_s};
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(loader->statusText(), u"Error Downloading BrokerData"_s);
  // The second notice comes without another press of "Use existing data": the flag is still set,
  // so the loader tries the store by itself, finds no broker table and stops.
  EXPECT_EQ(NotificationPopup::recorded().size(), 2u);
  server->failing.clear();
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(completions, 1);
  // The wording follows the flag and not where the data came from, since in the end every table
  // here was downloaded.
  EXPECT_EQ(loader->statusText(), u"All data loaded successfully"_s);
}

TEST_F(InitializeServiceTest, ALotSizeFailureStillCompletes) {
  // A recognisable value that must survive the failed request. Unlike a table, a missing lot size
  // does not stop the loader: it logs the error, keeps the present value and completes.
  parameters->lotSize.set(250);
  server->failing.insert(u"param:LOTSIZE"_s);
  ASSERT_TRUE(load());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(loader->isInitialized);
  EXPECT_FALSE(loader->isLoaderVisible());
  EXPECT_EQ(parameters->lotSize(), 250);
  EXPECT_TRUE(logHas(u"Error Downloading LotSize"_s));
  EXPECT_TRUE(logHas(u"LotSize using old local data"_s));
}

TEST_F(InitializeServiceTest, ASecondLoginCompletesAtOnceUntilTheCacheIsCleared) {
  ASSERT_TRUE(load());
  server->calls.clear();
  int second = 0;
  loader->initConfig([&] { ++second; });
  EXPECT_EQ(second, 1);  // at once, inside the call
  test::spin(50);
  EXPECT_TRUE(server->calls.isEmpty());

  // Clearing the cache also has to reset the loader's isInitialized flag; otherwise the next login
  // would complete at once with an empty store.
  LocalStorage::clearCache();
  EXPECT_FALSE(loader->isInitialized);
  ASSERT_TRUE(load());
  EXPECT_EQ(server->calls, kAllInReplyOrder);
}

TEST_F(InitializeServiceTest, InitConfigDuringALoadOnlyTakesTheNewCompletion) {
  server->failing.insert(u"stock"_s);
  ASSERT_TRUE(load());
  int other = 0;
  // The loader is resting on the failed stock step with its queue intact. This call swaps the
  // completion callback without starting over, so the hash list is requested once in total and
  // only the new callback runs at the end.
  loader->initConfig([&] { ++other; });
  test::spin(30);
  EXPECT_EQ(server->calls.count(u"hash"_s), 1);
  server->failing.clear();
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(other, 1);
  EXPECT_EQ(completions, 0);
}

TEST_F(InitializeServiceTest, IndexMembersResumeAtThePendingCode) {
  server->failing.insert(u"member:LQ45"_s);
  ASSERT_TRUE(load());
  EXPECT_EQ(loader->statusText(), u"Failed download member of LQ45"_s);
  // COMPOSITE was answered and has left the list; LQ45 failed and stays in front of JII, so the
  // retry continues there and does not fetch COMPOSITE again.
  EXPECT_EQ(loader->indexHandler->pendingIndexCodes, (QStringList{"LQ45", "JII"}));
  EXPECT_TRUE(logHas(u"Index Downloader"_s));
  EXPECT_FALSE(LocalStorage::indexListDB);  // nothing stored before every member list is in

  server->failing.clear();
  server->calls.clear();
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->calls.mid(0, 3), (QStringList{"member:LQ45", "member:JII", "param:PRICE"}));
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(LocalStorage::memberOfIndexDB->memberMap);
  // The order is that of the server's list and not alphabetical. COMPOSITE, received before the
  // failure, must still be among the stored members.
  EXPECT_EQ(LocalStorage::memberOfIndexDB->memberMap->keys(), (std::vector<QString>{"COMPOSITE", "LQ45", "JII"}));
  EXPECT_EQ(LocalStorage::indexListDB->indexMap->keys(), (std::vector<QString>{"COMPOSITE", "LQ45", "JII"}));
}

TEST_F(InitializeServiceTest, AMemberReplyIsFiledUnderItsOwnCode) {
  IndexHandler& h = *loader->indexHandler;
  // The handler is driven directly, without a load that would set this state, and COMPOSITE is
  // kept silent so that no server reply gets in ahead of the one supplied by hand.
  loader->isDownloading.set(true);
  server->silent.insert(u"member:COMPOSITE"_s);
  h.onGetIndexListSuccess(server->indexes);
  // Answer the first request with the members of another index.
  ASSERT_TRUE(h.memberWaiter.isPending());
  h.memberWaiter.setSuccess(MemberOfIndexListModel{u"IDX30"_s, QStringList{"BBCA"}});
  // Progress follows the code that was requested, while the members are filed under the code that
  // the reply carries. That is why COMPOSITE leaves the pending list without ever appearing among
  // the received ones.
  ASSERT_TRUE(waitUntil([&] { return !h.pendingIndexCodes.contains(u"COMPOSITE"_s); }));
  EXPECT_TRUE(h.receivedMembers.contains(u"IDX30"_s));
  EXPECT_FALSE(h.receivedMembers.contains(u"COMPOSITE"_s));
}

TEST_F(InitializeServiceTest, AnEmptyIndexListStoresAnEmptyTableAndFinishes) {
  server->indexes.clear();
  ASSERT_TRUE(load());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(server->calls.join(',').contains(u"member:"_s));
  // An empty table must be present in the store, which is not the same as no table: a missing one
  // would be queued again whatever its code.
  ASSERT_TRUE(LocalStorage::indexListDB);
  EXPECT_TRUE(LocalStorage::indexListDB->isEmpty());
}

TEST_F(InitializeServiceTest, StoredPriceStepsReachTheOrderFormsWhenTheirCodeIsUnchanged) {
  ASSERT_TRUE(load());
  restart();
  // The restart leaves the parameters empty while the store keeps its table. As the next load
  // sends no param:PRICE request, the values expected below can only come from the store.
  EXPECT_TRUE(parameters->priceFractions().empty());
  ASSERT_TRUE(load());
  EXPECT_EQ(server->calls, (QStringList{"hash", "param:LOTSIZE"}));
  const std::vector<PriceFraction> expected{{0, 1}, {200, 2}, {500, 5}};
  EXPECT_EQ(parameters->priceFractions(), expected);
}

TEST_F(InitializeServiceTest, AHashEntryForTheHashStepItselfIsSkipped) {
  // A server listing flag 0 or 512 must not queue the hash step again (a
  // loop) or the lot size twice.
  server->hashes.hashKeyData.insert(u"HashKeyData"_s, HashKeyModel{0, u"x"_s});
  server->hashes.hashKeyData.insert(u"LotSize"_s, HashKeyModel{512, u"x"_s});
  server->hashes.hashKeyData.insert(QString(), HashKeyModel{4096, u"x"_s});
  ASSERT_TRUE(load());
  EXPECT_EQ(server->calls, kAllInReplyOrder);
}

TEST(HashMasterDataTest, UpdateLocalHashCopiesTheServerCodeAndDates) {
  // LocalStorage is static and this test has no fixture to clean it, so it is reset here and again
  // at the end.
  LocalStorage::reset();
  InitializeService loader;
  loader.onInit();
  HashMasterData& h = *loader.hashMasterData;
  h.updateLocalHash(HashEnum::StockData);  // no server list yet: nothing
  EXPECT_TRUE(LocalStorage::listHashKey.hashKeyData.empty());
  EXPECT_FALSE(LocalStorage::listHashKey.date);

  ListHashKeyModel server;
  server.changeHasKey(HashEnum::StockData, u"abc"_s);
  h.serverHashData = server;
  h.updateLocalHash(HashEnum::StockData);
  ASSERT_TRUE(LocalStorage::listHashKey.hashKeyData.contains(u"StockData"_s));
  EXPECT_EQ(*LocalStorage::listHashKey.hashKeyData.find(u"StockData"_s), (HashKeyModel{1, u"abc"_s}));
  EXPECT_TRUE(LocalStorage::listHashKey.date);
  // Emptied so that the next call can be seen to set it again. LotSize adds no entry of its own,
  // which is why the size stays at 1.
  LocalStorage::listHashKey.date.reset();
  h.updateLocalHash(HashEnum::LotSize);  // only the date changes
  EXPECT_EQ(LocalStorage::listHashKey.hashKeyData.size(), 1u);
  EXPECT_TRUE(LocalStorage::listHashKey.date);
  LocalStorage::reset();
}

}  // namespace
