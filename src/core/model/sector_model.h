/*
 * Plain value types whose fields are optional, so that an absent value stays distinct from zero or
 * an empty text, also when two records are compared.
 */
#pragma once
// The sector list, stored under "sectorList", keyed by the sector id as text.

#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QString>

#include <optional>
#include <vector>

namespace tiller {

struct SectorModel {
  std::optional<qint64> sectorId;
  std::optional<QString> sectorName;
  std::optional<QString> industryName;

  static std::optional<SectorModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const SectorModel&) const = default;
};

struct ListSectorModel {
  // No map and an empty map are unequal under operator==, though isEmpty answers true for both.
  std::optional<OrderedMap<QString, SectorModel>> sectorMap;

  std::vector<SectorModel> listSector() const;
  bool isEmpty() const { return !sectorMap || sectorMap->empty(); }
  static std::optional<ListSectorModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListSectorModel&) const = default;
};

}  // namespace tiller
