#include "core/store/user_preferences_model.h"

#include "core/base/global_variables.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

namespace {

// Only the integer 1 is true; anything else, or nothing, is false.
bool flagOf(const QCborMap& json, QLatin1StringView key) {
  const QCborValue v = json.value(key);
  return (v.isInteger() && v.toInteger() == 1) || (v.isDouble() && v.toDouble() == 1.0);
}

// A size that may be missing (or null), else must be a number.
bool sizeOf(const QCborMap& json, QLatin1StringView key, double fallback, double& out) {
  const QCborValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) {
    out = fallback;
    return true;
  }
  if (v.isInteger()) {
    out = static_cast<double>(v.toInteger());
    return true;
  }
  if (v.isDouble()) {
    out = v.toDouble();
    return true;
  }
  return false;
}

bool requiredText(const QCborMap& json, QLatin1StringView key, QString& out) {
  const QCborValue v = json.value(key);
  if (!v.isString()) return false;
  out = v.toString();
  return true;
}

}  // namespace

UserPreferencesModel::UserPreferencesModel() : customHost(currentHost()) {}

std::optional<UserPreferencesModel> UserPreferencesModel::fromJson(const QCborMap& json) {
  UserPreferencesModel p;
  p.isSidebarModeGrid = flagOf(json, "isSidebarModeGrid"_L1);
  p.isDarkTheme = flagOf(json, "isDarkTheme"_L1);
  p.isUseCustomHost = flagOf(json, "isUseCustomHost"_L1);
  if (!requiredText(json, "customHost"_L1, p.customHost)) return std::nullopt;
  if (!sizeOf(json, "windowsWidth"_L1, kDefaultWidth, p.windowsWidth)) return std::nullopt;
  if (!sizeOf(json, "windowsHeight"_L1, kDefaultHeight, p.windowsHeight)) return std::nullopt;
  if (!requiredText(json, "lastStock"_L1, p.lastStock) || !requiredText(json, "lastBoard"_L1, p.lastBoard) ||
      !requiredText(json, "lastAccountId"_L1, p.lastAccountId))
    return std::nullopt;
  std::optional<QString> menu;
  if (!json::optText(json, "mainMenu"_L1, menu)) return std::nullopt;
  p.mainMenu = menu.value_or(QString()).split(QLatin1Char(','));
  return p;
}

QCborMap UserPreferencesModel::toJson() const {
  QCborMap m;
  m.insert("isSidebarModeGrid"_L1, isSidebarModeGrid ? 1 : 0);
  m.insert("isDarkTheme"_L1, isDarkTheme ? 1 : 0);
  m.insert("isUseCustomHost"_L1, isUseCustomHost ? 1 : 0);
  m.insert("customHost"_L1, customHost);
  m.insert("windowsWidth"_L1, windowsWidth);
  m.insert("windowsHeight"_L1, windowsHeight);
  m.insert("lastStock"_L1, lastStock);
  m.insert("lastBoard"_L1, lastBoard);
  m.insert("lastAccountId"_L1, lastAccountId);
  m.insert("mainMenu"_L1, mainMenu.join(QLatin1Char(',')));
  return m;
}

std::optional<SaveIdModel> SaveIdModel::fromJson(const QCborMap& json) {
  SaveIdModel s;
  if (!json::optBool(json, "isSave"_L1, s.isSave) || !json::optText(json, "loginId"_L1, s.loginId) ||
      !json::optInt(json, "lastChange"_L1, s.lastChange) || !json::optBool(json, "withPinTo"_L1, s.withPinTo) ||
      !json::optInt(json, "pinTime"_L1, s.pinTime) || !json::optText(json, "loginIdsetTO"_L1, s.loginIdsetTO) ||
      !json::optBool(json, "tnc2Agree"_L1, s.tnc2Agree) ||
      !json::optBool(json, "isPrimaryConfigIP"_L1, s.isPrimaryConfigIP))
    return std::nullopt;
  return s;
}

QCborMap SaveIdModel::toJson() const {
  QCborMap m;
  m.insert("isSave"_L1, json::orNull(isSave));
  m.insert("loginId"_L1, json::orNull(loginId));
  m.insert("lastChange"_L1, json::orNull(lastChange));
  m.insert("withPinTo"_L1, json::orNull(withPinTo));
  m.insert("pinTime"_L1, json::orNull(pinTime));
  m.insert("loginIdsetTO"_L1, json::orNull(loginIdsetTO));
  m.insert("tnc2Agree"_L1, json::orNull(tnc2Agree));
  m.insert("isPrimaryConfigIP"_L1, json::orNull(isPrimaryConfigIP));
  return m;
}

}  // namespace tiller
