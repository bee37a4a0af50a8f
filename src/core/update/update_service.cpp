#include "core/update/update_service.h"

#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "core/update/release_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>

namespace tiller {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

bool listedIn(const std::vector<AppFileHash>& files, const AppFileHash& f) {
  return std::any_of(files.begin(), files.end(),
                     [&](const AppFileHash& x) { return x.fileName == f.fileName && x.fileHash == f.fileHash; });
}

}  // namespace

UpdateService::UpdateService(ApiHttpClient* client, QObject* parent)
    : QObject(parent),
      installFolder((QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath()) +
                    QLatin1Char('/')),
      updaterFile(QStringLiteral("update") + QLatin1String(kProgramSuffix)),
      appFile(QStringLiteral("tiller") + QLatin1String(kProgramSuffix)),
      repository_(client) {
  // A file loading while the message server goes away shows as not started.
  if (auto* connection = registry().find<StompConnection>()) {
    connectionState_ = connection->state.listen([this](StompState state) {
      if (state == StompState::CONNECTED || !inFlight_) return;
      setProgress(currentFile(), 0);
      currentFile.set({});
    });
  }
}

UpdateService::~UpdateService() = default;

void UpdateService::requestServerAppHasKey(std::function<void()> done) {
  const quint64 generation = ++generation_;
  if (inFlight_) {
    // A new check drops the file on its way: its reply no longer counts.
    inFlight_ = false;
    isDownloading.set(false);
  }
  repository_.getAppFileHashKey(this, [this, generation, done = std::move(done)](const Result<std::vector<AppFileHash>>& r) {
    if (generation != generation_) return;
    if (!r.isSuccess()) {
      serverListError = r.message();
      isServerListRead = false;
      return done();
    }
    serverFiles.clear();
    for (const AppFileHash& f : *r.value()) {
      // A name that could leave the installation is never fetched nor written.
      if (!ReleaseFiles::isSafeName(f.fileName)) {
        WLog::error(QStringLiteral("Refused release file name \"%1\"").arg(f.fileName), QStringLiteral("CONNECTION"));
        continue;
      }
      serverFiles.push_back(f);
    }
    downloadProgress.update([this](auto& entries) {
      entries.clear();
      for (const AppFileHash& f : serverFiles) entries.emplace_back(f.fileName, 1.0);
    });
    serverListError.clear();
    isServerListRead = true;
    done();
  });
}

namespace {

struct LocalDigests {
  std::vector<AppFileHash> installed;
  std::vector<AppFileHash> downloaded;
};

// Only the files the release names are read: an installation (or a build
// folder) holds far more, and reading all of it took seconds.
LocalDigests hashListedFiles(const QString& install, const QString& download, const QStringList& names) {
  return {ReleaseFiles::hashListed(install, names), ReleaseFiles::hashListed(download, names)};
}

}  // namespace

QStringList UpdateService::listedNames() const {
  QStringList names;
  for (const AppFileHash& f : serverFiles) names << f.fileName;
  return names;
}

void UpdateService::checkingHashKey() {
  const LocalDigests local =
      hashListedFiles(installFolder, QDir(installFolder).filePath(updateFolder), listedNames());
  compareWithRelease(local.installed, local.downloaded);
}

void UpdateService::compareWithRelease(std::vector<AppFileHash> installed, std::vector<AppFileHash> downloaded) {
  installedFiles = std::move(installed);
  tempFiles = std::move(downloaded);
  changedFiles.clear();
  pendingFiles.clear();
  for (const AppFileHash& f : serverFiles) {
    if (listedIn(installedFiles, f)) continue;
    changedFiles.push_back(f);
    // Downloaded by an earlier, interrupted update: not fetched again.
    if (!listedIn(tempFiles, f)) pendingFiles.push_back(f);
  }
  for (const AppFileHash& f : pendingFiles) downloadProgress.putSilently(f.fileName, 0.0);
  downloadProgress.refresh();
  isDownloading.set(false);
  isDownloadFailed.set(false);
  isDownloadComplete.set(false);
}

void UpdateService::isNeedUpdate(std::function<void(bool)> done) {
  requestServerAppHasKey([this, done = std::move(done)] {
    if (!isServerListRead) return done(false);
    // Big files take a while to read: off the event loop, the result queued
    // back. A newer check or download since makes it stale.
    const quint64 generation = generation_;
    auto* watcher = new QFutureWatcher<LocalDigests>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done] {
      watcher->deleteLater();
      if (generation != generation_) return;
      LocalDigests local = watcher->result();
      compareWithRelease(std::move(local.installed), std::move(local.downloaded));
      done(!changedFiles.empty());
    });
    watcher->setFuture(QtConcurrent::run(hashListedFiles, installFolder, QDir(installFolder).filePath(updateFolder),
                                         listedNames()));
  });
}

