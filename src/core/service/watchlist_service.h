#pragma once
// The user's watchlists: named groups of stock codes that the server keeps
// per login id, plus the built-in group "Default", which exists before and
// without any server data. Created by UserService; the home, running-trade
// and favourites windows read the groups, the favourites window saves them.
//
// Loading: the names (package 35), then the codes of every named group
// (package 36), whose reply replaces the groups as a whole. The groups and
// the selection belong to the signed-in user: they go back to the built-in
// group at log-out, and replies that arrive while nobody is signed in are
// dropped, so the next user never sees them.

#include "core/base/rx.h"
#include "core/model/stock_group_model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tiller {

class AuthService;

class WatchlistService {
 public:
  inline static const QString kDefaultGroup = QStringLiteral("Default");

  // Clears itself when auth raises loggedOut (AuthService::find() when not given).
  explicit WatchlistService(AuthService* auth = nullptr);
  ~WatchlistService();
  WatchlistService(const WatchlistService&) = delete;
  WatchlistService& operator=(const WatchlistService&) = delete;

  // Group name -> stock codes; "Default" first until a reply says otherwise.
  RxMap<QString, QStringList> stockGroups;
  // The selected group, which is also the server's default group; empty at first.
  Rx<QString> selectedGroup;

  // Package 35 with the login id; nothing while signed out.
  void requestStockGroupNames();
  // Package 36 with the names (also none); nothing while signed out.
  void requestStockGroupMembers(const QStringList& groupNames);
  // The reply of 35: the last flagged group becomes the selection; with none
  // flagged and nothing selected yet, the first one. Then asks for the codes
  // of every group, in wire order.
  void onGetStockGroupNames(const std::vector<StockGroupModel>& groups);
  // The reply of 36: the built-in group first (a group of its name replaces
  // its codes in place), then the reply's groups in order.
  void onGetStockGroupMembers(const StockGroupMap& groups);

  // The codes of the selected group; the built-in codes when it is not held.
  QStringList defaultWatchList() const;

  // What the favourites window sends: every edited group that has a code,
  // then every held group that it did not send with codes (deleted or
  // emptied), with no codes, so that the server drops it.
  static StockGroupMap groupsToSave(const StockGroupMap& edited, const StockGroupMap& held);
  // Sends package 37 with groupsToSave(edited, stockGroups), the login id and
  // the selection as the default group, then holds what the server keeps of
  // it: the groups sent with codes (those sent empty are dropped). false (and
  // nothing sent or changed) while signed out, without the market requests,
  // or when a name is not allowed.
  bool saveGroups(const StockGroupMap& edited);
  // A group name travels one byte per character: it must not be blank and
  // must hold Latin-1 characters only, or the server would store another name.
  static bool isGroupNameAllowed(const QString& name);
  // Allowed, and no group of that name is held.
  bool isNewGroupNameAllowed(const QString& name) const;

  // The signed-in user's login id (through the registered UserService);
  // empty when absent.
  static QString _loginId();
  // The registered UserService's instance, or nullptr.
  static WatchlistService* find();

 private:
  QString loginId() const;
  void clearUserData();

  AuthService* auth_;
  Subscription loggedOut_;
};

}  // namespace tiller
