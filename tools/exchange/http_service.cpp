/*
 * Registers five routes on the HTTP server: two serve the release folder and three answer user
 * forms. A request first passes the bearer check, then may use up a scripted answer queued by a
 * test, and only then reaches its handler; the form routes also parse the body into a JSON object
 * on the way. Form handlers look users up in the shared accounts and return texts, sending no mail
 * themselves. Scripted answers and file faults are counters that run down with each use.
 */
#include "exchange/http_service.h"

#include "core/update/release_files.h"
#include "exchange/accounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tiller::exchange {

namespace {

using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse error(Status status, const QString& message) {
  return QHttpServerResponse(QJsonObject{{QStringLiteral("message"), message}}, status);
}

QHttpServerResponse data(const QString& text) {
  return QHttpServerResponse(QJsonObject{{QStringLiteral("data"), text}});
}

// A missing key and a value that is not a string both come back empty, so callers need one
// isEmpty() test; a numeric LoginId counts as missing.
QString field(const QJsonObject& form, const char* name) { return form.value(QLatin1String(name)).toString().trimmed(); }

// "a***@mail.example.co.id": enough for the user to recognise the address.
QString maskedEmail(const QString& email) {
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  if (at <= 0) return QStringLiteral("your registered email");
  return email.left(1) + QStringLiteral("***") + email.mid(at);
}

}  // namespace

// The accounts are held by reference and must outlive the service.
HttpService::HttpService(QString token, Accounts& accounts) : token_(std::move(token)), accounts_(accounts) {}

// A second call for the same name replaces the first instead of adding to it: 2 followed by 1
// leaves one faulty download. A count of 0 switches the fault off.
void HttpService::failFile(const QString& fileName, int times, FileFault fault) { fileFaults_[fileName] = {fault, times}; }

// The path is the key install() uses, without the leading slash; with a slash it would match no
// route's key.
void HttpService::answerWith(const QString& path, int status, const QByteArray& body, int times) {
  canned_[path] = {status, body, times};
}

bool HttpService::authorized(const QHttpServerRequest& request) const {
  const QByteArray expected = "Bearer " + token_.toUtf8();
  // An empty token refuses every request; without that test a bare "Bearer " header would be
  // compared as a valid one.
  return !token_.isEmpty() && Accounts::sameSecret(QByteArrayView(request.value("Authorization")), QByteArrayView(expected));
}

std::optional<QHttpServerResponse> HttpService::takeCanned(const QString& path) {
  auto it = canned_.find(path);
  // A used-up entry stays in the map with a count of 0 and is skipped here until answerWith() sets
  // it again.
  if (it == canned_.end() || it->second.times <= 0) return std::nullopt;
  --it->second.times;
  return QHttpServerResponse(QByteArrayLiteral("application/json"), it->second.body, Status(it->second.status));
}

// The routes capture this, so the service must exist for as long as the server passes requests to
// them.
void HttpService::install(QHttpServer& server) {
  // Every route: the token first, then a canned answer a test asked for.
  const auto guarded = [this](const QString& path, auto handler) {
    // Path and handler are captured by value because the locals of install() are gone when a
    // request arrives.
    return [this, path, handler](const QHttpServerRequest& request) -> QHttpServerResponse {
      if (!authorized(request)) return error(Status::Unauthorized, QStringLiteral("Invalid bearer token"));
      // Coming after the token check, a refused call does not use up a scripted answer. The
      // response type is move-only, hence the move out of the optional.
      if (auto canned = takeCanned(path)) return std::move(*canned);
      return handler(request);
    };
  };
  // Parsing happens inside the guarded handler, so a scripted answer is returned even when the
  // body is malformed.
  const auto form = [guarded](const QString& path, auto handler) {
    return guarded(path, [handler](const QHttpServerRequest& request) -> QHttpServerResponse {
      QJsonParseError parseError;
      const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &parseError);
      // An array is valid JSON too, so a clean parse alone does not prove there is an object to
      // hand on.
      if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return error(Status::BadRequest, QStringLiteral("The body is not a JSON object"));
      return handler(doc.object());
    });
  };
  const QString list = QStringLiteral("auto-update/get-list-hash-binary-file");
  server.route(QLatin1Char('/') + list, QHttpServerRequest::Method::Get,
               guarded(list, [this](const QHttpServerRequest&) { return fileList(); }));
  const QString binary = QStringLiteral("auto-update/get-binary-file");
  server.route(QLatin1Char('/') + binary, QHttpServerRequest::Method::Get,
               guarded(binary, [this](const QHttpServerRequest& request) {
                 // Full decoding turns %2F into '/' before the name is checked, so the check sees
                 // the same name that is opened.
                 return file(request.query().queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded));
               }));
  const QString password = QStringLiteral("online/forget-password-online-user");
  server.route(QLatin1Char('/') + password, QHttpServerRequest::Method::Post,
               form(password, [this](const QJsonObject& f) { return forgetPassword(f); }));
  const QString pin = QStringLiteral("online/forget-PIN-online-user");
  server.route(QLatin1Char('/') + pin, QHttpServerRequest::Method::Post,
               form(pin, [this](const QJsonObject& f) { return forgetPin(f); }));
  const QString ask = QStringLiteral("online/ask-me");
  server.route(QLatin1Char('/') + ask, QHttpServerRequest::Method::Post,
               form(ask, [this](const QJsonObject& f) { return askMe(f); }));
}

