/*
 * Converts price steps, holidays and order sources, and the tables holding them, to and from JSON.
 * Each row reads its fields one after another and is refused as soon as one reader fails; unset
 * fields are written through orNull. The tables come in two shapes: price steps are a bare keyed
 * map, while holidays and sources are lists under a named key.
 */
#include "core/model/parameter_models.h"

#include "core/store/model_json.h"

namespace tiller {

std::optional<PriceFraction> PriceFraction::fromJson(const json::Json& json) {
  PriceFraction f;
  if (!json::optInt(json, "price", f.price) || !json::optInt(json, "fraction", f.fraction)) return std::nullopt;
  return f;
}

json::Json PriceFraction::toJson() const {
  json::Json m = json::Json::object();
  m["price"] = json::orNull(price);
  m["fraction"] = json::orNull(fraction);
  return m;
}

// The JSON value itself is the map, with no key around it, so toJson must return the bare map as
// well for the two to match.
std::optional<ListPriceFraction> ListPriceFraction::fromJson(const json::Json& json) {
  auto map = json::readModelMap<PriceFraction>(json);
  if (!map) return std::nullopt;
  return ListPriceFraction{std::move(map)};
}

json::Json ListPriceFraction::toJson() const { return json::writeModelMap(fractionMap); }

std::optional<HolidaysModel> HolidaysModel::fromJson(const json::Json& json) {
  HolidaysModel h;
  if (!json::optInt(json, "date", h.date) || !json::optText(json, "desc", h.desc)) return std::nullopt;
  return h;
}

json::Json HolidaysModel::toJson() const {
  json::Json m = json::Json::object();
  m["date"] = json::orNull(date);
  m["desc"] = json::orNull(desc);
  return m;
}

std::optional<ListHolidaysModel> ListHolidaysModel::fromJson(const json::Json& json) {
  ListHolidaysModel l;
  // The result of member goes straight to readModelList, which therefore decides what an absent
  // "holidays" key means. Only a false return rejects the table.
  if (!json::readModelList(json::member(json, "holidays"), l.holidays)) return std::nullopt;
  return l;
}

json::Json ListHolidaysModel::toJson() const {
  json::Json m = json::Json::object();
  m["holidays"] = json::writeModelList(holidays);
  return m;
}

std::optional<SourceIdModel> SourceIdModel::fromJson(const json::Json& json) {
  SourceIdModel s;
  if (!json::optInt(json, "sourceId", s.sourceId) || !json::optText(json, "sourceTag", s.sourceTag) ||
      !json::optText(json, "desc", s.desc))
    return std::nullopt;
  return s;
}

json::Json SourceIdModel::toJson() const {
  json::Json m = json::Json::object();
  m["sourceId"] = json::orNull(sourceId);
  m["sourceTag"] = json::orNull(sourceTag);
  m["desc"] = json::orNull(desc);
  return m;
}

std::optional<ListSourceModel> ListSourceModel::fromJson(const json::Json& json) {
  ListSourceModel l;
  if (!json::readModelList(json::member(json, "sources"), l.sources)) return std::nullopt;
  return l;
}

// The key "sources" must stay the same as in fromJson, or a written table would not be found when
// read back.
json::Json ListSourceModel::toJson() const {
  json::Json m = json::Json::object();
  m["sources"] = json::writeModelList(sources);
  return m;
}

}  // namespace tiller
