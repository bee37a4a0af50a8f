#pragma once
// What the terminal remembers about its user between runs: look, layout and
// server ("userPreferences"), and the saved login ("idSaved").

#include "core/store/json_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tiller {

struct UserPreferencesModel {
  static constexpr double kDefaultWidth = 1280;
  static constexpr double kDefaultHeight = 720;

  bool isSidebarModeGrid = false;
  bool isDarkTheme = true;
  bool isUseCustomHost = false;
  QString customHost;  // "host" or "host:port"; the current server when the defaults are made
  double windowsWidth = kDefaultWidth;
  double windowsHeight = kDefaultHeight;
  QString lastStock;
  QString lastBoard;
  QString lastAccountId;
  QStringList mainMenu;

  // The defaults, the custom host being the current message server.
  UserPreferencesModel();
  explicit UserPreferencesModel(QString customHost) : customHost(std::move(customHost)) {}

  // Nothing when the record breaks the stored layout (the defaults apply then).
  static std::optional<UserPreferencesModel> fromJson(const json::Json& json);
  // Flags as 1/0, the menu joined by ",".
  json::Json toJson() const;
  bool operator==(const UserPreferencesModel&) const = default;
};

struct SaveIdModel {
  std::optional<bool> isSave;
  std::optional<QString> loginId;
  std::optional<qint64> lastChange;  // ms since the epoch
  std::optional<bool> withPinTo;
  std::optional<qint64> pinTime;  // minutes
  std::optional<QString> loginIdsetTO;
  std::optional<bool> tnc2Agree;
  std::optional<bool> isPrimaryConfigIP;

  // Fails when a member holds a value of another type.
  static std::optional<SaveIdModel> fromJson(const json::Json& json);
  // All eight members, absent ones as null.
  json::Json toJson() const;
  bool operator==(const SaveIdModel&) const = default;
};

}  // namespace tiller
