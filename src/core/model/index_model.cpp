/*
 * Converts two keyed tables to and from JSON, the indices and the members of each index, and
 * answers lookups on them. Lookups return copies, so changing a result leaves the table as it was.
 * An unknown code gives a default record instead of an error. The member table is read entry by
 * entry here rather than by the shared map reader, so that a failure can name its entry.
 */
#include "core/model/index_model.h"

#include "core/store/model_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<IndexModel> IndexModel::fromJson(const json::Json& json) {
  std::optional<QString> code, hash;
  std::optional<QStringList> member;
  if (!json::optText(json, "IndexCode", code) || !json::optText(json, "hashKey", hash) ||
      !json::optTextList(json, "member", member))
    return std::nullopt;
  // Values left unset by the readers become empty ones, so toJson later writes empty texts and an
  // empty array, not null.
  return IndexModel{code.value_or(QString()), hash.value_or(QString()), member.value_or(QStringList())};
}

json::Json IndexModel::toJson() const {
  json::Json m = json::Json::object();
  m["IndexCode"] = json::text(indexCode);
  m["hashKey"] = json::text(hashKey);
  m["member"] = json::textArray(member);
  return m;
}

std::optional<ListIndexModel> ListIndexModel::fromJson(const json::Json& json) {
  auto map = json::readModelMap<IndexModel>(json);
  if (!map) return std::nullopt;
  return ListIndexModel{std::move(map)};
}

json::Json ListIndexModel::toJson() const { return json::writeModelMap(indexMap); }

IndexModel ListIndexModel::getIndex(const QString& code) const {
  const IndexModel* i = indexMap ? indexMap->find(code) : nullptr;
  return i ? *i : IndexModel{};
}

std::vector<IndexModel> ListIndexModel::listIndex() const {
  return indexMap ? indexMap->values() : std::vector<IndexModel>{};
}

std::vector<IndexModel> ListIndexModel::search(const QString& text) const {
  std::vector<IndexModel> out;
  // Every string contains the empty text, so without this test an empty search would return the
  // whole list.
  if (text.isEmpty() || !indexMap) return out;
  // The match is made on the record's own indexCode, not on the map key; "q4" finds "LQ45".
  for (const auto& [code, index] : *indexMap)
    if (index.indexCode.contains(text, Qt::CaseInsensitive)) out.push_back(index);
  return out;
}

std::optional<MemberOfIndexListModel> MemberOfIndexListModel::fromJson(const json::Json& json) {
  const json::Json* code = json::member(json, "indexCode");
  // The code is mandatory here, unlike in IndexModel, where a missing one is read as empty.
  if (!code || !code->is_string()) return std::nullopt;
  std::optional<QStringList> members;
  if (!json::optTextList(json, "memberIndexCode", members)) return std::nullopt;
  return MemberOfIndexListModel{json::textOf(*code), members.value_or(QStringList())};
}

json::Json MemberOfIndexListModel::toJson() const {
  json::Json m = json::Json::object();
  m["indexCode"] = json::text(indexCode);
  // Null stands for no list at all, as in the default record from getMember. Records read by
  // fromJson have at least an empty list and are written as an array.
  m["memberIndexCode"] = memberIndexCode ? json::textArray(*memberIndexCode) : json::Json(nullptr);
  return m;
}

std::optional<ListMemberOfIndexListModel> ListMemberOfIndexListModel::fromJson(const json::Json& json,
                                                                               QString* error) {
  if (!json.is_object()) return std::nullopt;
  OrderedMap<QString, MemberOfIndexListModel> map;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    std::optional<MemberOfIndexListModel> m;
    if (it.value().is_object()) m = MemberOfIndexListModel::fromJson(it.value());
    // An entry that is not an object and one that MemberOfIndexListModel refuses both arrive here
    // with m unset. A single such entry rejects the whole table.
    if (!m) {
      if (error)
        *error = u"Invalid JSON format for MemberOfIndexListModel: key="_s + key + u", value="_s +
                 QString::fromUtf8(json::write(it.value()));
      return std::nullopt;
    }
    map.insert(key, std::move(*m));
  }
  return ListMemberOfIndexListModel{std::move(map)};
}

json::Json ListMemberOfIndexListModel::toJson() const { return json::writeModelMap(memberMap); }

MemberOfIndexListModel ListMemberOfIndexListModel::getMember(const QString& code) const {
  const MemberOfIndexListModel* m = memberMap ? memberMap->find(code) : nullptr;
  return m ? *m : MemberOfIndexListModel{};
}

}  // namespace tiller
