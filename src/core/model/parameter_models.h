#pragma once
// The exchange's trading parameters as the parameter packages carry them, and
// the tables the store keeps of them: price fractions ("priceFraction"),
// holidays ("holidays") and order source tags ("sourceDBkey").
// Every field may be absent.

#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QString>

#include <optional>
#include <vector>

namespace tiller {

// One row of the price-step table: the step that applies above a price level.
struct PriceFraction {
  std::optional<qint64> price;
  std::optional<qint64> fraction;

  static std::optional<PriceFraction> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const PriceFraction&) const = default;
};

// The price-step table, keyed by the price level as text.
struct ListPriceFraction {
  std::optional<OrderedMap<QString, PriceFraction>> fractionMap;

  bool isEmpty() const { return !fractionMap || fractionMap->empty(); }
  static std::optional<ListPriceFraction> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListPriceFraction&) const = default;
};

// One exchange holiday.
struct HolidaysModel {
  std::optional<int> date;  // yyyymmdd
  std::optional<QString> desc;

  static std::optional<HolidaysModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const HolidaysModel&) const = default;
};

struct ListHolidaysModel {
  std::optional<std::vector<HolidaysModel>> holidays;

  bool isEmpty() const { return !holidays || holidays->empty(); }
  static std::optional<ListHolidaysModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListHolidaysModel&) const = default;
};

// One order source.
struct SourceIdModel {
  std::optional<int> sourceId;
  std::optional<QString> sourceTag;
  std::optional<QString> desc;

  static std::optional<SourceIdModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const SourceIdModel&) const = default;
};

struct ListSourceModel {
  std::optional<std::vector<SourceIdModel>> sources;

  bool isEmpty() const { return !sources || sources->empty(); }
  static std::optional<ListSourceModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListSourceModel&) const = default;
};

}  // namespace tiller
