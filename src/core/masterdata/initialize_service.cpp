/*
 * Runs the master-data load as a queue of steps. initConfig queues the hash step, and
 * onNeedUpdateData appends the tables to fetch. startUpdateData runs the head of the queue;
 * onUpdateSuccess removes a finished kind and starts the next, until the queue is empty and
 * complete() ends the load. A table that fails without a fallback stays at the head, so a retry
 * resumes at the same place. Whatever ends a step must clear stepOutstanding_ before it calls
 * startUpdateData, which otherwise returns at once.
 */
#include "core/masterdata/initialize_service.h"

#include "core/masterdata/hash_master_data.h"
#include "core/masterdata/index_handler.h"
#include "core/store/local_storage.h"
#include "core/bridge/master_data_requests.h"
#include "core/bridge/notification.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "core/store/wlog.h"

#include <algorithm>
#include <limits>

namespace tiller {

MasterDataRequests* MasterDataRequests::find() { return registry().find<MasterDataRequests>(); }

// Constructor and destructor are defaulted here because the header only forward-declares
// HashMasterData and IndexHandler, and unique_ptr needs the complete types to delete them.
InitializeService::InitializeService() = default;
InitializeService::~InitializeService() = default;

InitializeService* InitializeService::find() { return registry().find<InitializeService>(); }

void InitializeService::onInit() {
  // The guards let a second call keep the existing helpers, whose queued work would otherwise be
  // lost.
  if (!hashMasterData) hashMasterData = std::make_unique<HashMasterData>(*this);
  if (!indexHandler) indexHandler = std::make_unique<IndexHandler>(*this);
  cacheCleared_ = LocalStorage::cacheCleared.listen([this] { isInitialized = false; });
}

void InitializeService::initConfig(std::function<void()> completion) {
  if (isInitialized) {
    if (completion) completion();
    return;
  }
  // Replaced before the loader check, so during a running load the latest caller's completion is
  // the one that runs and the earlier one is dropped.
  onComplete = std::move(completion);
  // A load under way (waiting after a failure) goes on; it is not started twice.
  if (isLoaderVisible()) return;
  if (!hashMasterData) onInit();
  // Must be set before the hash step starts, since this callback is how the list of tables gets
  // into the queue.
  hashMasterData->onNeedUpdate = [this](const std::vector<HashEnum>& kinds) { onNeedUpdateData(kinds); };
  // Each load asks again before it falls back on stored data.
  isUsingLocalData.set(false);
  downloadQueue.push_back(HashEnum::HashKeyData);
  startUpdateData();
}

void InitializeService::startUpdateData() {
  if (stepOutstanding_) return;
  if (downloadQueue.empty()) {
    complete();
    return;
  }
  // A copy, not a reference: runStep may erase the front element while the kind is still in use.
  const HashEnum head = downloadQueue.front();
  isLoaderVisible.set(true);
  isFailed.set(false);
  isDownloading.set(true);
  statusText.set(QStringLiteral("Downloading ") + Hash::name(head) + QStringLiteral(" .."));
  // Set before runStep because a step can finish inside that call, as FuturesData does. Set
  // afterwards, the flag would overwrite the cleared state and block the next step.
  stepOutstanding_ = true;
  runStep(head);
}

template <class T>
void InitializeService::sendStep(HashEnum kind, AppSocketRequest<T>& waiter, std::function<void()> action,
                                 std::function<void(const T&)> store) {
  waiter.send(std::move(action), [this, kind, store = std::move(store)](const Result<T>& result) {
    result.fold(
        [this, kind](const QString& text) {
          WLog::error(text, kLogName, QString());
          onUpdateFailed(kind);
        },
        [this, kind, &store](const T& value) {
          // The table is stored before the step counts as done, because onUpdateSuccess records
          // the new hash code and may start the next step straight away.
          store(value);
          onUpdateSuccess(kind);
        });
  });
}

void InitializeService::runStep(HashEnum kind) {
  // If no request sender is registered, the wrapped action does nothing, while the waiter is still
  // started.
  auto* r = MasterDataRequests::find();
  const auto request = [r](auto send) {
    return [r, send] {
      if (r) send(*r);
    };
  };
  const auto parameter = [&](ParameterRequest type) {
    return request([type](MasterDataRequests& m) { m.parameterRequest(type); });
  };
  switch (kind) {
    case HashEnum::HashKeyData:
      // The hash step leaves the queue before its request goes out. Otherwise onNeedUpdateData
      // would append the tables behind it, and startUpdateData would ask for the hash codes again.
      downloadQueue.erase(downloadQueue.begin());
      hashMasterData->requestServerHash();
      break;
    case HashEnum::IndexData:
      indexHandler->requestIndexList();
      break;
    // These kinds send no request and finish within this call, so control returns through
    // onUpdateSuccess into startUpdateData.
    case HashEnum::FuturesData:
    case HashEnum::OptionsData:
      onUpdateDataFinnish(kind);
      break;
    case HashEnum::StockData:
      sendStep<StockMap>(kind, stockRequest, request([](MasterDataRequests& m) { m.stockListRequest(); }),
                         [](const StockMap& map) { LocalStorage::saveStockList(ListStockModel{map}); });
      break;
    case HashEnum::BrokerData:
      sendStep<ListBrokerModel>(kind, brokerRequest, request([](MasterDataRequests& m) { m.brokerlistRequest(); }),
                                &LocalStorage::saveBrokerList);
      break;
    case HashEnum::SectorData:
      sendStep<ListSectorModel>(kind, sectorRequest, request([](MasterDataRequests& m) { m.sectorListRequest(); }),
                                &LocalStorage::saveSectorList);
      break;
    case HashEnum::PriceFractionsData:
      sendStep<ListPriceFraction>(kind, priceFractionRequest, parameter(ParameterRequest::PRICE),
                                  &LocalStorage::savePriceFraction);
      break;
    case HashEnum::HolidaysData:
      sendStep<ListHolidaysModel>(kind, holidaysRequest, parameter(ParameterRequest::HOLIDAYS),
                                  &LocalStorage::saveHoliday);
      break;
    case HashEnum::SourceTagData:
      sendStep<ListSourceModel>(kind, sourceTagRequest, parameter(ParameterRequest::SOURCETAG),
                                &LocalStorage::saveSourceTagList);
      break;
    case HashEnum::LotSize:
      // A lot size of 3000000000 becomes 2147483647. The value goes to the controller only, not to
      // the store; without a controller it is dropped and the step still succeeds.
      sendStep<qint64>(kind, lotSizeRequest, parameter(ParameterRequest::LOTSIZE), [](const qint64& lot) {
        // The wire carries 32 bits unsigned; the forms count in int.
        if (auto* p = registry().find<ParametersController>())
          p->lotSize.set(int(std::min<qint64>(lot, std::numeric_limits<int>::max())));
      });
      break;
  }
}

void InitializeService::onUpdateDataFinnish(HashEnum kind) {
  // A failure and complete() both clear isDownloading, so a report that arrives after either
  // changes nothing.
  if (isDownloading()) onUpdateSuccess(kind);
}

void InitializeService::onUpdateSuccess(HashEnum kind, bool useLocalData) {
  stepOutstanding_ = false;
  if (useLocalData) {
    WLog::warn(Hash::name(kind) + QStringLiteral(" using old local data"));
    if (kind == HashEnum::PriceFractionsData) applyStoredPriceFractions();
  } else {
    WLog::success(Hash::name(kind) + QStringLiteral(" success downloaded"), kLogName, kLoginPage);
    // Only a downloaded table takes the server's code: a table kept from the
    // store is asked for again at the next load.
    if (hashMasterData) hashMasterData->updateLocalHash(kind);
  }
  // Searched by kind because the hash step has already left the queue; a kind that is not found is
  // ignored.
  if (auto it = std::find(downloadQueue.begin(), downloadQueue.end(), kind); it != downloadQueue.end())
    downloadQueue.erase(it);
  // The hash step does not move the queue on itself: with no tables appended yet, startUpdateData
  // would find it empty and complete the load.
  if (kind == HashEnum::HashKeyData) return;
  startUpdateData();
}

void InitializeService::onUpdateFailed(HashEnum kind, const std::optional<QString>& message) {
  stepOutstanding_ = false;
  isDownloading.set(false);
  isFailed.set(true);
  statusText.set(message.value_or(QStringLiteral("Error Downloading ") + Hash::name(kind)));
  WLog::error(statusText(), kLogName, kLoginPage);
  if (kind == HashEnum::HashKeyData) {
    WLog::warn(QStringLiteral("Try download all data without hashkey.."));
    if (hashMasterData) hashMasterData->onFailedGetServerHash();
    return;
  }
  // The lot size does not stop the load: on failure the controller keeps its value and the queue
  // moves on. Any other table waits for the user, unless stored data was already chosen in this
  // load. If stocks failed and the user chose stored data, a later broker failure takes the stored
  // brokers without asking.
  if (kind != HashEnum::LotSize) {
    if (!isUsingLocalData()) return;
    if (!isLocalDataExist(kind)) {
      reportMissingLocalData(kind);
      return;
    }
  }
  onUpdateSuccess(kind, true);
}

void InitializeService::onNeedUpdateData(const std::vector<HashEnum>& kinds) {
  // Ends the hash step, which does not pass through onUpdateSuccess on this path. An empty list is
  // valid and makes startUpdateData complete the load if nothing else is queued.
  stepOutstanding_ = false;
  downloadQueue.insert(downloadQueue.end(), kinds.begin(), kinds.end());
  if (!kinds.empty()) {
    QString line = QStringLiteral("Need update [");
    for (HashEnum k : kinds) line += Hash::name(k) + QLatin1Char(',');
    WLog::info(line + QLatin1Char(']'), kInitName, kLoginPage);
  }
  if (std::find(kinds.begin(), kinds.end(), HashEnum::PriceFractionsData) == kinds.end())
    applyStoredPriceFractions();
  startUpdateData();
}

void InitializeService::onActivateUsingOldLocalData() {
  // Offered only while a step has failed; never beside a running request.
  if (!isFailed() || stepOutstanding_) return;
  if (downloadQueue.empty()) {
    complete();
    return;
  }
  // Set before the lookup, so the choice holds for later failures even when this table has no
  // stored copy. In that case the head stays queued and isFailed stays true, which leaves a retry
  // possible.
  isUsingLocalData.set(true);
  const HashEnum head = downloadQueue.front();
  if (isLocalDataExist(head))
    onUpdateSuccess(head, true);
  else
    reportMissingLocalData(head);
}

void InitializeService::reportMissingLocalData(HashEnum kind) {
  const QString message = Hash::name(kind) + QStringLiteral(" local data didn't exist");
  NotificationPopup::snackbarFailed(message, kNoLocalDataTitle);
  WLog::error(message, kLogName, kLoginPage);
}

bool InitializeService::isLocalDataExist(HashEnum kind) {
  // A stored table that is empty counts as missing, so it cannot stand in for a failed download.
  const auto present = [](const auto& table) { return table && !table->isEmpty(); };
  switch (kind) {
    case HashEnum::StockData: return present(LocalStorage::stockListDB);
    case HashEnum::BrokerData: return present(LocalStorage::brokerListDB);
    case HashEnum::IndexData: return present(LocalStorage::indexListDB);
    case HashEnum::SectorData: return present(LocalStorage::sectorListDB);
    case HashEnum::PriceFractionsData: return present(LocalStorage::priceFractionDB);
    case HashEnum::HolidaysData: return present(LocalStorage::holidaysDB);
    case HashEnum::SourceTagData: return present(LocalStorage::sourceTagDB);
    // These kinds have no stored table to check, so they do not hold up a fallback.
    case HashEnum::HashKeyData:
    case HashEnum::FuturesData:
    case HashEnum::OptionsData:
    case HashEnum::LotSize: return true;
  }
  return true;
}

void InitializeService::applyStoredPriceFractions() {
  auto* p = registry().find<ParametersController>();
  const auto& stored = LocalStorage::priceFractionDB;
  // With no controller or no stored rows, the price steps already set are left as they are.
  if (!p || !stored || stored->isEmpty()) return;
  p->priceFractions.set(stored->fractionMap->values());
}

void InitializeService::complete() {
  statusText.set(isUsingLocalData() ? kAllLoaded : kAllDownloaded);
  WLog::success(statusText(), kInitName, kLoginPage);
  // The loader is hidden before the completion runs, because initConfig treats a visible loader as
  // a load under way and would return early.
  isLoaderVisible.set(false);
  isDownloading.set(false);
  if (onComplete) {
    auto done = onComplete;  // the completion may replace onComplete
    done();
  }
  isInitialized = true;
}

}  // namespace tiller
