#pragma once
// The exchange's users: login id, password, PIN and linked trading accounts
// with their online fees. They come from a data file ("exchange-users.json"
// beside the settings), never from the source.

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tiller::exchange {

struct LinkedAccount {
  QString accountId;
  QString accountName;
  int onlineFeeBuy = 0;   // ten-thousandths, as on the wire
  int onlineFeeSell = 0;  // ten-thousandths
  qint64 tradingLimit = 0;  // rupiah the account may buy for at the start of the day
  std::map<QString, qint64> holdings;  // stock code -> shares at the start of the day
  QJsonObject record;  // the account's whole entry, for the desks that read more of it
};

struct UserRecord {
  QString loginId;
  QString password;
  QString pin;
  QString reference;
  QString email;  // where the forgotten-password and PIN forms say they send to
  quint32 lot = 100;
  int loginType = 0;
  quint32 permissions = 0;
  std::vector<LinkedAccount> accounts;
  QJsonObject record;  // the user's whole entry, for the desks that read more of it

  bool hasAccount(const QString& accountId) const;
};

class Accounts {
 public:
  static constexpr const char* kFileName = "exchange-users.json";

  // {"users": [{"loginId", "password", "pin", "reference", "email", "lot", "loginType",
  //   "permissions", "accounts": [{"accountId", "accountName", "onlineFeeBuy",
  //   "onlineFeeSell", "tradingLimit", "holdings": {"BBCA": shares}}]}]}. false with a reason when it cannot be used.
  bool load(const QString& path, QString* error = nullptr);
  bool loadJson(const QByteArray& json, QString* error = nullptr);

  // Login ids match without regard to letter case.
  const UserRecord* find(const QString& loginId) const;
  // Both compare in time independent of where the texts differ.
  bool checkPassword(const QString& loginId, const QString& password) const;
  bool checkPin(const QString& loginId, const QString& pin) const;
  // Changes a password (isPin false) or PIN of a known user.
  void change(const QString& loginId, bool isPin, const QString& value);

  const std::vector<UserRecord>& users() const { return users_; }

  // Compare in time independent of where the texts (as UTF-8) or bytes differ.
  static bool sameSecret(const QString& a, const QString& b);
  static bool sameSecret(QByteArrayView a, QByteArrayView b);

 private:
  UserRecord* findMutable(const QString& loginId);
  std::vector<UserRecord> users_;
};

}  // namespace tiller::exchange
