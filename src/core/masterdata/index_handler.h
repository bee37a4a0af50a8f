#pragma once
// The index step of the master-data load: the index list, then the members
// of each index, one index after the other. Both tables are stored only when
// every member list has arrived. A failed member download leaves its index
// pending, so the next index step resumes there without asking for the list.

#include "core/base/app_socket_request.h"
#include "core/model/index_model.h"
#include "core/base/ordered_map.h"

#include <QStringList>

namespace tiller {

class InitializeService;

class IndexHandler {
 public:
  using IndexMap = OrderedMap<QString, IndexModel>;

  explicit IndexHandler(InitializeService& loader);

  OrderedMap<QString, MemberOfIndexListModel> receivedMembers;  // grows during the run
  IndexMap receivedIndexes;                                     // the last index list
  QStringList pendingIndexCodes;                                // members still to fetch, in list order
  AppSocketRequest<IndexMap> indexListWaiter;
  AppSocketRequest<MemberOfIndexListModel> memberWaiter;

  void requestIndexList();
  void requestAllIndexMembers();
  void onGetIndexListSuccess(const IndexMap& map);
  void onGetIndexListFailed(const QString& text);
  void onAllIndexMemberComplete();

 private:
  InitializeService& loader_;
};

}  // namespace tiller
