#pragma once
// What the terminal keeps between runs, in memory for the run: the master-data
// tables with their hash keys, the user preferences and the saved login.
// Every save replaces the in-memory copy first, then writes the store.

#include "core/model/broker_model.h"
#include "core/base/global_variables.h"
#include "core/model/hash_key_model.h"
#include "core/model/index_model.h"
#include "core/model/parameter_models.h"
#include "core/base/rx.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"
#include "core/store/json_fwd.h"
#include "core/store/user_preferences_model.h"

#include <QString>

#include <memory>
#include <optional>

namespace tiller {

class LocalStoreService;

// Entry names of the store.
namespace StoreKey {
inline constexpr const char* HashKey = "hashKey";
inline constexpr const char* StockList = "stockList";
inline constexpr const char* IndexList = "indexList";
inline constexpr const char* NewDB = "newDB";
inline constexpr const char* SectorList = "sectorList";
inline constexpr const char* BrokerList = "brokerList";
inline constexpr const char* PriceFraction = "priceFraction";
inline constexpr const char* Holidays = "holidays";
inline constexpr const char* SourceDB = "sourceDBkey";
inline constexpr const char* UserPreferences = "userPreferences";
inline constexpr const char* IdSaved = "idSaved";
inline constexpr const char* LogApp = "logApp";
inline constexpr const char* LoginId = "loginId";
}  // namespace StoreKey

class LocalStorage {
 public:
  static constexpr const char* kContainerName = "Tiller ";

  inline static std::shared_ptr<LocalStoreService> localStore;
  inline static ListHashKeyModel listHashKey;
  // Until start-up loads it: the defaults with the built-in server.
  inline static UserPreferencesModel userPreferencesDB{QString::fromLatin1(CurrentHost::kDefault)};

  inline static std::optional<ListStockModel> stockListDB;
  inline static std::optional<ListIndexModel> indexListDB;
  inline static std::optional<ListMemberOfIndexListModel> memberOfIndexDB;
  inline static std::optional<ListSectorModel> sectorListDB;
  inline static std::optional<ListBrokerModel> brokerListDB;
  inline static std::optional<ListHolidaysModel> holidaysDB;
  inline static std::optional<ListPriceFraction> priceFractionDB;
  inline static std::optional<ListSourceModel> sourceTagDB;

  // The saved login for the run.
  inline static std::optional<SaveIdModel> idSavedDB;  // the record read at start-up
  inline static QString savedLoginId;
  inline static bool savedIsSave = false;
  inline static qint64 savedLastChange = 0;
  inline static bool savedWithPinTo = true;
  inline static QString savedLoginIdsetTO;

  // Raised by clearCache first: the master data counts as not loaded in this run.
  inline static Signal<> cacheCleared;

  // The folder of the container when initLocalStore is given none; empty for
  // the user's application-data folder (tests point it elsewhere).
  inline static QString storeFolder;

  // Opens the container and registers the store permanently. False when the
  // store is unusable (no key in the settings); the run then goes on with defaults.
  static bool initLocalStore(const QString& folder = {});
  // Loads hash keys, tables, preferences and the saved login into memory.
  static void initDb();

  static void saveHashMaster(const ListHashKeyModel& model);
  static void saveStockList(const ListStockModel& model);
  static void saveIndexList(const ListIndexModel& model);
  static void saveNewDBMemberOfIndex(const ListMemberOfIndexListModel& model);
  static void saveSectorList(const ListSectorModel& model);
  static void saveBrokerList(const ListBrokerModel& model);
  static void savePriceFraction(const ListPriceFraction& model);
  static void saveHoliday(const ListHolidaysModel& model);
  static void saveSourceTagList(const ListSourceModel& model);
  static void saveUserPreference();

  // Reads the stored stock list again. The list in memory is replaced only
  // when the read succeeds; false (and the list kept) otherwise.
  static bool reloadStockList();
  // The same for the index list, the members of the indices and the sectors.
  static bool reloadIndexList();
  static bool reloadMemberOfIndex();
  static bool reloadSectorList();
  // "newDB" into memberOfIndexDB; when absent, an empty map, stored at once.
  static void readNewDBMemberOfIndex();
  // Tables absent in memory get the empty hash code (in memory), so the next
  // master-data check downloads them.
  static void checkingLocalHaskeyData();
  // Defaults, empty tables and hash keys, a new log.
  static void clearCache();

  // The stored "idSaved", or nothing.
  static std::optional<SaveIdModel> readIdSaved();
  // A record from the saved-login values of the run.
  static SaveIdModel idSavedFromRun();
  // The login request: remembers (or forgets) the typed login id.
  static void saveLoginOnSend(const QString& typedLoginId, bool remember, qint64 nowMs);
  // The login reply: a login id other than the one the PIN time-out was set
  // for (ignoring case) resets the time-out to 30 minutes. True when it did.
  static bool resetPinTimeoutForLogin(const QString& loginId);
  // The PIN time-out setting, for the signed-in login id.
  static void savePinTimeoutSetting(const QString& loginId);

  // Pending log and store writes to the file now (exit).
  static void flush();
  // The run's end: flush, then the store let go of, so that nothing is left
  // to write from a destructor after the application; later changes stay in
  // memory.
  static void close();
  // Drops everything held in memory and the store (tests).
  static void reset();

 private:
  static void writeDB(const char* name, const json::Json& map);
  static void applyCustomHost();
  static void loadIdSaved();
};

}  // namespace tiller
