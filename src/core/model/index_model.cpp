#include "core/model/index_model.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

std::optional<IndexModel> IndexModel::fromJson(const QCborMap& json) {
  std::optional<QString> code, hash;
  std::optional<QStringList> member;
  if (!json::optText(json, "IndexCode"_L1, code) || !json::optText(json, "hashKey"_L1, hash) ||
      !json::optTextList(json, "member"_L1, member))
    return std::nullopt;
  return IndexModel{code.value_or(QString()), hash.value_or(QString()), member.value_or(QStringList())};
}

QCborMap IndexModel::toJson() const {
  QCborMap m;
  m.insert("IndexCode"_L1, indexCode);
  m.insert("hashKey"_L1, hashKey);
  m.insert("member"_L1, json::textArray(member));
  return m;
}

std::optional<ListIndexModel> ListIndexModel::fromJson(const QCborMap& json) {
  auto map = json::readModelMap<IndexModel>(json);
  if (!map) return std::nullopt;
  return ListIndexModel{std::move(map)};
}

QCborMap ListIndexModel::toJson() const { return json::writeModelMap(indexMap); }

IndexModel ListIndexModel::getIndex(const QString& code) const {
  const IndexModel* i = indexMap ? indexMap->find(code) : nullptr;
  return i ? *i : IndexModel{};
}

std::vector<IndexModel> ListIndexModel::listIndex() const {
  return indexMap ? indexMap->values() : std::vector<IndexModel>{};
}

std::vector<IndexModel> ListIndexModel::search(const QString& text) const {
  std::vector<IndexModel> out;
  if (text.isEmpty() || !indexMap) return out;
  for (const auto& [code, index] : *indexMap)
    if (index.indexCode.contains(text, Qt::CaseInsensitive)) out.push_back(index);
  return out;
}

std::optional<MemberOfIndexListModel> MemberOfIndexListModel::fromJson(const QCborMap& json) {
  const QCborValue code = json.value("indexCode"_L1);
  if (!code.isString()) return std::nullopt;
  std::optional<QStringList> members;
  if (!json::optTextList(json, "memberIndexCode"_L1, members)) return std::nullopt;
  return MemberOfIndexListModel{code.toString(), members.value_or(QStringList())};
}

QCborMap MemberOfIndexListModel::toJson() const {
  QCborMap m;
  m.insert("indexCode"_L1, indexCode);
  m.insert("memberIndexCode"_L1, memberIndexCode ? QCborValue(json::textArray(*memberIndexCode)) : QCborValue(nullptr));
  return m;
}

std::optional<ListMemberOfIndexListModel> ListMemberOfIndexListModel::fromJson(const QCborMap& json,
                                                                               QString* error) {
  OrderedMap<QString, MemberOfIndexListModel> map;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
    const QString key = it.key().toString();
    std::optional<MemberOfIndexListModel> m;
    if (it.value().isMap()) m = MemberOfIndexListModel::fromJson(it.value().toMap());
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

QCborMap ListMemberOfIndexListModel::toJson() const { return json::writeModelMap(memberMap); }

MemberOfIndexListModel ListMemberOfIndexListModel::getMember(const QString& code) const {
  const MemberOfIndexListModel* m = memberMap ? memberMap->find(code) : nullptr;
  return m ? *m : MemberOfIndexListModel{};
}

}  // namespace tiller
