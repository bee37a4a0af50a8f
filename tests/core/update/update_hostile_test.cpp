// The update service against a hostile HTTP server: a list that never ends,
// files that stop, drip or never end. Each ends with a message and a retry,
// and nothing half-downloaded is kept.
#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/update/release_files.h"
#include "core/update/update_service.h"
#include "support/hostile_http_server.h"
#include "support/qt_wait.h"
#include "support/temp_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace tiller {
namespace {

using test::HostileHttpServer;
using test::readFile;
using test::waitUntil;

const QString kListPath = QStringLiteral("auto-update/get-list-hash-binary-file");
const QString kReceiveTimeout = QStringLiteral("Receive timeout in connection with API server");

class UpdateHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AppEnv is loaded once per process, so the guard lets later tests reuse what the first one
    // set up. A failed load stops the test here, before any member is configured.
    if (!AppEnv::isLoaded()) {
      QString error;
      ASSERT_TRUE(AppEnv::init(&error)) << error.toStdString();
    }
    ServiceAddress::rest = server.hostPort();
    NotificationPopup::clearRecorded();
    // The stall and drip cases have to run into this limit before a test can go on, so it is kept
    // at 300 ms. It also decides the text in kReceiveTimeout.
    client.receiveTimeOut = std::chrono::milliseconds(300);
    service = std::make_unique<UpdateService>(&client);
    service->installFolder = install.path() + "/";
    service->updaterFile = "update";
    service->appFile = "tiller";
    // At 1 MiB the limit lies well above the 200 KiB of fileBytes, so a whole file passes and an
    // endless one is cut. The "1 MB" in the size error comes from this value.
    service->maxFileBytes = 1024 * 1024;
    // The list names one file; how the file comes is up to each test.
    server.setBehaviour([this](QTcpSocket* s, const HostileHttpServer::Request& r) {
      if (r.path == kListPath) {
        // The digest is taken from fileBytes when the list is requested, so a reply with other
        // bytes can be caught only by comparing hashes.
        const QJsonArray list{AppFileHash{"tiller", ReleaseFiles::md5Hex(fileBytes)}.toJson()};
        return HostileHttpServer::reply(200, QJsonDocument(QJsonObject{{"data", list}}).toJson())(s, r);
      }
      // List requests return above, so the counter holds file requests alone. With no
      // fileBehaviour set, a request is counted and left unanswered.
      ++fileRequests;
      if (fileBehaviour) fileBehaviour(s, r);
    });
  }
  void TearDown() override {
    // The service holds a pointer to client, so it goes first, while client and server still
    // exist.
    service.reset();
    ServiceAddress::rest.clear();
  }

  // The optional tells a callback that has not come from one that said false. An empty result
  // therefore means the check hung.
  std::optional<bool> needUpdate() {
    std::optional<bool> out;
    service->isNeedUpdate([&](bool need) { out = need; });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    return out;
  }
  void download() {
    service->startDownloadFile();
    EXPECT_TRUE(waitUntil([&] { return service->isDownloadComplete() || service->isDownloadFailed(); }));
  }
  // Nothing of a file is left in the download folder.
  bool downloadFolderEmpty() const {
    // Hidden entries are included so that a partial file under a dotted name would show. A folder
    // that was never created also lists as empty.
    return QDir(install.filePath("temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
  }

  QTemporaryDir install;
  HostileHttpServer server;
  HostileHttpServer::Behaviour fileBehaviour;
  QByteArray fileBytes = QByteArray(200 * 1024, 'r');
  int fileRequests = 0;
  ApiHttpClient client;
  std::unique_ptr<UpdateService> service;
};

TEST_F(UpdateHostileTest, AListThatStopsAfterItsHeadersEndsTheCheckWithTheReceiveTimeout) {
  // This replaces the whole behaviour, the list reply included. The headers promise 500 bytes but
  // 9 arrive, so the client keeps waiting until its receive timeout.
  server.setBehaviour(server.stall("Content-Type: application/json\r\nContent-Length: 500\r\n", "{\"data\":["));
  const auto need = needUpdate();
  ASSERT_TRUE(need.has_value());  // the login button is free again
  EXPECT_FALSE(*need);
  EXPECT_FALSE(service->isServerListRead);
  EXPECT_EQ(service->serverListError, kReceiveTimeout);
}

TEST_F(UpdateHostileTest, AFileThatStopsOrDripsFailsAndRetryFetchesItAgain) {
  struct Case {
    const char* what;
    HostileHttpServer::Behaviour behaviour;
  };
  // Both replies announce 204800 bytes, the true size of fileBytes. The first sends 102400 and
  // goes silent; the second keeps sending, which must not hold the download open for ever.
  const Case cases[] = {
      {"stops half way", server.stall("Content-Type: application/octet-stream\r\nContent-Length: 204800\r\n",
                                      fileBytes.left(100 * 1024))},
      {"drips", server.drip("Content-Type: application/octet-stream\r\nContent-Length: 204800\r\n", 20)},
  };
  for (const Case& c : cases) {
    fileRequests = 0;
    fileBehaviour = c.behaviour;
    ASSERT_EQ(needUpdate(), std::optional<bool>(true)) << c.what;
    download();
    ASSERT_TRUE(service->isDownloadFailed()) << c.what;
    EXPECT_EQ(service->downloadError(), kReceiveTimeout) << c.what;
    EXPECT_EQ(service->downloadProgress.valueOr("tiller"), -1.0) << c.what;
    EXPECT_TRUE(downloadFolderEmpty()) << c.what;
    // Retry, and this time the server sends it whole.
    fileBehaviour = HostileHttpServer::reply(200, fileBytes, "application/octet-stream");
    download();
    EXPECT_TRUE(service->isDownloadComplete()) << c.what;
    // One request failed and one succeeded. A higher count would mean the service had retried
    // without being asked.
    EXPECT_EQ(fileRequests, 2) << c.what;
    EXPECT_EQ(readFile(install.filePath("temp/tiller")), fileBytes) << c.what;
    // Without this the next case would find a matching tiller in temp, leave nothing pending and
    // never meet its faulty reply.
    QDir(install.filePath("temp")).removeRecursively();
  }
}

TEST_F(UpdateHostileTest, AFileLargerThanTheLimitIsCutOffAndNotKept) {
  fileBehaviour = server.endless();
  ASSERT_EQ(needUpdate(), std::optional<bool>(true));
  download();
  ASSERT_TRUE(service->isDownloadFailed());
  EXPECT_EQ(service->downloadError(), "The reply of the API server is larger than 1 MB");
  // The server may push far more than 1 MiB into socket buffers before it notices the cut, so the
  // bound is loose. It still proves that the transfer ended.
  EXPECT_LT(server.bodyBytesSent(), 64 * 1024 * 1024);
  EXPECT_TRUE(downloadFolderEmpty());
  ASSERT_FALSE(NotificationPopup::recorded().empty());
  EXPECT_EQ(NotificationPopup::recorded().back().title, "Download Failed");
}

TEST_F(UpdateHostileTest, AFileIsWrittenAsItArrivesAndKeptOnlyWhenItMatches) {
  // A wrong file of the right size: streamed, hashed, then dropped.
  fileBehaviour = HostileHttpServer::reply(200, QByteArray(fileBytes.size(), 'w'), "application/octet-stream");
  ASSERT_EQ(needUpdate(), std::optional<bool>(true));
  download();
  ASSERT_TRUE(service->isDownloadFailed());
  // The reply has the right length and status 200, so this error can come only from the digest
  // comparison.
  EXPECT_EQ(service->downloadError(), "The downloaded file tiller does not match its MD5");
  EXPECT_TRUE(downloadFolderEmpty());
}

}  // namespace
}  // namespace tiller
