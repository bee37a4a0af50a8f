/*
 * Loads the users from JSON into memory and answers lookups and secret checks against them. load
 * reads the file and hands its bytes to loadJson, which builds the new users in a local list and
 * appends them to users_ once the whole document has passed. The password and PIN checks and
 * change go through find, so they share its case-insensitive match. Pointers from find point into
 * users_, so a later load may invalidate them.
 */
#include "exchange/accounts.h"

#include <QFile>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tiller::exchange {

bool UserRecord::hasAccount(const QString& accountId) const {
  for (const LinkedAccount& a : accounts)
    if (a.accountId == accountId) return true;
  return false;
}

bool Accounts::load(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read users file %1: %2").arg(path, f.errorString());
    return false;
  }
  QString why;
  if (!loadJson(f.readAll(), &why)) {
    if (error) *error = QStringLiteral("Users file %1: %2").arg(path, why);
    return false;
  }
  return true;
}

bool Accounts::loadJson(const QByteArray& json, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // Malformed JSON yields a null document, which is not an object, so this one test covers syntax
  // errors as well as a wrong shape.
  if (!doc.isObject() || !doc.object().value(QStringLiteral("users")).isArray()) {
    if (error) *error = QStringLiteral("not an object with a \"users\" list");
    return false;
  }
  std::vector<UserRecord> users;
  for (const QJsonValue& v : doc.object().value(QStringLiteral("users")).toArray()) {
    const QJsonObject o = v.toObject();
    UserRecord u;
    u.loginId = o.value(QStringLiteral("loginId")).toString();
    u.password = o.value(QStringLiteral("password")).toString();
    u.pin = o.value(QStringLiteral("pin")).toString();
    if (u.loginId.isEmpty() || u.password.isEmpty() || u.pin.isEmpty()) {
      if (error) *error = QStringLiteral("every user needs a loginId, a password and a pin");
      return false;
    }
    // Looks in the users already loaded and in those read so far from this document, ignoring
    // case: "Budi" and "BUDI" collide. Otherwise find would return the first and the second could
    // not be reached.
    if (find(u.loginId) || std::any_of(users.begin(), users.end(), [&](const UserRecord& x) {
          return x.loginId.compare(u.loginId, Qt::CaseInsensitive) == 0;
        })) {
      if (error) *error = QStringLiteral("login id %1 appears twice").arg(u.loginId);
      return false;
    }
    u.reference = o.value(QStringLiteral("reference")).toString();
    u.email = o.value(QStringLiteral("email")).toString();
    u.lot = quint32(o.value(QStringLiteral("lot")).toInt(100));
    // Keeps the low byte, so 300 becomes 44; the fees below keep their low 16 bits in the same
    // way.
    u.loginType = o.value(QStringLiteral("loginType")).toInt() & 0xFF;
    u.permissions = quint32(o.value(QStringLiteral("permissions")).toInteger());
    u.record = o;
    for (const QJsonValue& av : o.value(QStringLiteral("accounts")).toArray()) {
      const QJsonObject a = av.toObject();
      LinkedAccount account{a.value(QStringLiteral("accountId")).toString(),
                            a.value(QStringLiteral("accountName")).toString(),
                            a.value(QStringLiteral("onlineFeeBuy")).toInt() & 0xFFFF,
                            a.value(QStringLiteral("onlineFeeSell")).toInt() & 0xFFFF,
                            std::max<qint64>(0, a.value(QStringLiteral("tradingLimit")).toInteger()),
                            {},
                            a};
      const QJsonObject holdings = a.value(QStringLiteral("holdings")).toObject();
      // Zero and negative share counts are dropped, so a stock present in holdings has a positive
      // count.
      for (auto it = holdings.begin(); it != holdings.end(); ++it)
        if (it.value().toInteger() > 0) account.holdings[it.key()] = it.value().toInteger();
      u.accounts.push_back(std::move(account));
    }
    users.push_back(std::move(u));
  }
  users_.insert(users_.end(), users.begin(), users.end());
  return true;
}

const UserRecord* Accounts::find(const QString& loginId) const {
  for (const UserRecord& u : users_)
    if (u.loginId.compare(loginId, Qt::CaseInsensitive) == 0) return &u;
  return nullptr;
}

// The cast is sound because this method is not const, so users_ is not const here either.
UserRecord* Accounts::findMutable(const QString& loginId) { return const_cast<UserRecord*>(find(loginId)); }

bool Accounts::sameSecret(const QString& a, const QString& b) {
  // The UTF-8 temporaries live until the return expression ends, which keeps both views valid
  // during the call.
  return sameSecret(QByteArrayView(a.toUtf8()), QByteArrayView(b.toUtf8()));
}

bool Accounts::sameSecret(QByteArrayView x, QByteArrayView y) {
  // The lengths go into diff because missing bytes count as 0 below: without this, "ab" and "ab"
  // followed by a zero byte would compare equal.
  unsigned diff = unsigned(x.size() ^ y.size());
  const qsizetype n = std::max(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char cx = i < x.size() ? uchar(x[i]) : 0;
    const unsigned char cy = i < y.size() ? uchar(y[i]) : 0;
    diff |= unsigned(cx ^ cy);
  }
  return diff == 0;
}

bool Accounts::checkPassword(const QString& loginId, const QString& password) const {
  const UserRecord* u = find(loginId);
  return u && sameSecret(u->password, password);
}

bool Accounts::checkPin(const QString& loginId, const QString& pin) const {
  const UserRecord* u = find(loginId);
  return u && sameSecret(u->pin, pin);
}

void Accounts::change(const QString& loginId, bool isPin, const QString& value) {
  // The conditional yields the field itself, so the assignment changes the record in memory; the
  // users file is not written. An unknown login id changes nothing.
  if (UserRecord* u = findMutable(loginId)) (isPin ? u->pin : u->password) = value;
}

}  // namespace tiller::exchange
