// End to end: the master-data loader through the real connection to the
// in-process exchange, into the encrypted store, and the next runs.
#include "core/masterdata/initialize_service.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/bridge/master_data_requests.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "exchange/master_data.h"
#include "market/market_info_message_handler.h"
#include "market/master_data_packages.h"
#include "support/live_exchange.h"
#include "support/master_data_run.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tiller {
namespace {

using exchange::MasterDataServer;
using exchange::TableFault;
using test::waitUntil;
using namespace Qt::StringLiterals;

// Runs the loader against the in-process exchange with a store in a temporary directory. The
// directory lives as long as the test, so a test can start several runs and see what a later one
// takes from the store.
class MasterDataLive : public test::LiveExchange {
 protected:
  void SetUp() override {
    LiveExchange::SetUp();
    ASSERT_TRUE(dir.isValid());
    test::registerConnection(connection.get());
    installMarketReader(*connection);
    installMasterDataRequests();
    ASSERT_TRUE(connectAndWait());
    newRun();
  }
  void TearDown() override {
    // The fixture's own references to the loader and the run go first, before the store and the
    // registry that they worked with are reset.
    loader.reset();
    run = {};
    LocalStorage::reset();
    registry().reset();
    // The time-out is a global that outlives the test, so it is put back to 15 seconds for the
    // tests that follow.
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    LiveExchange::TearDown();
  }
  // A run of the terminal: the store read anew, a new loader.
  void newRun() {
    // The same directory each time, so the new run finds what the earlier ones stored.
    run.start(dir.path());
    params = run.params;
    loader = run.loader;
    completions = 0;
  }
  // A failed loader may still have downloads under way, so failure counts as settled only once
  // they have stopped. True therefore means finished, not successful.
  bool settle(int ms = 10000) {
    return waitUntil([&] { return loader->isInitialized || (loader->isFailed() && !loader->isDownloading()); }, ms);
  }
  // Returns true after a failed load as well; callers check isFailed, isInitialized or completions
  // to learn how it ended.
  bool load() {
    loader->initConfig([this] { ++completions; });
    return settle();
  }
  MasterDataServer& server() { return exchange->masterData(); }
  // Requests of each master-data package since the last call.
  std::map<int, int> requestsSince() {
    std::map<int, int> now, delta;
    for (int id : {3, 4, 5, 6, 14, 15, 47}) {
      now[id] = server().requestCount(id);
      // On the first call last_ has no entries and reads as zero, so the result is the total so
      // far. Packages without new requests are left out, so comparing the whole map also shows
      // that none of the other listed packages was asked for.
      if (now[id] != last_[id]) delta[id] = now[id] - last_[id];
    }
    last_ = now;
    return delta;
  }

  QTemporaryDir dir;
  test::MasterDataRun run;
  std::shared_ptr<ParametersController> params;
  std::shared_ptr<InitializeService> loader;
  int completions = 0;
  std::map<int, int> last_;
};

TEST_F(MasterDataLive, AFirstRunDownloadsEverythingTheNextOnlyTheLotSize) {
  // A new ParametersController holds a lot size of 100, so 500 can only have come from the
  // exchange.
  server().tables.lotSize = 500;
  ASSERT_TRUE(load());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loader->statusText(), u"All data downloaded successfully "_s);
  const size_t indices = server().tables.indices.size();
  // Package 6 is asked once for each index. Package 47 is asked four times, in line with the four
  // parameter tables checked below: lot size, price steps, holidays and sources.
  EXPECT_EQ(requestsSince(), (std::map<int, int>{{3, 1}, {4, 1}, {5, 1}, {6, int(indices)}, {14, 1}, {15, 1}, {47, 4}}));

