/*
 * Fetches the list of release files and the bytes of a single file. The list is parsed as JSON in
 * one piece, while a file bypasses the JSON step and streams through the caller's sink.
 */
#include "core/http/update_app_repository.h"

#include <QJsonArray>

namespace tiller {

Result<UpdateAppRepository::FileList> UpdateAppRepository::parseFileList(const QJsonObject& reply) {
  const QJsonValue data = reply.value(QStringLiteral("data"));
  if (data.isUndefined() || data.isNull()) return Success<FileList>{{}};
  if (!data.isArray()) return Failed{kUnexpectedReply};
  FileList files;
  // An element that is not an object becomes an entry with empty name and hash instead of failing
  // the whole list.
  for (const QJsonValue& v : data.toArray()) files.push_back(AppFileHash::fromJson(v.toObject()));
  return Success<FileList>{std::move(files)};
}

void UpdateAppRepository::getAppFileHashKey(QObject* context, std::function<void(const Result<FileList>&)> done) {
  ApiRequest request;
  request.path = QStringLiteral("auto-update/get-list-hash-binary-file");
  makeRequest<FileList>(request, context, &parseFileList, std::move(done));
}

void UpdateAppRepository::getAppFile(const QString& fileName, qint64 maxBytes, QObject* context,
                                     ApiHttpClient::Progress progress, ApiHttpClient::Sink sink,
                                     ApiHttpClient::Done done) {
  ApiRequest request;
  request.path = QStringLiteral("auto-update/get-binary-file");
  request.query = {{QStringLiteral("fileName"), fileName}};
  request.contentType = QByteArrayLiteral("application/octet-stream");
  // Replaces the 16 MB default meant for JSON replies, so the caller sets how large a file may be.
  request.maxBytes = maxBytes;
  makeRequestBinary(request, context, std::move(progress), std::move(sink), std::move(done));
}

}  // namespace tiller
