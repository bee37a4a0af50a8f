/*
 * Converts brokers and the broker list to and from JSON, the list being the bare map with no
 * wrapping key, and looks a broker up by its code.
 */
#include "core/model/broker_model.h"

#include "core/store/model_json.h"

namespace tiller {

std::optional<BrokerModel> BrokerModel::fromJson(const json::Json& json) {
  BrokerModel b;
  // The chain stops at the first reader that reports failure, and the half-filled model is then
  // dropped whole.
  if (!json::optInt(json, "nationality", b.nationality) || !json::optText(json, "brokerName", b.brokerName) ||
      !json::optText(json, "brokerCode", b.brokerCode))
    return std::nullopt;
  return b;
}

json::Json BrokerModel::toJson() const {
  json::Json m = json::Json::object();
  m["nationality"] = json::orNull(nationality);
  m["brokerName"] = json::orNull(brokerName);
  m["brokerCode"] = json::orNull(brokerCode);
  return m;
}

std::optional<ListBrokerModel> ListBrokerModel::fromJson(const json::Json& json) {
  auto map = json::readModelMap<BrokerModel>(json);
  if (!map) return std::nullopt;
  return ListBrokerModel{std::move(map)};
}

json::Json ListBrokerModel::toJson() const { return json::writeModelMap(brokerMap); }

BrokerModel ListBrokerModel::getBroker(const QString& code) const {
  // A list without a map and a code that is not in it end the same way, so callers cannot tell
  // them apart.
  const BrokerModel* b = brokerMap ? brokerMap->find(code) : nullptr;
  return b ? *b : BrokerModel{};
}

}  // namespace tiller
