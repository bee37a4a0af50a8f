#pragma once
// Who is signed in and which trading accounts the user may act for: the
// decoded login reply of the order channel.

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace tiller {

struct LinkAccount {
  // Fees travel as the fee times 10,000 and stay integers here: fees and
  // limits are computed in 64-bit integers, never in floating point.
  static constexpr int kFeeScale = 10000;

  std::optional<QString> accountId;
  std::optional<QString> accountName;
  std::optional<int> onlineFeeBuy;   // ten-thousandths: 15 is 0.0015
  std::optional<int> onlineFeeSell;  // ten-thousandths

  // The fees as fractions, for display.
  double onlineFeeBuyFraction() const { return onlineFeeBuy.value_or(0) / double(kFeeScale); }
  double onlineFeeSellFraction() const { return onlineFeeSell.value_or(0) / double(kFeeScale); }
  bool isEmpty() const { return !accountId.has_value(); }

  QJsonObject toJson() const;
  bool operator==(const LinkAccount&) const = default;
};

struct LoginOrder {
  std::optional<QString> loginId;
  std::optional<QString> reference;
  std::optional<qint64> lot;
  std::optional<int> loginType;
  std::optional<quint32> permissions;
  std::optional<std::vector<LinkAccount>> account;  // wire order

  // Signed in means a login id is present.
  bool isSignedIn() const { return loginId.has_value(); }

  QJsonObject toJson() const;
  bool operator==(const LoginOrder&) const = default;
};

}  // namespace tiller
