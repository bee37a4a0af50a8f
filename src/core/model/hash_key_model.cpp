/*
 * Keeps one hash code per kind of table, together with a date, and converts the set to and from
 * JSON. Both the setter and the getter go through Hash::name, so an entry is found only under the
 * exact name it was stored with.
 */
#include "core/model/hash_key_model.h"

#include "core/store/model_json.h"

namespace tiller {

std::optional<HashKeyModel> HashKeyModel::fromJson(const json::Json& json) {
  std::optional<qint64> flag;
  HashKeyModel h;
  // The flag is required, because hashFlag has no empty state: a read that succeeds but leaves
  // flag unset is refused too.
  if (!json::optInt(json, "hashFlag", flag) || !flag) return std::nullopt;
  h.hashFlag = *flag;
  // A code of another type counts as none, like a missing one.
  if (const json::Json* code = json::member(json, "hashKeyCode"); code && code->is_string())
    h.hashKeyCode = json::textOf(*code);
  return h;
}

json::Json HashKeyModel::toJson() const {
  json::Json m = json::Json::object();
  m["hashFlag"] = hashFlag;
  m["hashKeyCode"] = json::orNull(hashKeyCode);
  return m;
}

void ListHashKeyModel::changeHasKey(HashEnum kind, const std::optional<QString>& code) {
  // Returning here keeps a code stored earlier. The date is not touched by this method either way.
  if (!code) return;
  hashKeyData.insert(Hash::name(kind), HashKeyModel{Hash::flag(kind), code});
}

std::optional<QString> ListHashKeyModel::getHasKeyCode(HashEnum kind) const {
  const HashKeyModel* h = hashKeyData.find(Hash::name(kind));
  return h ? h->hashKeyCode : std::nullopt;
}

std::optional<ListHashKeyModel> ListHashKeyModel::fromJson(const json::Json& json) {
  ListHashKeyModel l;
  if (const json::Json* date = json::member(json, "date"); date && date->is_string())
    l.date = parseIsoDateTime(json::textOf(*date));
  const json::Json* data = json::member(json, "hashKeyData");
  // Without data the result is an empty map that still carries the date, whereas a map that cannot
  // be read fails the whole model.
  if (!data || data->is_null()) return l;
  auto map = json::readModelMap<HashKeyModel>(*data);
  if (!map) return std::nullopt;
  l.hashKeyData = std::move(*map);
  return l;
}

json::Json ListHashKeyModel::toJson() const {
  json::Json m = json::Json::object();
  m["date"] = date ? json::text(localIsoText(*date)) : json::Json(nullptr);
  m["hashKeyData"] = json::writeModelMap(std::optional(hashKeyData));
  return m;
}

}  // namespace tiller