QHttpServerResponse HttpService::fileList() const {
  QJsonArray files;
  // The folder is hashed anew on each call, so a changed release shows in the next list.
  for (const AppFileHash& f : ReleaseFiles::hashFolder(releaseFolder_)) files.append(f.toJson());
  return QHttpServerResponse(QJsonObject{{QStringLiteral("data"), files}});
}

QHttpServerResponse HttpService::file(const QString& name) {
  // Recorded before any check, so refused and missing names appear in fileRequests() as well.
  fileRequests_.append(name);
  // The same rule the terminal applies: nothing outside the release is served.
  if (!ReleaseFiles::isSafeName(name)) return error(Status::BadRequest, QStringLiteral("Bad file name"));
  const QString path = QDir(releaseFolder_).filePath(name);
  QFile f(path);
  // The empty-folder test matters because QDir treats an empty path as the current directory,
  // whose files would then be served.
  if (releaseFolder_.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
    return error(Status::NotFound, QStringLiteral("File not found"));
  QByteArray bytes = f.readAll();
  // Faults are looked up only after the file has been read, so a request for a missing file leaves
  // the count alone.
  auto fault = fileFaults_.find(name);
  if (fault != fileFaults_.end() && fault->second.times > 0) {
    --fault->second.times;
    if (fault->second.fault == FileFault::Fail)
      return error(Status::InternalServerError, QStringLiteral("Storage unavailable"));
    // Only the bytes in memory change. The extra tail alters length and digest, so the download no
    // longer agrees with the entry in fileList().
    bytes.append("\n-- damaged in transit --\n");
  }
  return QHttpServerResponse(QByteArrayLiteral("application/octet-stream"), bytes);
}

QHttpServerResponse HttpService::forgetPassword(const QJsonObject& form) const {
  const QString loginId = field(form, "LoginId");
  const QString email = field(form, "Email");
  if (loginId.isEmpty() || email.isEmpty())
    return error(Status::BadRequest, QStringLiteral("LoginId and Email are required"));
  const UserRecord* user = accounts_.find(loginId);
  if (!user) return error(Status::NotFound, QStringLiteral("Login id %1 is not registered").arg(loginId));
  if (user->email.compare(email, Qt::CaseInsensitive) != 0)
    return error(Status::BadRequest, QStringLiteral("The email does not match the one registered for %1").arg(user->loginId));
  return data(QStringLiteral("A link to reset your password has been sent to %1").arg(maskedEmail(user->email)));
}

QHttpServerResponse HttpService::forgetPin(const QJsonObject& form) const {
  const QString loginId = field(form, "LoginId");
  // Read without field(), because trimming would change a password that begins or ends with a
  // space.
  const QString password = form.value(QStringLiteral("Password")).toString();
  const QString email = field(form, "Email");
  if (loginId.isEmpty() || password.isEmpty() || email.isEmpty())
    return error(Status::BadRequest, QStringLiteral("LoginId, Password and Email are required"));
  const UserRecord* user = accounts_.find(loginId);
  if (!user) return error(Status::NotFound, QStringLiteral("Login id %1 is not registered").arg(loginId));
  // Checked before the email, so a wrong password gives 403 whether or not the email matches.
  if (!accounts_.checkPassword(loginId, password)) return error(Status::Forbidden, QStringLiteral("Wrong password"));
  if (user->email.compare(email, Qt::CaseInsensitive) != 0)
    return error(Status::BadRequest, QStringLiteral("The email does not match the one registered for %1").arg(user->loginId));
  return data(QStringLiteral("A new PIN has been sent to %1").arg(maskedEmail(user->email)));
}

QHttpServerResponse HttpService::askMe(const QJsonObject& form) {
  const QString loginId = field(form, "LoginId");
  const QString accountId = field(form, "AccountId");
  if (loginId.isEmpty()) return error(Status::BadRequest, QStringLiteral("LoginId is required"));
  if (field(form, "Subject").isEmpty() || field(form, "Note").isEmpty())
    return error(Status::BadRequest, QStringLiteral("Subject and Note are required"));
  const UserRecord* user = accounts_.find(loginId);
  if (!user) return error(Status::NotFound, QStringLiteral("Login id %1 is not registered").arg(loginId));
  // The account is optional; only one that is given has to belong to the user.
  if (!accountId.isEmpty() && !user->hasAccount(accountId))
    return error(Status::Forbidden, QStringLiteral("Account %1 does not belong to %2").arg(accountId, user->loginId));
  // Stored before the reply is built, because the ticket number is the new size: the first
  // question gets AM-00001, the twelfth AM-00012. Refused forms take no number.
  askMe_.push_back(form);
  return data(QStringLiteral("Thank you, your question has been received (ticket AM-%1). Our customer care will reply by email.")
                  .arg(askMe_.size(), 5, 10, QLatin1Char('0')));
}

}  // namespace tiller::exchange
