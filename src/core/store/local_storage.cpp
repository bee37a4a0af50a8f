/*
 * Loads the terminal's stored entries into static members at start-up and writes them back
 * whenever one is saved. Call initLocalStore before initDb, because load reads through the shared
 * localStore and yields nothing without it. From then on the save methods set the member and pass
 * its JSON through writeDB, while the reload methods read the store again. The saved login is
 * spread over the saved... members and two GlobalVariables values; idSavedFromRun gathers them
 * into one record again. With no store, the same calls work on memory alone.
 */
#include "core/store/local_storage.h"

#include "core/base/global_variables.h"
#include "core/store/local_store_service.h"
#include "core/base/service_registry.h"
#include "core/text/string_formatters.h"
#include "core/store/wlog.h"

#include <QCoreApplication>

#include <limits>

using namespace Qt::StringLiterals;

namespace tiller {

namespace {

constexpr int kDefaultPinTimeout = 30;

// Gives nothing in three cases that callers can't tell apart: no store is set, the entry is absent
// or unreadable, or M::fromJson rejects its content.
template <class M>
std::optional<M> load(const char* name) {
  if (!LocalStorage::localStore) return std::nullopt;
  return LocalStorage::localStore->readDB(QString::fromLatin1(name), [](const json::Json& m) { return M::fromJson(m); });
}

}  // namespace

// An empty folder falls back to storeFolder; if that is empty too, the service picks the
// application-data folder.
bool LocalStorage::initLocalStore(const QString& folder) {
  auto store = std::make_shared<LocalStoreService>(folder.isEmpty() ? storeFolder : folder);
  registry().put<LocalStoreService>(store);
  // Set before init runs, so a store whose init fails stays registered and reachable; its reads
  // give nothing and its writes are dropped.
  localStore = store;
  // Keeps a second call from connecting the exit flush again. It stays false while no application
  // object exists, so a later call can still connect. The handler looks up localStore when it
  // fires, so it flushes whichever store is current then.
  static bool exitHooked = false;
  if (auto* app = QCoreApplication::instance(); app && !exitHooked) {
    exitHooked = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { LocalStorage::flush(); });
  }
  return store->init(QString::fromLatin1(kContainerName));
}

void LocalStorage::writeDB(const char* name, const json::Json& map) {
  if (localStore) localStore->writeDB(QString::fromLatin1(name), map);
}

void LocalStorage::initDb() {
  // Must be loaded before checkingLocalHaskeyData, which blanks codes inside this object; loading
  // it later would undo that.
  listHashKey = load<ListHashKeyModel>(StoreKey::HashKey).value_or(ListHashKeyModel{});
  stockListDB = load<ListStockModel>(StoreKey::StockList);
  indexListDB = load<ListIndexModel>(StoreKey::IndexList);
  sectorListDB = load<ListSectorModel>(StoreKey::SectorList);
  brokerListDB = load<ListBrokerModel>(StoreKey::BrokerList);
  holidaysDB = load<ListHolidaysModel>(StoreKey::Holidays);
  priceFractionDB = load<ListPriceFraction>(StoreKey::PriceFraction);
  sourceTagDB = load<ListSourceModel>(StoreKey::SourceDB);
  // Runs after the seven tables it tests have been read; any earlier, tables that are stored would
  // still count as absent.
  checkingLocalHaskeyData();
  readNewDBMemberOfIndex();
  // applyCustomHost reads the host from these preferences, so they have to be in place first.
  userPreferencesDB = load<UserPreferencesModel>(StoreKey::UserPreferences).value_or(UserPreferencesModel{});
  // A custom host that is not a usable host text leaves the service
  // addresses alone; the saved login still loads.
  applyCustomHost();
  loadIdSaved();
}

bool LocalStorage::reloadStockList() {
  auto read = load<ListStockModel>(StoreKey::StockList);
  if (!read) return false;
  stockListDB = std::move(read);
  return true;
}

bool LocalStorage::reloadIndexList() {
  auto read = load<ListIndexModel>(StoreKey::IndexList);
  if (!read) return false;
  indexListDB = std::move(read);
  return true;
}

// Unlike readNewDBMemberOfIndex, a failed read here writes nothing and leaves the current map
// alone.
bool LocalStorage::reloadMemberOfIndex() {
  auto read = load<ListMemberOfIndexListModel>(StoreKey::NewDB);
  if (!read) return false;
  memberOfIndexDB = std::move(read);
  return true;
}

bool LocalStorage::reloadSectorList() {
  auto read = load<ListSectorModel>(StoreKey::SectorList);
  if (!read) return false;
  sectorListDB = std::move(read);
  return true;
}

void LocalStorage::applyCustomHost() {
  const auto host = StringFormatters::extractIP(userPreferencesDB.customHost);
  if (!host || host->isEmpty()) return;
  ServiceAddress::setHost(*host);
}

