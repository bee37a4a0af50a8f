/*
 * Turns sector records and the keyed sector list into JSON and back. A single field reader that
 * returns false rejects the whole sector, and a list whose map cannot be read gives nullopt
 * instead of an empty list.
 */
#include "core/model/sector_model.h"

#include "core/store/model_json.h"

namespace tiller {

std::optional<SectorModel> SectorModel::fromJson(const json::Json& json) {
  SectorModel s;
  if (!json::optInt(json, "sectorId", s.sectorId) || !json::optText(json, "sectorName", s.sectorName) ||
      !json::optText(json, "industryName", s.industryName))
    return std::nullopt;
  return s;
}

json::Json SectorModel::toJson() const {
  json::Json m = json::Json::object();
  m["sectorId"] = json::orNull(sectorId);
  m["sectorName"] = json::orNull(sectorName);
  m["industryName"] = json::orNull(industryName);
  return m;
}

std::optional<ListSectorModel> ListSectorModel::fromJson(const json::Json& json) {
  auto map = json::readModelMap<SectorModel>(json);
  if (!map) return std::nullopt;
  return ListSectorModel{std::move(map)};
}

json::Json ListSectorModel::toJson() const { return json::writeModelMap(sectorMap); }

// Copies the sectors out; a list without a map gives an empty vector.
std::vector<SectorModel> ListSectorModel::listSector() const {
  return sectorMap ? sectorMap->values() : std::vector<SectorModel>{};
}

}  // namespace tiller
