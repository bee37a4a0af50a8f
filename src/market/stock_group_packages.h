#pragma once
// The watchlist packages: group names (35), the codes of named groups (36)
// and the save (37). Their decoders, where each reply and each refusal goes,
// and the requests of WatchlistService. The requests are built in
// one_shot_requests.h.

#include "core/model/stock_group_model.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tiller {

class StockFavoriteWindow;
class WatchlistService;

inline constexpr int kPackageStockGroupList = 35;
inline constexpr int kPackageStockGroupMembers = 36;
inline constexpr int kPackageStockGroupUpdate = 37;

// Decoders of a rebuilt package, read from offset 18. A body shorter than its
// counts claim throws RangeError, so nothing is delivered.
// Wire order; any default byte other than 0 flags the group.
std::vector<StockGroupModel> decodeStockGroupList(const QByteArray& package);
// A name that comes twice keeps its first place and takes the later codes.
StockGroupMap decodeStockGroupMembers(const QByteArray& package);

// Replies go to the WatchlistService of the registered UserService (nothing
// without one); refusals show "Watchlist Request Failed".
class StockGroupListPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
};

class StockGroupListMemberPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static WatchlistService* onGetController();
};

// The save's reply (its body is not read) and refusal go to the open
// "Stock Favorite" window; nothing happens while none is open.
class UpdateStockGroupListPKG {
 public:
  static void onSuccess();
  static void onFailed(const QString& message);
  static StockFavoriteWindow* onGetController();
};

// Dispatcher entry of 37.
void updateStockGroupListPKG(const QByteArray& package);

// Registers the watchlist requests of MarketInfoMessageHandler for
// WatchlistService and the failure handlers of 35, 36 and 37.
void installWatchlistPackages();

}  // namespace tiller