// Goes to the store on each call, so it sees records written during the run; idSavedDB is not
// updated by those writes.
std::optional<SaveIdModel> LocalStorage::readIdSaved() { return load<SaveIdModel>(StoreKey::IdSaved); }

void LocalStorage::loadIdSaved() {
  idSavedDB = readIdSaved();
  // Without a record the values of the run stay as they are, rather than being set to the
  // fallbacks below.
  if (!idSavedDB) return;
  const SaveIdModel& r = *idSavedDB;
  savedLoginId = r.loginId.value_or(QString());
  savedIsSave = r.isSave.value_or(false);
  savedLastChange = r.lastChange.value_or(0);
  GlobalVariables::globalTNC2Aggre.set(r.tnc2Agree.value_or(false));
  savedWithPinTo = r.withPinTo.value_or(true);
  // Only a usable number of minutes reaches the PIN expiry timer.
  const qint64 pin = r.pinTime.value_or(kDefaultPinTimeout);
  // The upper bound is 2147483647 / 60000 = 35791, the largest count of minutes whose milliseconds
  // still fit an int. So 35791 is kept, while 35792, 0 and -5 all become 30. The test is made on
  // the 64-bit value, before the cast could change it.
  GlobalVariables::selectedTimeoutPIN.set(pin > 0 && pin <= std::numeric_limits<int>::max() / 60000
                                              ? static_cast<int>(pin)
                                              : kDefaultPinTimeout);
  savedLoginIdsetTO = r.loginIdsetTO.value_or(QString());
}

void LocalStorage::saveHashMaster(const ListHashKeyModel& model) {
  listHashKey = model;
  writeDB(StoreKey::HashKey, model.toJson());
}

void LocalStorage::saveStockList(const ListStockModel& model) {
  stockListDB = model;
  writeDB(StoreKey::StockList, model.toJson());
}

void LocalStorage::saveIndexList(const ListIndexModel& model) {
  indexListDB = model;
  writeDB(StoreKey::IndexList, model.toJson());
}

void LocalStorage::saveNewDBMemberOfIndex(const ListMemberOfIndexListModel& model) {
  memberOfIndexDB = model;
  writeDB(StoreKey::NewDB, model.toJson());
}

void LocalStorage::saveSectorList(const ListSectorModel& model) {
  sectorListDB = model;
  writeDB(StoreKey::SectorList, model.toJson());
}

void LocalStorage::saveBrokerList(const ListBrokerModel& model) {
  brokerListDB = model;
  writeDB(StoreKey::BrokerList, model.toJson());
}

void LocalStorage::savePriceFraction(const ListPriceFraction& model) {
  priceFractionDB = model;
  writeDB(StoreKey::PriceFraction, model.toJson());
}

void LocalStorage::saveHoliday(const ListHolidaysModel& model) {
  holidaysDB = model;
  writeDB(StoreKey::Holidays, model.toJson());
}

void LocalStorage::saveSourceTagList(const ListSourceModel& model) {
  sourceTagDB = model;
  writeDB(StoreKey::SourceDB, model.toJson());
}

// Takes no model: change userPreferencesDB in place, then call this to store it.
void LocalStorage::saveUserPreference() { writeDB(StoreKey::UserPreferences, userPreferencesDB.toJson()); }

// Afterwards memberOfIndexDB always holds a map, possibly an empty one.
void LocalStorage::readNewDBMemberOfIndex() {
  memberOfIndexDB = load<ListMemberOfIndexListModel>(StoreKey::NewDB);
  if (!memberOfIndexDB) saveNewDBMemberOfIndex(ListMemberOfIndexListModel{OrderedMap<QString, MemberOfIndexListModel>{}});
}

void LocalStorage::checkingLocalHaskeyData() {
  const std::pair<bool, HashEnum> tables[] = {
      {stockListDB.has_value(), HashEnum::StockData},
      {indexListDB.has_value(), HashEnum::IndexData},
      {sectorListDB.has_value(), HashEnum::SectorData},
      {brokerListDB.has_value(), HashEnum::BrokerData},
      {holidaysDB.has_value(), HashEnum::HolidaysData},
      {priceFractionDB.has_value(), HashEnum::PriceFractionsData},
      {sourceTagDB.has_value(), HashEnum::SourceTagData},
  };
  // Presence is what counts, not content: a table that is loaded but has no records keeps its
  // code.
  for (const auto& [present, kind] : tables)
    if (!present) listHashKey.changeHasKey(kind, QString());
}

