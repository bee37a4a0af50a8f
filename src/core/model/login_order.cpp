/*
 * Turns the decoded login and its linked accounts into a JSON object in which each key is present,
 * with null for an unset value.
 */
#include "core/model/login_order.h"

#include <QJsonArray>
#include <QJsonValue>

namespace tiller {

namespace {
template <class T>
QJsonValue orNull(const std::optional<T>& v) {
  // The number branch below goes through double, which holds integers exactly only up to 2^53.
  if (!v) return QJsonValue::Null;
  if constexpr (std::is_same_v<T, QString>)
    return *v;
  else
    return QJsonValue(double(*v));
}
// Dividing by a double keeps the fraction: 15 becomes 0.0015, where integer division would give 0.
QJsonValue fraction(const std::optional<int>& v) {
  return v ? QJsonValue(*v / double(LinkAccount::kFeeScale)) : QJsonValue(QJsonValue::Null);
}
}  // namespace

QJsonObject LinkAccount::toJson() const {
  return {{QStringLiteral("accountId"), orNull(accountId)},
          {QStringLiteral("accountName"), orNull(accountName)},
          {QStringLiteral("onlineFeeBuy"), fraction(onlineFeeBuy)},
          {QStringLiteral("onlineFeeSell"), fraction(onlineFeeSell)}};
}

QJsonObject LoginOrder::toJson() const {
  // Starting from null keeps an unset account list apart from an empty one, which is written as an
  // empty array.
  QJsonValue accounts = QJsonValue::Null;
  if (account) {
    QJsonArray list;
    for (const LinkAccount& a : *account) list.append(a.toJson());
    accounts = list;
  }
  return {{QStringLiteral("loginId"), orNull(loginId)},     {QStringLiteral("reference"), orNull(reference)},
          {QStringLiteral("lot"), orNull(lot)},             {QStringLiteral("loginType"), orNull(loginType)},
          {QStringLiteral("permissions"), orNull(permissions)}, {QStringLiteral("account"), accounts}};
}

}  // namespace tiller
