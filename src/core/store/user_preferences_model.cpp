/*
 * Turns the user preferences and the saved login into JSON records and back. Reading fills a local
 * object member by member through small checking helpers, and the first member that fails gives up
 * the whole record, so a caller gets a complete model or nothing. The preferences demand their
 * text members, apart from the menu, while each member of the saved login may be absent.
 */
#include "core/store/user_preferences_model.h"

#include "core/base/global_variables.h"
#include "core/store/ordered_json.h"

namespace tiller {

namespace {

// Only the number 1 is true; anything else, or nothing, is false.
bool flagOf(const json::Json& json, std::string_view key) {
  const json::Json* v = json::member(json, key);
  // A flag cannot fail the record: a stored true or the text "1" reads as false, while 1 and 1.0
  // both count as set.
  return v && v->is_number() && v->get<double>() == 1.0;
}

// A size that may be missing (or null), else must be a number.
bool sizeOf(const json::Json& json, std::string_view key, double fallback, double& out) {
  const json::Json* v = json::member(json, key);
  if (!v || v->is_null()) {
    out = fallback;
    return true;
  }
  if (!v->is_number()) return false;
  out = v->get<double>();
  return true;
}

bool requiredText(const json::Json& json, std::string_view key, QString& out) {
  const json::Json* v = json::member(json, key);
  if (!v || !v->is_string()) return false;
  out = json::textOf(*v);
  return true;
}

}  // namespace

UserPreferencesModel::UserPreferencesModel() : customHost(currentHost()) {}

std::optional<UserPreferencesModel> UserPreferencesModel::fromJson(const json::Json& json) {
  UserPreferencesModel p;
  p.isSidebarModeGrid = flagOf(json, "isSidebarModeGrid");
  // flagOf always gives a value, so a record without this member yields false here, not the
  // default true of a fresh model.
  p.isDarkTheme = flagOf(json, "isDarkTheme");
  p.isUseCustomHost = flagOf(json, "isUseCustomHost");
  if (!requiredText(json, "customHost", p.customHost)) return std::nullopt;
  if (!sizeOf(json, "windowsWidth", kDefaultWidth, p.windowsWidth)) return std::nullopt;
  if (!sizeOf(json, "windowsHeight", kDefaultHeight, p.windowsHeight)) return std::nullopt;
  if (!requiredText(json, "lastStock", p.lastStock) || !requiredText(json, "lastBoard", p.lastBoard) ||
      !requiredText(json, "lastAccountId", p.lastAccountId))
    return std::nullopt;
  std::optional<QString> menu;
  if (!json::optText(json, "mainMenu", menu)) return std::nullopt;
  // With no menu value the split runs on an empty string, which gives a list of one empty item,
  // not an empty list; "a,b" gives two items. An item must not hold a comma itself, or it comes
  // back as two.
  p.mainMenu = menu.value_or(QString()).split(QLatin1Char(','));
  return p;
}

json::Json UserPreferencesModel::toJson() const {
  json::Json m = json::Json::object();
  m["isSidebarModeGrid"] = isSidebarModeGrid ? 1 : 0;
  m["isDarkTheme"] = isDarkTheme ? 1 : 0;
  m["isUseCustomHost"] = isUseCustomHost ? 1 : 0;
  m["customHost"] = json::text(customHost);
  m["windowsWidth"] = windowsWidth;
  m["windowsHeight"] = windowsHeight;
  m["lastStock"] = json::text(lastStock);
  m["lastBoard"] = json::text(lastBoard);
  m["lastAccountId"] = json::text(lastAccountId);
  m["mainMenu"] = json::text(mainMenu.join(QLatin1Char(',')));
  return m;
}

std::optional<SaveIdModel> SaveIdModel::fromJson(const json::Json& json) {
  SaveIdModel s;
  // The chain stops at the first member of a wrong type, and what was filled in before it is
  // dropped together with s.
  if (!json::optBool(json, "isSave", s.isSave) || !json::optText(json, "loginId", s.loginId) ||
      !json::optInt(json, "lastChange", s.lastChange) || !json::optBool(json, "withPinTo", s.withPinTo) ||
      !json::optInt(json, "pinTime", s.pinTime) || !json::optText(json, "loginIdsetTO", s.loginIdsetTO) ||
      !json::optBool(json, "tnc2Agree", s.tnc2Agree) ||
      !json::optBool(json, "isPrimaryConfigIP", s.isPrimaryConfigIP))
    return std::nullopt;
  return s;
}

json::Json SaveIdModel::toJson() const {
  json::Json m = json::Json::object();
  m["isSave"] = json::orNull(isSave);
  m["loginId"] = json::orNull(loginId);
  m["lastChange"] = json::orNull(lastChange);
  m["withPinTo"] = json::orNull(withPinTo);
  m["pinTime"] = json::orNull(pinTime);
  m["loginIdsetTO"] = json::orNull(loginIdsetTO);
  m["tnc2Agree"] = json::orNull(tnc2Agree);
  m["isPrimaryConfigIP"] = json::orNull(isPrimaryConfigIP);
  return m;
}

}  // namespace tiller
