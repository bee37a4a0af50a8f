#include "core/model/parameter_models.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<PriceFraction> PriceFraction::fromJson(const QCborMap& json) {
  PriceFraction f;
  if (!json::optInt(json, "price"_L1, f.price) || !json::optInt(json, "fraction"_L1, f.fraction)) return std::nullopt;
  return f;
}

QCborMap PriceFraction::toJson() const {
  QCborMap m;
  m.insert("price"_L1, json::orNull(price));
  m.insert("fraction"_L1, json::orNull(fraction));
  return m;
}

std::optional<ListPriceFraction> ListPriceFraction::fromJson(const QCborMap& json) {
  auto map = json::readModelMap<PriceFraction>(json);
  if (!map) return std::nullopt;
  return ListPriceFraction{std::move(map)};
}

QCborMap ListPriceFraction::toJson() const { return json::writeModelMap(fractionMap); }

std::optional<HolidaysModel> HolidaysModel::fromJson(const QCborMap& json) {
  HolidaysModel h;
  if (!json::optInt(json, "date"_L1, h.date) || !json::optText(json, "desc"_L1, h.desc)) return std::nullopt;
  return h;
}

QCborMap HolidaysModel::toJson() const {
  QCborMap m;
  m.insert("date"_L1, json::orNull(date));
  m.insert("desc"_L1, json::orNull(desc));
  return m;
}

std::optional<ListHolidaysModel> ListHolidaysModel::fromJson(const QCborMap& json) {
  ListHolidaysModel l;
  if (!json::readModelList(json.value("holidays"_L1), l.holidays)) return std::nullopt;
  return l;
}

QCborMap ListHolidaysModel::toJson() const {
  QCborMap m;
  m.insert("holidays"_L1, json::writeModelList(holidays));
  return m;
}

std::optional<SourceIdModel> SourceIdModel::fromJson(const QCborMap& json) {
  SourceIdModel s;
  if (!json::optInt(json, "sourceId"_L1, s.sourceId) || !json::optText(json, "sourceTag"_L1, s.sourceTag) ||
      !json::optText(json, "desc"_L1, s.desc))
    return std::nullopt;
  return s;
}

QCborMap SourceIdModel::toJson() const {
  QCborMap m;
  m.insert("sourceId"_L1, json::orNull(sourceId));
  m.insert("sourceTag"_L1, json::orNull(sourceTag));
  m.insert("desc"_L1, json::orNull(desc));
  return m;
}

std::optional<ListSourceModel> ListSourceModel::fromJson(const QCborMap& json) {
  ListSourceModel l;
  if (!json::readModelList(json.value("sources"_L1), l.sources)) return std::nullopt;
  return l;
}

QCborMap ListSourceModel::toJson() const {
  QCborMap m;
  m.insert("sources"_L1, json::writeModelList(sources));
  return m;
}

}  // namespace tiller
