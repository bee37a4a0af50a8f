#pragma once
// The exchange's trading parameters as the parameter packages carry them.
// Every field may be absent.

#include <QString>

#include <optional>

namespace tiller {

// One row of the price-step table: the step that applies above a price level.
struct PriceFraction {
  std::optional<qint64> price;
  std::optional<qint64> fraction;
  bool operator==(const PriceFraction&) const = default;
};

// One exchange holiday.
struct HolidaysModel {
  std::optional<int> date;  // yyyymmdd
  std::optional<QString> desc;
  bool operator==(const HolidaysModel&) const = default;
};

// One order source.
struct SourceIdModel {
  std::optional<int> sourceId;
  std::optional<QString> sourceTag;
  std::optional<QString> desc;
  bool operator==(const SourceIdModel&) const = default;
};

}  // namespace tiller
