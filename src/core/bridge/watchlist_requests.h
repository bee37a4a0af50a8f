#pragma once
// The market requests of the watchlist service. The market library installs
// its implementation in the service registry; without one nothing is sent.

#include "core/base/service_registry.h"
#include "core/model/stock_group_model.h"

#include <QString>
#include <QStringList>

namespace tiller {

class WatchlistRequests {
 public:
  virtual ~WatchlistRequests() = default;
  virtual void stockGroupListRequest(const QString& loginId) = 0;
  virtual void stockGroupListMemberRequest(const QStringList& groupNames, const QString& loginId) = 0;
  // False when the save could not be handed to an open connection: nothing
  // went out, and the caller must not take the groups as saved.
  virtual bool stockGroupListMemberUpdateRequest(const QString& defaultGroupName, const QString& loginId,
                                                 const StockGroupMap& groups) = 0;

  // The registered implementation, or nullptr.
  static WatchlistRequests* find() { return registry().find<WatchlistRequests>(); }
};

}  // namespace tiller
