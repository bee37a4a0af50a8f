// The stored records' readers: the JSON reader, preferences, saved login, the
// master-data tables, the hash keys and the log.
#include "core/model/broker_model.h"
#include "core/model/hash_key_model.h"
#include "core/model/index_model.h"
#include "core/store/ordered_json.h"
#include "core/model/parameter_models.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"
#include "core/store/user_preferences_model.h"
#include "core/store/wlog.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;

namespace {

// A record read, written and read again is the same record.
template <class M>
void roundTrip(const json::Json& map) {
  auto m = M::fromJson(map);
  if (!m) return;
  auto again = json::parseObject(json::write(m->toJson()));
  if (!again) std::abort();
  auto m2 = M::fromJson(*again);
  if (!m2 || !(*m2 == *m)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)WLog::parseStored(QString::fromUtf8(bytes), QDateTime::currentDateTime());
  auto value = json::parse(bytes);
  if (!value) return 0;
  // What is written reads back and writes the same text.
  const QByteArray once = json::write(*value);
  auto reread = json::parse(once);
  if (!reread || json::write(*reread) != once) std::abort();
  if (!value->is_object()) return 0;
  const json::Json& map = *value;
  roundTrip<UserPreferencesModel>(map);
  roundTrip<SaveIdModel>(map);
  roundTrip<ListStockModel>(map);
  roundTrip<ListIndexModel>(map);
  roundTrip<ListBrokerModel>(map);
  roundTrip<ListSectorModel>(map);
  roundTrip<ListPriceFraction>(map);
  roundTrip<ListHolidaysModel>(map);
  roundTrip<ListSourceModel>(map);
  roundTrip<ListMemberOfIndexListModel>(map);
  if (auto hashes = ListHashKeyModel::fromJson(map)) {
    if (!ListHashKeyModel::fromJson(*json::parseObject(json::write(hashes->toJson())))) std::abort();
  }
  return 0;
}
