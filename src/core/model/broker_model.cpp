#include "core/model/broker_model.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<BrokerModel> BrokerModel::fromJson(const QCborMap& json) {
  BrokerModel b;
  if (!json::optInt(json, "nationality"_L1, b.nationality) || !json::optText(json, "brokerName"_L1, b.brokerName) ||
      !json::optText(json, "brokerCode"_L1, b.brokerCode))
    return std::nullopt;
  return b;
}

QCborMap BrokerModel::toJson() const {
  QCborMap m;
  m.insert("nationality"_L1, json::orNull(nationality));
  m.insert("brokerName"_L1, json::orNull(brokerName));
  m.insert("brokerCode"_L1, json::orNull(brokerCode));
  return m;
}

std::optional<ListBrokerModel> ListBrokerModel::fromJson(const QCborMap& json) {
  auto map = json::readModelMap<BrokerModel>(json);
  if (!map) return std::nullopt;
  return ListBrokerModel{std::move(map)};
}

QCborMap ListBrokerModel::toJson() const { return json::writeModelMap(brokerMap); }

BrokerModel ListBrokerModel::getBroker(const QString& code) const {
  const BrokerModel* b = brokerMap ? brokerMap->find(code) : nullptr;
  return b ? *b : BrokerModel{};
}

}  // namespace tiller
