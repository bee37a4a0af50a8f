/*
 * Downloads the index list and then the members of each index, one request at a time.
 * pendingIndexCodes is the work queue: its first code is requested, and a good reply removes it
 * and starts the next. Once the queue is empty, both results are saved and the loader is told; a
 * failure ends the run and is reported to the loader.
 */
#include "core/masterdata/index_handler.h"

#include "core/masterdata/initialize_service.h"
#include "core/store/local_storage.h"
#include "core/bridge/master_data_requests.h"
#include "core/store/wlog.h"

namespace tiller {

namespace {
const QString kLogName = QStringLiteral("Index Downloader");
}

IndexHandler::IndexHandler(InitializeService& loader) : loader_(loader) {}

void IndexHandler::requestIndexList() {
  // Codes left over from a failed run are resumed without asking for the list again. If the second
  // of three codes failed, two are still queued and the next call starts with that second one.
  if (!pendingIndexCodes.isEmpty()) {
    requestAllIndexMembers();
    return;
  }
  indexListWaiter.send(
      [] {
        if (auto* r = MasterDataRequests::find()) r->indexListRequest();
      },
      [this](const Result<IndexMap>& result) {
        result.fold([this](const QString& text) { onGetIndexListFailed(text); },
                    [this](const IndexMap& map) { onGetIndexListSuccess(map); });
      });
}

void IndexHandler::onGetIndexListSuccess(const IndexMap& map) {
  receivedIndexes = map;
  pendingIndexCodes.clear();
  for (const QString& code : map.keys()) pendingIndexCodes.append(code);
  requestAllIndexMembers();
}

void IndexHandler::onGetIndexListFailed(const QString& text) {
  WLog::error(text, kLogName, QString());
  loader_.onUpdateFailed(HashEnum::IndexData);
}

void IndexHandler::requestAllIndexMembers() {
  // Ends the chain, and also covers an index list that came back empty.
  if (pendingIndexCodes.isEmpty()) {
    onAllIndexMemberComplete();
    return;
  }
  const QString code = pendingIndexCodes.first();
  loader_.statusText.set(QStringLiteral("Downloading Member of ") + code + QStringLiteral(" .."));
  memberWaiter.send(
      [code] {
        if (auto* r = MasterDataRequests::find()) r->memberofindexlistRequest(code);
      },
      [this, code](const Result<MemberOfIndexListModel>& result) {
        result.fold(
            [this, &code](const QString& text) {
              WLog::error(text, kLogName, QString());
              loader_.onUpdateFailed(HashEnum::IndexData, QStringLiteral("Failed download member of ") + code);
            },
            [this, &code](const MemberOfIndexListModel& model) {
              // Filed under the code the reply names, which may differ from the one asked for.
              receivedMembers.insert(model.indexCode, model);
              // Removes the code that was asked for, not the one the reply names: if they
              // differed, the old code would stay first and be requested again without end.
              pendingIndexCodes.removeOne(code);
              requestAllIndexMembers();
            });
      });
}

void IndexHandler::onAllIndexMemberComplete() {
  // Nothing is saved before the last member list has arrived, so a run that fails halfway stores
  // no partial result. The loader hears of completion only after both saves.
  LocalStorage::saveIndexList(ListIndexModel{receivedIndexes});
  LocalStorage::saveNewDBMemberOfIndex(ListMemberOfIndexListModel{receivedMembers});
  loader_.onUpdateDataFinnish(HashEnum::IndexData);
}

}  // namespace tiller
