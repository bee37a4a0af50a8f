#pragma once
// The user's watchlist groups as the server stores them per login id.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tiller {

// One entry of the server's list of group names.
struct StockGroupModel {
  QString name;
  bool isDefault = false;  // the server's default group of the user
  bool operator==(const StockGroupModel&) const = default;
};

// Group name -> stock codes, in the order the groups are shown and sent.
using StockGroupMap = std::vector<std::pair<QString, QStringList>>;

}  // namespace tiller
