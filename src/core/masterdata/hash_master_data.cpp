/*
 * Decides which master-data tables are out of date by comparing the server's hash codes with the
 * stored ones. The server's list is kept in serverHashData, since updateLocalHash later copies
 * codes from it into the stored record, one kind at a time. The resulting kinds go to
 * onNeedUpdate, if it is set.
 */
#include "core/masterdata/hash_master_data.h"

#include "core/masterdata/initialize_service.h"
#include "core/store/local_storage.h"
#include "core/bridge/master_data_requests.h"
#include "core/store/wlog.h"

namespace tiller {

const std::vector<HashEnum>& HashMasterData::fallbackOrder() {
  static const std::vector<HashEnum> order{
      HashEnum::StockData,   HashEnum::IndexData,   HashEnum::SourceTagData, HashEnum::PriceFractionsData,
      HashEnum::BrokerData,  HashEnum::SectorData,  HashEnum::FuturesData,   HashEnum::OptionsData,
      HashEnum::HolidaysData, HashEnum::LotSize};
  return order;
}

HashMasterData::HashMasterData(InitializeService& loader) : loader_(loader) {}

void HashMasterData::requestServerHash() {
  hashRequest.send(
      [] {
        if (auto* r = MasterDataRequests::find()) r->hashkeyRequest();
      },
      [this](const Result<ListHashKeyModel>& result) {
        result.fold(
            [this](const QString& text) {
              WLog::error(text, InitializeService::kLogName, QString());
              // The failure is reported as the hash step's own; the fallback list is not started
              // from here.
              loader_.onUpdateFailed(HashEnum::HashKeyData);
            },
            [this](const ListHashKeyModel& list) { onGetServerHash(list); });
      });
}

void HashMasterData::onGetServerHash(const ListHashKeyModel& list) {
  serverHashData = list;
  checkLocalHash();
}

void HashMasterData::checkLocalHash() {
  LocalStorage::checkingLocalHaskeyData();
  localHashData = LocalStorage::listHashKey;
  std::vector<HashEnum> kinds;
  for (const auto& [name, entry] : serverHashData.hashKeyData) {
    const auto kind = Hash::fromFlag(int(entry.hashFlag));
    // Only the tables: the hash step and the lot size are never listed by a
    // sound server, and queueing the hash step would repeat it for ever.
    if (!kind || *kind == HashEnum::HashKeyData || *kind == HashEnum::LotSize) continue;
    // A stored code A1 against a server code A2 queues the table; equal codes skip it.
    if (localHashData.getHasKeyCode(*kind) != entry.hashKeyCode) kinds.push_back(*kind);
  }
  // Added without comparing codes, so the list handed on is never empty.
  kinds.push_back(HashEnum::LotSize);
  if (onNeedUpdate) onNeedUpdate(kinds);
}

void HashMasterData::updateLocalHash(HashEnum kind) {
  // Without a server list there is no code to copy, so after a fallback download the stored record
  // stays as it was.
  if (serverHashData.hashKeyData.empty()) return;
  // Starts from the current record, not from localHashData, which dates from the comparison and
  // would undo codes saved since.
  ListHashKeyModel record = LocalStorage::listHashKey;
  record.changeHasKey(kind, serverHashData.getHasKeyCode(kind));
  record.date = QDateTime::currentDateTime();
  LocalStorage::saveHashMaster(record);
}

void HashMasterData::onFailedGetServerHash() {
  localHashData = LocalStorage::listHashKey;
  if (onNeedUpdate) onNeedUpdate(fallbackOrder());
}

}  // namespace tiller
