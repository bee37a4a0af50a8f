#pragma once
// The master-data loader. After each successful login it brings the stored
// tables (stocks, brokers, indices with members, sectors, price fractions,
// holidays, source tags) up to date and reads the lot size, before the main
// route opens: first the tables' hash codes, then, strictly one after
// another, only the tables whose code changed (in the order of the hash
// reply), and always the lot size last. Without hash codes it loads every
// table in a fixed order. A failed table stops the load until the user picks
// "Retry" (startUpdateData) or "Use existing data"
// (onActivateUsingOldLocalData). It completes once per run; "Clear Cache"
// arms it again for the next login.
//
// The login window follows isLoaderVisible, isFailed, statusText,
// isDownloading and isUsingLocalData.

#include "core/base/app_socket_request.h"
#include "core/model/broker_model.h"
#include "core/base/enums.h"
#include "core/base/ordered_map.h"
#include "core/model/parameter_models.h"
#include "core/base/rx.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tiller {

class HashMasterData;
class IndexHandler;

class InitializeService {
 public:
  using StockMap = OrderedMap<QString, StockModel>;

  inline static const QString kLogName = QStringLiteral("SEND-ACTION");
  inline static const QString kInitName = QStringLiteral("INITIALIZE");
  inline static const QString kLoginPage = QStringLiteral("/login");
  inline static const QString kAllLoaded = QStringLiteral("All data loaded successfully");
  inline static const QString kAllDownloaded = QStringLiteral("All data downloaded successfully ");
  inline static const QString kNoLocalDataTitle = QStringLiteral("Can't load local data");

  InitializeService();
  ~InitializeService();
  InitializeService(const InitializeService&) = delete;
  InitializeService& operator=(const InitializeService&) = delete;

  // Creates the hash comparison and the index handler; listens for "Clear Cache".
  void onInit();

  std::unique_ptr<HashMasterData> hashMasterData;
  std::unique_ptr<IndexHandler> indexHandler;
  std::vector<HashEnum> downloadQueue;

  Rx<bool> isDownloading{false};    // a step is running
  Rx<bool> isFailed{false};         // a step failed; waiting for the user
  Rx<bool> isLoaderVisible{false};  // from the first step until completion
  Rx<QString> statusText;
  Rx<bool> isUsingLocalData{false};  // the user chose "Use existing data" in this load
  bool isInitialized = false;        // completed in this run

  // Completed by the market decoders.
  AppSocketRequest<StockMap> stockRequest;
  AppSocketRequest<ListBrokerModel> brokerRequest;
  AppSocketRequest<ListSectorModel> sectorRequest;
  AppSocketRequest<ListHolidaysModel> holidaysRequest;
  AppSocketRequest<ListSourceModel> sourceTagRequest;
  AppSocketRequest<ListPriceFraction> priceFractionRequest;
  AppSocketRequest<qint64> lotSizeRequest;

  std::function<void()> onComplete;

  // Starts the load, or runs onComplete at once when it completed earlier in
  // this run. While a load is under way it only takes the new onComplete.
  void initConfig(std::function<void()> onComplete);
  // Runs the step of the queue head ("Retry"); nothing while a step is outstanding.
  void startUpdateData();
  // "Use existing data": the queue head counts as done with its stored table.
  void onActivateUsingOldLocalData();
  void onNeedUpdateData(const std::vector<HashEnum>& kinds);
  void onUpdateSuccess(HashEnum kind, bool useLocalData = false);
  void onUpdateFailed(HashEnum kind, const std::optional<QString>& message = std::nullopt);
  // A step that reports without a result: counted only while downloading.
  void onUpdateDataFinnish(HashEnum kind);
  static bool isLocalDataExist(HashEnum kind);

  // The registered instance, or nullptr.
  static InitializeService* find();

 private:
  void runStep(HashEnum kind);
  template <class T>
  void sendStep(HashEnum kind, AppSocketRequest<T>& waiter, std::function<void()> action,
                std::function<void(const T&)> store);
  void complete();
  void reportMissingLocalData(HashEnum kind);
  // The stored price steps reach the order forms when no new table comes.
  static void applyStoredPriceFractions();

  bool stepOutstanding_ = false;
  Subscription cacheCleared_;
};

}  // namespace tiller