void LocalStorage::clearCache() {
  cacheCleared.emit();
  userPreferencesDB = UserPreferencesModel{};
  saveUserPreference();
  // The codes are emptied along with the tables, so no code of a full table is left beside an
  // empty one. checkingLocalHaskeyData would not do this, as the empty tables count as present.
  saveHashMaster(ListHashKeyModel{});
  saveStockList(ListStockModel{OrderedMap<QString, StockModel>{}});
  saveIndexList(ListIndexModel{OrderedMap<QString, IndexModel>{}});
  saveSectorList(ListSectorModel{OrderedMap<QString, SectorModel>{}});
  saveBrokerList(ListBrokerModel{OrderedMap<QString, BrokerModel>{}});
  savePriceFraction(ListPriceFraction{OrderedMap<QString, PriceFraction>{}});
  saveHoliday(ListHolidaysModel{std::vector<HolidaysModel>{}});
  saveSourceTagList(ListSourceModel{std::vector<SourceIdModel>{}});
  saveNewDBMemberOfIndex(ListMemberOfIndexListModel{OrderedMap<QString, MemberOfIndexListModel>{}});
  // Comes before the message below, so that the message lands in the new log.
  WLog::reset();
  WLog::info(u"Clearing Cache..."_s, u"ACTION"_s, u"/login"_s);
}

SaveIdModel LocalStorage::idSavedFromRun() {
  SaveIdModel r;
  r.isSave = savedIsSave;
  r.loginId = savedLoginId;
  r.lastChange = savedLastChange;
  r.withPinTo = savedWithPinTo;
  r.pinTime = GlobalVariables::selectedTimeoutPIN();
  r.loginIdsetTO = savedLoginIdsetTO;
  r.tnc2Agree = GlobalVariables::globalTNC2Aggre();
  r.isPrimaryConfigIP = userPreferencesDB.isUseCustomHost;
  return r;
}

void LocalStorage::saveLoginOnSend(const QString& typedLoginId, bool remember, qint64 nowMs) {
  // Starts from the stored record so that fields not set here, such as the PIN time-out, survive
  // the write. The values of the run serve when nothing is stored.
  SaveIdModel r = readIdSaved().value_or(idSavedFromRun());
  if (remember) {
    savedLoginId = typedLoginId;
    savedIsSave = true;
    savedLastChange = nowMs;
    r.isSave = true;
    r.loginId = typedLoginId;
    r.lastChange = nowMs;
  } else {
    savedLoginId.clear();
    savedIsSave = false;
    r.isSave = false;
    r.loginId = QString();
    // Forgetting the id keeps the earlier time; nowMs is used only when remembering.
    r.lastChange = savedLastChange;
  }
  writeDB(StoreKey::IdSaved, r.toJson());
}

bool LocalStorage::resetPinTimeoutForLogin(const QString& loginId) {
  if (loginId.trimmed().toLower() == savedLoginIdsetTO.toLower()) return false;
  savedWithPinTo = true;
  GlobalVariables::selectedTimeoutPIN.set(kDefaultPinTimeout);
  savedLoginIdsetTO = loginId;
  // Built after the three assignments above because it reads those values. The stored record is
  // not consulted, so this one replaces it whole.
  SaveIdModel r = idSavedFromRun();
  r.pinTime = kDefaultPinTimeout;
  r.isPrimaryConfigIP.reset();
  writeDB(StoreKey::IdSaved, r.toJson());
  return true;
}

// The caller sets savedWithPinTo and selectedTimeoutPIN beforehand; this copies them into the
// record, whose remembered login id and other fields stay as stored.
void LocalStorage::savePinTimeoutSetting(const QString& loginId) {
  savedLoginIdsetTO = loginId;
  SaveIdModel r = readIdSaved().value_or(idSavedFromRun());
  r.withPinTo = savedWithPinTo;
  r.loginIdsetTO = loginId;
  r.pinTime = GlobalVariables::selectedTimeoutPIN();
  writeDB(StoreKey::IdSaved, r.toJson());
}

void LocalStorage::flush() {
  WLog::flush();
  if (localStore) localStore->flush();
}

void LocalStorage::close() {
  flush();
  // Removes the registration only if it is this very store, so another one registered since then
  // stays.
  if (registry().find<LocalStoreService>() == localStore.get()) registry().remove<LocalStoreService>();
  localStore.reset();
}

// Unlike close, this removes whatever store is registered. storeFolder and the values in
// GlobalVariables are left as they are.
void LocalStorage::reset() {
  if (localStore) localStore->flush();
  localStore.reset();
  registry().remove<LocalStoreService>();
  listHashKey = ListHashKeyModel{};
  userPreferencesDB = UserPreferencesModel{};
  stockListDB.reset();
  indexListDB.reset();
  memberOfIndexDB.reset();
  sectorListDB.reset();
  brokerListDB.reset();
  holidaysDB.reset();
  priceFractionDB.reset();
  sourceTagDB.reset();
  idSavedDB.reset();
  savedLoginId.clear();
  savedIsSave = false;
  savedLastChange = 0;
  savedWithPinTo = true;
  savedLoginIdsetTO.clear();
}

}  // namespace tiller
