/*
 * Decodes the watchlist replies, passes them to the watchlist service or to the open favourites
 * window, and gives the core an object through which it sends the requests. A reply is decoded in
 * full before its receiver is looked up, so a body that ends early throws and reaches nobody.
 * installWatchlistPackages has to run first: it registers the request object and ties each refusal
 * to an onFailed here. Group names and group members share one receiver lookup, while the save has
 * its own.
 */
#include "market/stock_group_packages.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/bridge/shell_bridge.h"
#include "core/bridge/watchlist_requests.h"
#include "core/service/error_code_handler.h"
#include "core/service/watchlist_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "market/market_info_message_handler.h"
#include "market/market_window_handlers.h"

#include <QHash>

namespace tiller {

namespace {

// Goes with the refusals of 35 and 36; a refused save reaches its window without this title.
const QString kRequestFailed = QStringLiteral("Watchlist Request Failed");

ByteToObject bodyOf(const QByteArray& package) { return ByteToObject(package, EncoderMessage::kHeaderSize); }

class MarketWatchlistRequests : public WatchlistRequests {
 public:
  void stockGroupListRequest(const QString& loginId) override {
    MarketInfoMessageHandler::stockGroupListRequest(loginId);
  }
  void stockGroupListMemberRequest(const QStringList& groupNames, const QString& loginId) override {
    MarketInfoMessageHandler::stockGroupListMemberRequest(groupNames, loginId);
  }
  bool stockGroupListMemberUpdateRequest(const QString& defaultGroupName, const QString& loginId,
                                         const StockGroupMap& groups) override {
    // While the connection is down a request goes nowhere.
    StompConnection* c = MarketInfoMessageHandler::connection();
    // The pointer is tested before the state, so having no connection object also counts as down.
    // False tells the caller that nothing was passed on.
    if (!c || c->state() != StompState::CONNECTED) return false;
    return MarketInfoMessageHandler::stockGroupListMemberUpdateRequest(defaultGroupName, loginId, groups);
  }
};

}  // namespace

// The leading text has to be read although it is dropped, because the count starts right behind
// it. Example: count 2, then "A", 1, "B", 0 gives A as default and B as an ordinary group; a count
// of 0 gives an empty list.
std::vector<StockGroupModel> decodeStockGroupList(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  r.readString();  // leading text
  std::vector<StockGroupModel> groups;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    StockGroupModel g;
    g.name = r.readString();
    g.isDefault = r.encrypt1() != 0;
    groups.push_back(std::move(g));
  }
  return groups;
}

StockGroupMap decodeStockGroupMembers(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  r.readString();  // leading text
  StockGroupMap groups;
  // Holds positions in groups, not pointers, which would dangle once the growing list moves its
  // entries.
  QHash<QString, size_t> placeOf;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    QString name = r.readString();
    QStringList codes;
    // The codes are read before the name is looked up, so the cursor reaches the next group for a
    // repeated name too. Example: A with X, B with Y, then A with Z ends as A with Z, B with Y.
    for (qint64 c = r.encrypt4(); c > 0; --c) codes.append(r.readString());
    if (auto it = placeOf.constFind(name); it != placeOf.cend()) {
      groups[*it].second = std::move(codes);
    } else {
      // Must come before emplace_back: the size is still the index the new entry will get, and
      // name has not been moved from yet.
      placeOf.insert(name, groups.size());
      groups.emplace_back(std::move(name), std::move(codes));
    }
  }
  return groups;
}

void StockGroupListPKG::onSuccess(const QByteArray& package) {
  const std::vector<StockGroupModel> groups = decodeStockGroupList(package);
  if (auto* service = StockGroupListMemberPKG::onGetController()) service->onGetStockGroupNames(groups);
}

void StockGroupListPKG::onFailed(const QString& message) {
  // The service is not called here; its presence only decides whether the message is shown.
  if (StockGroupListMemberPKG::onGetController()) NotificationPopup::snackbarFailed(message, kRequestFailed);
}

void StockGroupListMemberPKG::onSuccess(const QByteArray& package) {
  const StockGroupMap groups = decodeStockGroupMembers(package);
  if (auto* service = onGetController()) service->onGetStockGroupMembers(groups);
}

void StockGroupListMemberPKG::onFailed(const QString& message) {
  if (onGetController()) NotificationPopup::snackbarFailed(message, kRequestFailed);
}

WatchlistService* StockGroupListMemberPKG::onGetController() { return WatchlistService::find(); }

void UpdateStockGroupListPKG::onSuccess() {
  if (auto* window = onGetController()) window->onSaveSuccess();
}

void UpdateStockGroupListPKG::onFailed(const QString& message) {
  if (auto* window = onGetController()) window->onSaveFailed(message);
}

StockFavoriteWindow* UpdateStockGroupListPKG::onGetController() {
  return NavigationHelper::controllerFor<StockFavoriteWindow>(QString::fromLatin1(StockFavoriteWindow::kPage));
}

void updateStockGroupListPKG(const QByteArray&) { UpdateStockGroupListPKG::onSuccess(); }

// The handlers drop the error code and pass on the text alone.
void installWatchlistPackages() {
  registry().put<WatchlistRequests>(std::make_shared<MarketWatchlistRequests>());
  ErrorPopup::setFailureHandler(kPackageStockGroupList,
                                [](int, const QString& m) { StockGroupListPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(kPackageStockGroupMembers,
                                [](int, const QString& m) { StockGroupListMemberPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(kPackageStockGroupUpdate,
                                [](int, const QString& m) { UpdateStockGroupListPKG::onFailed(m); });
}

}  // namespace tiller
