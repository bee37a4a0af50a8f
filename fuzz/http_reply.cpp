// Replies of the HTTP service: a body as the file-list call, the form calls
// and the failure text read it. Every listed name that survives is one the
// update service may write: it never leaves the installation folder.
#include "core/http/api_http_exceptions.h"
#include "core/http/forget_password_repository.h"
#include "core/http/update_app_repository.h"
#include "core/update/release_files.h"

#include <QDir>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using namespace tiller;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
  ApiHttpExceptions::message(HttpFailure::BadResponse, 409, body);
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return 0;
  ForgetPasswordRepository::parseReply(doc.object());
  const auto files = UpdateAppRepository::parseFileList(doc.object());
  if (!files.isSuccess()) return 0;
  const QString root = QStringLiteral("/install");
  for (const AppFileHash& f : *files.value()) {
    if (!ReleaseFiles::isSafeName(f.fileName)) continue;
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + f.fileName);
    if (!target.startsWith(root + QLatin1Char('/'))) std::abort();
  }
  return 0;
}
