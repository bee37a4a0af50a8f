#pragma once
// The broker list, stored under "brokerList".

#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QString>

#include <optional>

namespace tiller {

struct BrokerModel {
  std::optional<qint64> nationality;  // type code: 0 and 1 colour the code, anything else is plain
  std::optional<QString> brokerName;
  std::optional<QString> brokerCode;

  static std::optional<BrokerModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const BrokerModel&) const = default;
};

struct ListBrokerModel {
  std::optional<OrderedMap<QString, BrokerModel>> brokerMap;

  // The broker, or a BrokerModel with every field empty.
  BrokerModel getBroker(const QString& code) const;
  bool isEmpty() const { return !brokerMap || brokerMap->empty(); }
  static std::optional<ListBrokerModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListBrokerModel&) const = default;
};

}  // namespace tiller
