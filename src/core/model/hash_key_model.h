#pragma once
// The hash codes of the master-data tables, stored under "hashKey".

#include "core/base/enums.h"
#include "core/base/iso_time.h"
#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tiller {

struct HashKeyModel {
  qint64 hashFlag = 0;
  std::optional<QString> hashKeyCode;

  static std::optional<HashKeyModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const HashKeyModel&) const = default;
};

struct ListHashKeyModel {
  std::optional<QDateTime> date;  // local time of the last change
  OrderedMap<QString, HashKeyModel> hashKeyData;  // keyed by the HashEnum name

  // Stores code under the kind's name (replacing, keeping the place); nothing for no code.
  void changeHasKey(HashEnum kind, const std::optional<QString>& code);
  std::optional<QString> getHasKeyCode(HashEnum kind) const;

  static std::optional<ListHashKeyModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListHashKeyModel&) const = default;
};

}  // namespace tiller
