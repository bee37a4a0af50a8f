#pragma once
// The release's file list and the download of one file.

#include "core/http/api_http_client.h"
#include "core/http/app_file_hash.h"

#include <vector>

namespace tiller {

class UpdateAppRepository : public ApiHttpBase {
 public:
  using ApiHttpBase::ApiHttpBase;
  using FileList = std::vector<AppFileHash>;

  // GET auto-update/get-list-hash-binary-file: the "data" array (absent or
  // null: empty). Names are passed on as the server wrote them.
  void getAppFileHashKey(QObject* context, std::function<void(const Result<FileList>&)> done);
  // GET auto-update/get-binary-file?fileName=<name>: the file's bytes, handed
  // to sink as they arrive; more than maxBytes fails the call.
  void getAppFile(const QString& fileName, qint64 maxBytes, QObject* context, ApiHttpClient::Progress progress,
                  ApiHttpClient::Sink sink, ApiHttpClient::Done done);

  static Result<FileList> parseFileList(const QJsonObject& reply);
};

}  // namespace tiller
