#include "core/model/hash_key_model.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<HashKeyModel> HashKeyModel::fromJson(const QCborMap& json) {
  std::optional<qint64> flag;
  HashKeyModel h;
  if (!json::optInt(json, "hashFlag"_L1, flag) || !flag) return std::nullopt;
  h.hashFlag = *flag;
  // A code of another type counts as none, like a missing one.
  const QCborValue code = json.value("hashKeyCode"_L1);
  if (code.isString()) h.hashKeyCode = code.toString();
  return h;
}

QCborMap HashKeyModel::toJson() const {
  QCborMap m;
  m.insert("hashFlag"_L1, hashFlag);
  m.insert("hashKeyCode"_L1, json::orNull(hashKeyCode));
  return m;
}

void ListHashKeyModel::changeHasKey(HashEnum kind, const std::optional<QString>& code) {
  if (!code) return;
  hashKeyData.insert(Hash::name(kind), HashKeyModel{Hash::flag(kind), code});
}

std::optional<QString> ListHashKeyModel::getHasKeyCode(HashEnum kind) const {
  const HashKeyModel* h = hashKeyData.find(Hash::name(kind));
  return h ? h->hashKeyCode : std::nullopt;
}

std::optional<ListHashKeyModel> ListHashKeyModel::fromJson(const QCborMap& json) {
  ListHashKeyModel l;
  const QCborValue date = json.value("date"_L1);
  if (date.isString()) l.date = parseIsoDateTime(date.toString());
  const QCborValue data = json.value("hashKeyData"_L1);
  if (data.isUndefined() || data.isNull()) return l;
  if (!data.isMap()) return std::nullopt;
  auto map = json::readModelMap<HashKeyModel>(data.toMap());
  if (!map) return std::nullopt;
  l.hashKeyData = std::move(*map);
  return l;
}

QCborMap ListHashKeyModel::toJson() const {
  QCborMap m;
  m.insert("date"_L1, date ? QCborValue(localIsoText(*date)) : QCborValue(nullptr));
  m.insert("hashKeyData"_L1, json::writeModelMap(std::optional(hashKeyData)));
  return m;
}

}  // namespace tiller
