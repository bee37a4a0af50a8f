#include "core/model/sector_model.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<SectorModel> SectorModel::fromJson(const QCborMap& json) {
  SectorModel s;
  if (!json::optInt(json, "sectorId"_L1, s.sectorId) || !json::optText(json, "sectorName"_L1, s.sectorName) ||
      !json::optText(json, "industryName"_L1, s.industryName))
    return std::nullopt;
  return s;
}

QCborMap SectorModel::toJson() const {
  QCborMap m;
  m.insert("sectorId"_L1, json::orNull(sectorId));
  m.insert("sectorName"_L1, json::orNull(sectorName));
  m.insert("industryName"_L1, json::orNull(industryName));
  return m;
}

std::optional<ListSectorModel> ListSectorModel::fromJson(const QCborMap& json) {
  auto map = json::readModelMap<SectorModel>(json);
  if (!map) return std::nullopt;
  return ListSectorModel{std::move(map)};
}

QCborMap ListSectorModel::toJson() const { return json::writeModelMap(sectorMap); }

std::vector<SectorModel> ListSectorModel::listSector() const {
  return sectorMap ? sectorMap->values() : std::vector<SectorModel>{};
}

}  // namespace tiller
