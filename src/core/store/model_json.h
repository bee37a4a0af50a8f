#pragma once
// JSON of the stored tables: a map from key to record (in map order) and a
// list of records. A record that its fromJson rejects makes the table unreadable.

#include "core/base/ordered_map.h"
#include "core/store/ordered_json.h"

#include <optional>
#include <vector>

namespace tiller::json {

template <class M>
std::optional<OrderedMap<QString, M>> readModelMap(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  OrderedMap<QString, M> map;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it.value().is_object()) return std::nullopt;
    auto m = M::fromJson(it.value());
    if (!m) return std::nullopt;
    map.insert(QString::fromStdString(it.key()), std::move(*m));
  }
  return map;
}

template <class M>
Json writeModelMap(const std::optional<OrderedMap<QString, M>>& map) {
  Json out = Json::object();
  if (map)
    for (const auto& [key, model] : *map) out.emplace(utf8(key), model.toJson());
  return out;
}

// An array of records; null or absent gives no list.
template <class M>
bool readModelList(const Json* v, std::optional<std::vector<M>>& out) {
  out.reset();
  if (!v || v->is_null()) return true;
  if (!v->is_array()) return false;
  std::vector<M> list;
  for (const Json& item : *v) {
    if (!item.is_object()) return false;
    auto m = M::fromJson(item);
    if (!m) return false;
    list.push_back(std::move(*m));
  }
  out = std::move(list);
  return true;
}

template <class M>
Json writeModelList(const std::optional<std::vector<M>>& list) {
  if (!list) return nullptr;
  Json a = Json::array();
  for (const M& m : *list) a.push_back(m.toJson());
  return a;
}

}  // namespace tiller::json
