#pragma once
// The index list ("indexList") and the members of every index ("newDB").

#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tiller {

struct IndexModel {
  QString indexCode;
  QString hashKey;
  QStringList member;

  static std::optional<IndexModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const IndexModel&) const = default;
};

struct ListIndexModel {
  std::optional<OrderedMap<QString, IndexModel>> indexMap;

  // The index, or one with empty code, hash key and members.
  IndexModel getIndex(const QString& code) const;
  std::vector<IndexModel> listIndex() const;
  // Indices whose code contains text, ignoring case, in list order; nothing for an empty text.
  std::vector<IndexModel> search(const QString& text) const;
  bool isEmpty() const { return !indexMap || indexMap->empty(); }
  static std::optional<ListIndexModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListIndexModel&) const = default;
};

struct MemberOfIndexListModel {
  QString indexCode;
  std::optional<QStringList> memberIndexCode;

  static std::optional<MemberOfIndexListModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const MemberOfIndexListModel&) const = default;
};

struct ListMemberOfIndexListModel {
  std::optional<OrderedMap<QString, MemberOfIndexListModel>> memberMap;

  // The members of the index, or a record with empty code and no member list.
  MemberOfIndexListModel getMember(const QString& code) const;

  // On failure, error (when given) names the offending entry.
  static std::optional<ListMemberOfIndexListModel> fromJson(const json::Json& json, QString* error = nullptr);
  json::Json toJson() const;
  bool operator==(const ListMemberOfIndexListModel&) const = default;
};

}  // namespace tiller
