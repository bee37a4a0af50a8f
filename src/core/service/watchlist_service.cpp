/*
 * Holds the signed-in user's stock groups and moves them between the server and their readers. A
 * names reply picks the selection and triggers the request for codes; the codes reply then
 * rebuilds the whole map, starting from the built-in group. Saving goes the other way and changes
 * the held groups only once the request call has succeeded. An empty login id means signed out and
 * stops requests, replies and saves alike.
 */
#include "core/service/watchlist_service.h"

#include "core/base/global_variables.h"
#include "core/bridge/watchlist_requests.h"
#include "core/service/auth_service.h"

#include <algorithm>

namespace tiller {

namespace {

StockGroupMap builtInGroups() { return {{WatchlistService::kDefaultGroup, GlobalVariables::defaultStockWatchlist}}; }

bool holds(const StockGroupMap& groups, const QString& name) {
  return std::any_of(groups.begin(), groups.end(), [&](const auto& e) { return e.first == name; });
}

}  // namespace

// auth_ is not owned and is read at each loginId() call, so it has to outlive this object. Without
// one the service behaves as signed out.
WatchlistService::WatchlistService(AuthService* auth) : auth_(auth ? auth : AuthService::find()) {
  stockGroups.assign(builtInGroups());
  if (auth_) loggedOut_ = auth_->loggedOut.listen([this] { clearUserData(); });
}

WatchlistService::~WatchlistService() = default;

QString WatchlistService::loginId() const { return auth_ ? auth_->loginId() : QString(); }

void WatchlistService::clearUserData() {
  stockGroups.assign(builtInGroups());
  selectedGroup.set(QString());
}

void WatchlistService::requestStockGroupNames() {
  const QString id = loginId();
  if (id.isEmpty()) return;
  if (auto* r = WatchlistRequests::find()) r->stockGroupListRequest(id);
}

void WatchlistService::requestStockGroupMembers(const QStringList& groupNames) {
  const QString id = loginId();
  if (id.isEmpty()) return;
  if (auto* r = WatchlistRequests::find()) r->stockGroupListMemberRequest(groupNames, id);
}

void WatchlistService::onGetStockGroupNames(const std::vector<StockGroupModel>& groups) {
  if (loginId().isEmpty()) return;  // late: its user has logged out
  QStringList names;
  // A reply with no flagged group keeps the present selection, even if its name is not in the
  // reply.
  QString selected = selectedGroup();
  for (const StockGroupModel& g : groups) {
    names.append(g.name);
    if (g.isDefault) selected = g.name;
  }
  if (selected.isEmpty() && !names.isEmpty()) selected = names.first();
  selectedGroup.set(selected);
  requestStockGroupMembers(names);
}

void WatchlistService::onGetStockGroupMembers(const StockGroupMap& groups) {
  if (loginId().isEmpty()) return;
  // Names are unique in a decoded reply.
  StockGroupMap next = builtInGroups();
  for (const auto& [name, codes] : groups) {
    // front() is the one entry builtInGroups() makes, so a reply of "Bank" then "Default" still
    // ends as "Default", "Bank".
    if (name == kDefaultGroup)
      next.front().second = codes;
    else
      next.emplace_back(name, codes);
  }
  stockGroups.assign(std::move(next));
}

QStringList WatchlistService::defaultWatchList() const {
  if (const QStringList* codes = stockGroups.find(selectedGroup())) return *codes;
  return GlobalVariables::defaultStockWatchlist;
}

// With A, B and C held, B emptied and C deleted in the edit, the result is A with its codes, then
// B and C with none. A new group without codes is left out; of two edited groups with one name,
// the first that has codes wins.
StockGroupMap WatchlistService::groupsToSave(const StockGroupMap& edited, const StockGroupMap& held) {
  StockGroupMap out;
  for (const auto& [name, codes] : edited)
    if (!codes.isEmpty() && !holds(out, name)) out.emplace_back(name, codes);
  for (const auto& [name, codes] : held)
    if (!holds(out, name)) out.emplace_back(name, QStringList{});
  return out;
}

bool WatchlistService::saveGroups(const StockGroupMap& edited) {
  const QString id = loginId();
  auto* requests = WatchlistRequests::find();
  if (id.isEmpty() || !requests) return false;
  if (!std::all_of(edited.begin(), edited.end(), [](const auto& e) { return isGroupNameAllowed(e.first); }))
    return false;
  const StockGroupMap sent = groupsToSave(edited, stockGroups.entries());
  if (!requests->stockGroupListMemberUpdateRequest(selectedGroup(), id, sent)) return false;
  // What the server keeps: a group sent without codes is dropped there.
  StockGroupMap kept;
  for (const auto& group : sent)
    if (!group.second.isEmpty()) kept.push_back(group);
  stockGroups.assign(std::move(kept));
  return true;
}

bool WatchlistService::isGroupNameAllowed(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  // U+00E9 passes, U+20AC does not. Trimming serves just the blank test, so outer spaces stay part
  // of the name.
  return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

bool WatchlistService::isNewGroupNameAllowed(const QString& name) const {
  return isGroupNameAllowed(name) && !stockGroups.contains(name);
}

QString WatchlistService::_loginId() {
  auto* users = UserService::instance();
  return users && users->authService ? users->authService->loginId() : QString();
}

WatchlistService* WatchlistService::find() {
  auto* users = UserService::instance();
  return users ? users->watchlistService.get() : nullptr;
}

}  // namespace tiller
