#pragma once
// Which master-data tables to download: asks the server for the hash code of
// every table, compares them with the stored codes ("hashKey") and hands the
// loader the kinds that changed, in the reply's order, then LotSize. After a
// kind has been downloaded its stored code takes the server's value.

#include "core/base/app_socket_request.h"
#include "core/base/enums.h"
#include "core/model/hash_key_model.h"

#include <functional>
#include <vector>

namespace tiller {

class InitializeService;

class HashMasterData {
 public:
  using NeedUpdate = std::function<void(const std::vector<HashEnum>&)>;

  // Every kind, in the order used when the server's codes are unknown.
  static const std::vector<HashEnum>& fallbackOrder();

  explicit HashMasterData(InitializeService& loader);

  ListHashKeyModel serverHashData;  // the last list received in this run
  ListHashKeyModel localHashData;   // the stored record at comparison time
  AppSocketRequest<ListHashKeyModel> hashRequest;
  NeedUpdate onNeedUpdate;

  // The loader's hash step.
  void requestServerHash();
  void onGetServerHash(const ListHashKeyModel& list);
  void checkLocalHash();
  // The stored code of kind takes the server's (when one was received) and
  // the record is dated now and saved.
  void updateLocalHash(HashEnum kind);
  // Without server codes: every kind, in the fixed order.
  void onFailedGetServerHash();

 private:
  InitializeService& loader_;
};

}  // namespace tiller
