#pragma once
// The exchange's HTTP service: the release the terminal updates itself from
// (its file list with MD5 digests, and each file), and the forgotten-password,
// forgotten-PIN and ask-me forms. Every call needs the HTTP bearer token.
//
//   ex.httpService().setReleaseFolder(dir);          // serve every file below dir
//   ex.httpService().failFile("tiller", 1);          // the next download of it fails
//   ex.httpService().answerWith("online/ask-me", 409, R"({"message":"busy"})");

#include <QByteArray>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class QHttpServer;
class QHttpServerRequest;

namespace tiller::exchange {

class Accounts;

enum class FileFault {
  Fail,     // status 500 with a message
  Corrupt,  // status 200 with bytes other than the file's
};

class HttpService {
 public:
  HttpService(QString token, Accounts& accounts);

  void install(QHttpServer& server);

  // The release: every file below folder. Without one the list is empty.
  void setReleaseFolder(const QString& folder) { releaseFolder_ = folder; }
  const QString& releaseFolder() const { return releaseFolder_; }
  // The next `times` downloads of the listed name misbehave.
  void failFile(const QString& fileName, int times = 1, FileFault fault = FileFault::Fail);
  // The next `times` calls of path ("online/ask-me", ...) get this status and body.
  void answerWith(const QString& path, int status, const QByteArray& body = {}, int times = 1);

  // Names asked for on the download path, in order.
  const QStringList& fileRequests() const { return fileRequests_; }
  // Ask-me forms accepted, as received.
  const std::vector<QJsonObject>& askMeMessages() const { return askMe_; }

 private:
  struct Canned {
    int status = 200;
    QByteArray body;
    int times = 0;
  };
  struct Fault {
    FileFault fault = FileFault::Fail;
    int times = 0;
  };
  bool authorized(const QHttpServerRequest& request) const;
  // The canned answer for path when one is due, or nothing.
  std::optional<QHttpServerResponse> takeCanned(const QString& path);
  QHttpServerResponse fileList() const;
  QHttpServerResponse file(const QString& name);
  QHttpServerResponse forgetPassword(const QJsonObject& form) const;
  QHttpServerResponse forgetPin(const QJsonObject& form) const;
  QHttpServerResponse askMe(const QJsonObject& form);

  QString token_;
  Accounts& accounts_;
  QString releaseFolder_;
  std::map<QString, Fault> fileFaults_;
  std::map<QString, Canned> canned_;
  QStringList fileRequests_;
  std::vector<QJsonObject> askMe_;
};

}  // namespace tiller::exchange
