#pragma once
// The master-data loader on a store in a temporary folder, with a stand-in
// for the market requests that answers each request by completing the
// loader's waiter, as the market decoders do.

#include "core/masterdata/hash_master_data.h"
#include "core/masterdata/index_handler.h"
#include "core/masterdata/initialize_service.h"
#include "core/bridge/master_data_requests.h"
#include "core/bridge/notification.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "core/store/store_fixture.h"
#include "support/qt_wait.h"

#include <QStringList>

#include <map>
#include <set>

namespace tiller::test {

// The tables a server holds, and how it misbehaves.
class FakeMasterServer : public MasterDataRequests {
 public:
  InitializeService* loader = nullptr;  // whose waiters the answers complete

  QStringList calls;          // "hash", "stock", "member:LQ45", "param:LOTSIZE", ...
  std::set<QString> failing;  // calls answered with a failure
  std::set<QString> silent;   // calls never answered

  ListHashKeyModel hashes;
  InitializeService::StockMap stocks;
  ListBrokerModel brokers;
  ListSectorModel sectors;
  IndexHandler::IndexMap indexes;
  std::map<QString, QStringList> members;
  ListPriceFraction fractions;
  ListHolidaysModel holidays;
  ListSourceModel sources;
  qint64 lotSize = 100;

  void hashkeyRequest() override { answer("hash", loader->hashMasterData->hashRequest, hashes); }
  void stockListRequest() override { answer("stock", loader->stockRequest, stocks); }
  void brokerlistRequest() override { answer("broker", loader->brokerRequest, brokers); }
  void sectorListRequest() override { answer("sector", loader->sectorRequest, sectors); }
  void indexListRequest() override { answer("index", loader->indexHandler->indexListWaiter, indexes); }
  void memberofindexlistRequest(const QString& code) override {
    auto it = members.find(code);
    answer("member:" + code, loader->indexHandler->memberWaiter,
           MemberOfIndexListModel{code, it == members.end() ? QStringList() : it->second});
  }
  void parameterRequest(ParameterRequest type) override {
    switch (type) {
      case ParameterRequest::PRICE: answer("param:PRICE", loader->priceFractionRequest, fractions); break;
      case ParameterRequest::LOTSIZE: answer("param:LOTSIZE", loader->lotSizeRequest, lotSize); break;
      case ParameterRequest::HOLIDAYS: answer("param:HOLIDAYS", loader->holidaysRequest, holidays); break;
      case ParameterRequest::SOURCETAG: answer("param:SOURCETAG", loader->sourceTagRequest, sources); break;
    }
  }

  // Every table filled, each with its own hash code.
  void fillTables() {
    for (const char* c : {"BBCA", "BBRI", "TLKM"})
      stocks.insert(c, StockModel::make(QString::fromLatin1(c), QStringLiteral("Name ") + c, QStringLiteral("ORDI"),
                                        QString(), 1));
    brokers.brokerMap.emplace();
    brokers.brokerMap->insert("YP", BrokerModel{0, QStringLiteral("Mirae Asset"), QStringLiteral("YP")});
    sectors.sectorMap.emplace();
    sectors.sectorMap->insert("1", SectorModel{1, QStringLiteral("Finance"), QStringLiteral("Banks")});
    for (const char* c : {"COMPOSITE", "LQ45", "JII"})
      indexes.insert(c, IndexModel{QString::fromLatin1(c), QStringLiteral("h") + c, {}});
    members["COMPOSITE"] = {"BBCA", "BBRI", "TLKM"};
    members["LQ45"] = {"BBCA", "BBRI"};
    members["JII"] = {"TLKM"};
    fractions.fractionMap.emplace();
    fractions.fractionMap->insert("0", PriceFraction{0, 1});
    fractions.fractionMap->insert("200", PriceFraction{200, 2});
    fractions.fractionMap->insert("500", PriceFraction{500, 5});
    holidays.holidays = std::vector<HolidaysModel>{{20251225, QStringLiteral("Christmas")}};
    sources.sources = std::vector<SourceIdModel>{{5, QStringLiteral("DT"), QStringLiteral("Desktop")}};
    // The server's order: not the declaration order.
    for (HashEnum k : {HashEnum::SectorData, HashEnum::StockData, HashEnum::BrokerData, HashEnum::IndexData,
                       HashEnum::FuturesData, HashEnum::OptionsData, HashEnum::PriceFractionsData,
                       HashEnum::HolidaysData, HashEnum::SourceTagData})
      setHash(k, QStringLiteral("v1-") + Hash::name(k));
  }
  void setHash(HashEnum kind, const QString& code) { hashes.changeHasKey(kind, code); }

 private:
  template <class W, class T>
  void answer(const QString& name, W& waiter, const T& value) {
    calls.append(name);
    if (silent.count(name)) return;
    if (failing.count(name))
      waiter.setFailed();
    else
      waiter.setSuccess(value);
  }
};

class MasterDataFixture : public StoreFixture {
 public:
  void SetUp() override {
    StoreFixture::SetUp();
    registry().reset();
    NotificationPopup::clearRecorded();
    startRun();
    freshLoader();
  }
  void TearDown() override {
    loader.reset();
    registry().reset();
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    StoreFixture::TearDown();
  }
  // A new run: the store as it was left, a new loader, the same server.
  void freshLoader() {
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(200);
    completions = 0;
    registry().reset();
    parameters = std::make_shared<ParametersController>();
    registry().put<ParametersController>(parameters);
    loader = std::make_shared<InitializeService>();
    registry().put<InitializeService>(loader);
    loader->onInit();
    if (!server) {
      server = std::make_shared<FakeMasterServer>();
      server->fillTables();
    }
    server->loader = loader.get();
    server->calls.clear();
    registry().put<MasterDataRequests>(server);
  }
  void restart() {
    endRun();
    loader.reset();
    startRun();
    freshLoader();
  }

  // Starts a load and waits until it completes or stops at a failure.
  bool load(int ms = 3000) {
    loader->initConfig([this] { ++completions; });
    return settle(ms);
  }
  // Waits until the loader has completed or waits after a failure.
  bool settle(int ms = 3000) {
    return waitUntil([&] { return loader->isInitialized || (loader->isFailed() && !loader->isDownloading()); }, ms);
  }

  int completions = 0;
  std::shared_ptr<ParametersController> parameters;
  std::shared_ptr<InitializeService> loader;
  std::shared_ptr<FakeMasterServer> server;
};

}  // namespace tiller::test