void UpdateService::startDownloadFile() {
  if (inFlight_) return;  // one file at a time, however often retry is pressed
  if (pendingFiles.empty()) {
    currentIndex = -1;
    currentFile.set({});
    isDownloading.set(false);
    isDownloadComplete.set(true);
    return;
  }
  isDownloading.set(true);
  isDownloadFailed.set(false);
  isDownloadComplete.set(false);
  // Worked from the end of the list to its start.
  currentIndex = static_cast<int>(pendingFiles.size()) - 1;
  requestFile(pendingFiles.back());
}

void UpdateService::requestFile(const AppFileHash& file) {
  currentFile.set(file.fileName);
  setProgress(file.fileName, 0.1);
  const quint64 generation = ++generation_;
  inFlight_ = true;
  repository_.getAppFile(
      file.fileName, this,
      [this, generation, name = file.fileName](qint64 got, qint64 total) {
        if (generation == generation_ && total > 0)
          setProgress(name, static_cast<double>(got) / static_cast<double>(total));
      },
      [this, generation, file](const Result<QByteArray>& r) {
        if (generation != generation_) return;
        inFlight_ = false;
        if (r.isSuccess())
          fileArrived(file, *r.value());
        else
          fileFailed(file, r.message());
      });
}

QString UpdateService::targetPath(const QString& fileName) const {
  if (!ReleaseFiles::isSafeName(fileName)) return {};
  const QDir install(installFolder);
  if (fileName == updaterFile) return install.filePath(fileName);
  return install.filePath(updateFolder + QLatin1Char('/') + fileName);
}

void UpdateService::fileArrived(const AppFileHash& file, const QByteArray& bytes) {
  if (ReleaseFiles::md5Hex(bytes) != file.fileHash)
    return fileFailed(file, QStringLiteral("The downloaded file %1 does not match its MD5").arg(file.fileName));
  const QString target = targetPath(file.fileName);
  if (target.isEmpty()) return fileFailed(file, QStringLiteral("Refused file name %1").arg(file.fileName));
  QSaveFile out(target);
  const bool written = QDir().mkpath(QFileInfo(target).absolutePath()) && out.open(QIODevice::WriteOnly) &&
                       out.write(bytes) == bytes.size() && out.commit();
  if (!written) {
    const QString error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
    AppService::reportError(error, QStringLiteral("UpdateService.startDownloadFile"));
    return fileFailed(file, error);
  }
  if (file.fileName == updaterFile) {
    // Started as a program by restartApp.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                      QFileDevice::ExeGroup | QFileDevice::ExeOther);
  }
  setProgress(file.fileName, 1.0);
  std::erase_if(pendingFiles, [&](const AppFileHash& f) { return f.fileName == file.fileName; });
  startDownloadFile();
}

void UpdateService::fileFailed(const AppFileHash& file, const QString& error) {
  setProgress(file.fileName, -1.0);
  downloadError.set(error);
  isDownloading.set(false);
  isDownloadFailed.set(true);
  NotificationPopup::appSnackbar(error, kDownloadFailedTitle, SnackbarType::WARNING, SnackbarPosition::TopCenter);
  // The file stays pending: the retry starts with it again.
}

void UpdateService::setProgress(const QString& fileName, double value) {
  if (!fileName.isEmpty()) downloadProgress.put(fileName, value);
}

double UpdateService::calculateTotalProgress() const {
  if (downloadProgress.empty()) return 0;
  double sum = 0;
  for (const auto& [name, value] : downloadProgress) sum += std::max(0.0, value);
  return sum / static_cast<double>(downloadProgress.size());
}

QStringList UpdateService::updaterArguments() const {
  return {QDir::separator() + updateFolder, appFile};
}

bool UpdateService::restartApp() {
  isRestarting.set(true);
  // An argument list and a working directory: no command shell in between.
  const QString program = QDir(installFolder).filePath(updaterFile);
  if (QProcess::startDetached(program, updaterArguments(), installFolder)) return true;
  isRestarting.set(false);
  const QString error = QStringLiteral("Cannot start %1").arg(QDir::toNativeSeparators(program));
  AppService::reportError(error, QStringLiteral("UpdateService.restartApp"));
  NotificationPopup::snackbarFailed(error, kRestartFailedTitle);
  return false;
}

}  // namespace tiller
