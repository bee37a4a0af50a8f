#pragma once
// JSON of the stored tables: a map from key to record (in map order) and a
// list of records. A record that its fromJson rejects makes the table unreadable.

#include "core/base/ordered_map.h"

#include <QCborArray>
#include <QCborMap>

#include <optional>
#include <vector>

namespace tiller::json {

template <class M>
std::optional<OrderedMap<QString, M>> readModelMap(const QCborMap& json) {
  OrderedMap<QString, M> map;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
    if (!it.value().isMap()) return std::nullopt;
    auto m = M::fromJson(it.value().toMap());
    if (!m) return std::nullopt;
    map.insert(it.key().toString(), std::move(*m));
  }
  return map;
}

template <class M>
QCborMap writeModelMap(const std::optional<OrderedMap<QString, M>>& map) {
  QCborMap out;
  if (map)
    for (const auto& [key, model] : *map) out.insert(key, model.toJson());
  return out;
}

// An array of records; null or absent gives no list.
template <class M>
bool readModelList(const QCborValue& v, std::optional<std::vector<M>>& out) {
  out.reset();
  if (v.isUndefined() || v.isNull()) return true;
  if (!v.isArray()) return false;
  std::vector<M> list;
  for (const QCborValue& item : v.toArray()) {
    if (!item.isMap()) return false;
    auto m = M::fromJson(item.toMap());
    if (!m) return false;
    list.push_back(std::move(*m));
  }
  out = std::move(list);
  return true;
}

template <class M>
QCborValue writeModelList(const std::optional<std::vector<M>>& list) {
  if (!list) return QCborValue(nullptr);
  QCborArray a;
  for (const M& m : *list) a.append(m.toJson());
  return a;
}

}  // namespace tiller::json