  // Every table is in the store as the exchange serves it.
  ASSERT_TRUE(LocalStorage::stockListDB);
  EXPECT_EQ(LocalStorage::stockListDB->stockMap->size(), server().tables.stocks.size());
  EXPECT_GT(LocalStorage::stockListDB->stockMap->size(), 300u);
  const StockModel bbca = LocalStorage::stockListDB->getStock(u"BBCA"_s);
  EXPECT_EQ(bbca.name, u"Bank Central Asia Tbk."_s);
  EXPECT_EQ(bbca.instrument, u"ORDI"_s);
  ASSERT_TRUE(LocalStorage::sectorListDB);
  EXPECT_TRUE(LocalStorage::sectorListDB->sectorMap->contains(QString::number(*bbca.sectorId)));
  EXPECT_EQ(LocalStorage::indexListDB->indexMap->size(), indices);
  for (const char* code : {"COMPOSITE", "LQ45", "JII", "IDX30", "MBX"})
    EXPECT_TRUE(LocalStorage::indexListDB->indexMap->contains(QString::fromLatin1(code))) << code;
  const auto lq45 = LocalStorage::memberOfIndexDB->getMember(u"LQ45"_s);
  EXPECT_TRUE(lq45.memberIndexCode->contains(u"BBCA"_s));
  // COMPOSITE has as many members as there are stocks, which makes it the longest member list to
  // pass through.
  EXPECT_EQ(LocalStorage::memberOfIndexDB->getMember(u"COMPOSITE"_s).memberIndexCode->size(),
            server().tables.stocks.size());
  EXPECT_EQ(LocalStorage::brokerListDB->brokerMap->size(), server().tables.brokers.size());
  EXPECT_EQ(LocalStorage::priceFractionDB->fractionMap->size(), server().tables.priceFractions.size());
  EXPECT_EQ(LocalStorage::holidaysDB->holidays->size(), server().tables.holidays.size());
  EXPECT_EQ(LocalStorage::sourceTagDB->sources->size(), server().tables.sources.size());
  EXPECT_EQ(params->lotSize(), 500);
  EXPECT_EQ(params->priceFractions().size(), server().tables.priceFractions.size());
  // The stored hash code is what lets the next run see that its stock table is still current.
  EXPECT_EQ(LocalStorage::listHashKey.getHasKeyCode(HashEnum::StockData), server().hashCode(HashEnum::StockData));

  newRun();
  ASSERT_TRUE(load());
  EXPECT_EQ(completions, 1);
  // Only the hash list and the lot size are asked for; the other tables come from the store.
  EXPECT_EQ(requestsSince(), (std::map<int, int>{{14, 1}, {47, 1}}));
  EXPECT_EQ(params->lotSize(), 500);
  // The stored price steps serve the order forms without a download.
  EXPECT_EQ(params->priceFractions().size(), server().tables.priceFractions.size());

  // A changed table is downloaded again, and only it.
  server().tables.brokers.push_back({u"ZZ"_s, u"Sekuritas Baru"_s, 0});
  newRun();
  ASSERT_TRUE(load());
  EXPECT_EQ(requestsSince(), (std::map<int, int>{{5, 1}, {14, 1}, {47, 1}}));
  EXPECT_EQ(LocalStorage::brokerListDB->getBroker(u"ZZ"_s).brokerName, u"Sekuritas Baru"_s);
}

TEST_F(MasterDataLive, AWithheldTableFailsAndRetryGetsIt) {
  // The fault holds for one request: the first goes unanswered and the retry gets its table, hence
  // the two requests counted below.
  server().setFault(HashEnum::BrokerData, TableFault::Withhold, 1);
  ASSERT_TRUE(load());
  EXPECT_TRUE(loader->isFailed());
  EXPECT_EQ(loader->statusText(), u"Error Downloading BrokerData"_s);
  EXPECT_FALSE(LocalStorage::brokerListDB);
  // Retries on the same loader, without a new run or another initConfig.
  loader->startUpdateData();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(loader->isInitialized);
  EXPECT_EQ(server().requestCount(5), 2);
  EXPECT_EQ(LocalStorage::brokerListDB->brokerMap->size(), server().tables.brokers.size());
}

TEST_F(MasterDataLive, BrokenRepliesFailTheirStep) {
  struct Case {
    const char* name;
    std::function<void(MasterDataServer&)> arrange;
    QString status;
  };
  const Case cases[] = {
      {"members of one index", [](MasterDataServer& s) { s.setMemberFault(u"JII"_s, TableFault::Truncate); },
       u"Failed download member of JII"_s},
      {"empty stock list", [](MasterDataServer& s) { s.setFault(HashEnum::StockData, TableFault::Empty); },
       u"Error Downloading StockData"_s},
      {"cut sector list", [](MasterDataServer& s) { s.setFault(HashEnum::SectorData, TableFault::Truncate); },
       u"Error Downloading SectorData"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault left from the case before would stop the load at the wrong step and give the wrong
    // status text.
    server().clearFaults();
    c.arrange(server());
    newRun();
    // A table kept from an earlier case could pass as current, and then the broken reply would
    // never be asked for.
    LocalStorage::clearCache();  // each case downloads everything
    ASSERT_TRUE(load());
    EXPECT_TRUE(loader->isFailed());
    EXPECT_EQ(loader->statusText(), c.status);
    EXPECT_EQ(completions, 0);
  }
  // Without stored data the hash request failing downloads all in the fixed order.
  server().clearFaults();
  server().setFault(HashEnum::HashKeyData, TableFault::Withhold, 1);
  newRun();
  // The result is dropped on purpose: the call moves the baseline, so the count below covers this
  // load only.
  requestsSince();
  ASSERT_TRUE(load());
  EXPECT_TRUE(loader->isInitialized);
  EXPECT_EQ(requestsSince()[3], 1);
}

}  // namespace
}  // namespace tiller
