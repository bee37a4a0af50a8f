#include "core/update/update_service.h"

#include "core/base/app_env.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "core/update/release_files.h"
#include "updater/install_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QFileInfo>
#include <QHashFunctions>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>

namespace tiller {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

constexpr int kUpdaterWatchMs = 500;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// One file and digest as a set key.
QString keyOf(const AppFileHash& f) { return f.fileName + QLatin1Char('\n') + f.fileHash; }

std::unordered_set<QString> keysOf(const std::vector<AppFileHash>& files) {
  std::unordered_set<QString> out;
  out.reserve(files.size());
  for (const AppFileHash& f : files) out.insert(keyOf(f));
  return out;
}

}  // namespace

UpdateService::UpdateService(ApiHttpClient* client, QObject* parent)
    : QObject(parent),
      installFolder((QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath()) +
                    QLatin1Char('/')),
      updaterFile(QStringLiteral("update") + QLatin1String(kProgramSuffix)),
      appFile(QStringLiteral("tiller") + QLatin1String(kProgramSuffix)),
      maxFileBytes(static_cast<qint64>(AppEnv::positiveOr(QString::fromLatin1(Setting::UpdateMaxFileMb),
                                                          kDefaultMaxFileMb) *
                                        1024 * 1024)),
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
    if (const QString refused = refusedList(*r.value()); !refused.isEmpty()) {
      WLog::error(refused, QStringLiteral("CONNECTION"));
      serverListError = refused;
      isServerListRead = false;
      return done();
    }
    serverFiles.clear();
    for (const AppFileHash& f : *r.value()) {
      if (f.fileName.isEmpty()) {
        WLog::error(QStringLiteral("Refused a release list entry without a file name"), QStringLiteral("CONNECTION"));
        continue;
      }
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
  // A file of the download folder reached through a link is not a download:
  // the updater refuses links there, so it is fetched (and the link removed).
  return {ReleaseFiles::hashListed(install, names),
          ReleaseFiles::hashListed(download, names, ReleaseFiles::Links::Skip)};
}

}  // namespace

QStringList UpdateService::listedNames() const {
  QStringList names;
  for (const AppFileHash& f : serverFiles) names << f.fileName;
  return names;
}

QString UpdateService::refusedList(const std::vector<AppFileHash>& files) {
  if (files.size() > static_cast<size_t>(kMaxListedFiles))
    return QStringLiteral("The release list names more than %1 files").arg(kMaxListedFiles);
  const auto keyOfName = [](const QString& name) { return kFileNameCase == Qt::CaseInsensitive ? name.toLower() : name; };
  // Two digests for one file: one of them never matches, and every later
  // check would fail on it. An entry without a name is left out later.
  std::unordered_set<QString> seen;
  seen.reserve(files.size());
  for (const AppFileHash& f : files) {
    if (f.fileName.isEmpty()) continue;
    if (!seen.insert(keyOfName(f.fileName)).second)
      return QStringLiteral("The release list names the file %1 twice").arg(f.fileName);
  }
  // A name that is also a folder of another: one of the two can never be
  // written, and every retry would fail on it.
  for (const AppFileHash& f : files) {
    const QString key = keyOfName(f.fileName);
    for (qsizetype slash = key.indexOf(QLatin1Char('/')); slash > 0; slash = key.indexOf(QLatin1Char('/'), slash + 1))
      if (seen.count(key.left(slash)))
        return QStringLiteral("The release list names %1 as a file and as the folder of %2")
            .arg(f.fileName.left(slash), f.fileName);
  }
  return {};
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
  const std::unordered_set<QString> installedKeys = keysOf(installedFiles);
  const std::unordered_set<QString> downloadedKeys = keysOf(tempFiles);
  for (const AppFileHash& f : serverFiles) {
    if (installedKeys.count(keyOf(f))) continue;
    changedFiles.push_back(f);
    // Downloaded by an earlier, interrupted update: not fetched again.
    if (!downloadedKeys.count(keyOf(f))) pendingFiles.push_back(f);
  }
  RxMap<QString, double>::Entries pending;
  pending.reserve(pendingFiles.size());
  for (const AppFileHash& f : pendingFiles) pending.emplace_back(f.fileName, 0.0);
  downloadProgress.putAll(pending);
  // A failure of the updater counts while its release is still to install.
  if (changedFiles.empty()) {
    QFile::remove(failureMarkerPath());
    installError.set({});
    removeInstallLeftovers();
  } else {
    installError.set(readFailureMarker());
  }
  isDownloading.set(false);
  isDownloadFailed.set(false);
  isDownloadComplete.set(false);
}

void UpdateService::removeInstallLeftovers() {
  // An updater killed after its last rename leaves the old copies and the
  // download folder: the installation is the release, nothing needs them.
  const QString root = QDir(installFolder).absolutePath();
  std::error_code ec;
  for (const AppFileHash& f : serverFiles) {
    if (!updater::linkOutside(root, f.fileName).isEmpty()) continue;  // nothing outside is touched
    for (const QString& suffix : {updater::kBackupSuffix, updater::kStagedSuffix}) {
      const std::filesystem::path leftover = updater::fsPath(QDir(root).filePath(f.fileName + suffix));
      if (std::filesystem::remove(leftover, ec))
        WLog::info(QStringLiteral("Removed %1%2, left by an interrupted update").arg(f.fileName, suffix),
                   QStringLiteral("UPDATE"));
    }
  }
  const QString download = QDir(root).filePath(updateFolder);
  if (!QFileInfo::exists(download) && !QFileInfo(download).isSymLink()) return;
  if (const QString why = updater::removeTree(download); !why.isEmpty())
    WLog::error(QStringLiteral("Cannot remove %1: %2").arg(download, why), QStringLiteral("UPDATE"));
}

QString UpdateService::failureMarkerPath() const { return QDir(installFolder).filePath(updater::kFailureMarker); }

QString UpdateService::readFailureMarker() const {
  QFile marker(failureMarkerPath());
  if (!marker.open(QIODevice::ReadOnly)) return {};
  const QString reason = QString::fromUtf8(marker.read(4096)).trimmed();
  return reason.isEmpty() ? QStringLiteral("The update could not be installed") : reason;
}

void UpdateService::clearInstallFailure() {
  QFile::remove(failureMarkerPath());
  installError.set({});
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
  clearInstallFailure();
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

// One file on its way: written to its target as it arrives, hashed as it
// is written, committed only when the whole of it matches its digest.
struct UpdateService::Download {
  AppFileHash file;
  QString target;
  QSaveFile out;
  QCryptographicHash md5{QCryptographicHash::Md5};
  explicit Download(AppFileHash f, QString path) : file(std::move(f)), target(path), out(path) {}
};

void UpdateService::requestFile(const AppFileHash& file) {
  currentFile.set(file.fileName);
  setProgress(file.fileName, 0.1);
  const quint64 generation = ++generation_;
  auto download = std::make_shared<Download>(file, targetPath(file.fileName));
  if (const QString error = openTarget(*download); !error.isEmpty()) {
    AppService::reportError(error, QStringLiteral("UpdateService.startDownloadFile"));
    return fileFailed(file, error);
  }
  inFlight_ = true;
  repository_.getAppFile(
      file.fileName, maxFileBytes, this,
      [this, generation, name = file.fileName](qint64 got, qint64 total) {
        if (generation == generation_ && total > 0)
          setProgress(name, static_cast<double>(got) / static_cast<double>(total));
      },
      [this, generation, download](const QByteArray& piece) -> QString {
        // A newer check or download took over: this one stops, its file unwritten.
        if (generation != generation_) return QStringLiteral("Replaced by a newer request");
        download->md5.addData(piece);
        if (download->out.write(piece) != piece.size())
          return QStringLiteral("Cannot write %1: %2").arg(download->target, download->out.errorString());
        return {};
      },
      [this, generation, download](const Result<QByteArray>& r) {
        if (generation != generation_) return;
        inFlight_ = false;
        if (r.isSuccess()) return fileArrived(*download);
        download->out.cancelWriting();
        fileFailed(download->file, r.message());
      });
}

QString UpdateService::targetPath(const QString& fileName) const {
  if (!ReleaseFiles::isSafeName(fileName)) return {};
  const QDir install(installFolder);
  if (fileName.compare(updaterFile, kFileNameCase) == 0) return install.filePath(updaterFile);
  return install.filePath(updateFolder + QLatin1Char('/') + fileName);
}

QString UpdateService::unsafeTarget(const QString& fileName) const {
  const QString target = targetPath(fileName);
  if (target.isEmpty()) return QStringLiteral("Refused file name %1").arg(fileName);
  const QString root = QDir(installFolder).absolutePath();
  const QString relative = QDir(root).relativeFilePath(target);
  // The updater refuses a download folder that is a link, so nothing is written through one.
  const QFileInfo folder(QDir(root).filePath(updateFolder));
  if (relative.startsWith(updateFolder + QLatin1Char('/')) && (folder.isSymLink() || folder.isJunction()))
    return QStringLiteral("Cannot write %1: the folder %2 is a link").arg(target, folder.filePath());
  if (const QString why = updater::linkOutside(root, relative); !why.isEmpty())
    return QStringLiteral("Cannot write %1: %2").arg(target, why);
  return {};
}

QString UpdateService::openTarget(Download& download) const {
  if (const QString why = unsafeTarget(download.file.fileName); !why.isEmpty()) return why;
  // A download never goes through a link, not even one that stays inside:
  // a link where it goes is removed (the link, not what it leads to).
  const QString root = QDir(installFolder).absolutePath();
  const bool isUpdater = download.file.fileName.compare(updaterFile, kFileNameCase) == 0;
  const QString folder = isUpdater ? root : QDir(root).filePath(updateFolder);
  if (const QString why = updater::removeLinks(folder, isUpdater ? updaterFile : download.file.fileName);
      !why.isEmpty())
    return QStringLiteral("Cannot write %1: %2").arg(download.target, why);
  std::error_code ec;
  std::filesystem::create_directories(updater::fsPath(QFileInfo(download.target).absolutePath()), ec);
  if (ec) return QStringLiteral("Cannot write %1: %2").arg(download.target, QString::fromLocal8Bit(ec.message()));
  if (!download.out.open(QIODevice::WriteOnly))
    return QStringLiteral("Cannot write %1: %2").arg(download.target, download.out.errorString());
  return {};
}

void UpdateService::fileArrived(Download& download) {
  const AppFileHash& file = download.file;
  if (QString::fromLatin1(download.md5.result().toHex()) != file.fileHash) {
    download.out.cancelWriting();
    return fileFailed(file, QStringLiteral("The downloaded file %1 does not match its MD5").arg(file.fileName));
  }
  if (!download.out.commit()) {
    const QString error = QStringLiteral("Cannot write %1: %2").arg(download.target, download.out.errorString());
    AppService::reportError(error, QStringLiteral("UpdateService.startDownloadFile"));
    return fileFailed(file, error);
  }
  if (file.fileName.compare(updaterFile, kFileNameCase) == 0) {
    // Started as a program by restartApp.
    const QString& target = download.target;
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
  clearInstallFailure();
  // An argument list and a working directory: no command shell in between.
  const QString program = QDir(installFolder).filePath(updaterFile);
  if (QProcess::startDetached(program, updaterArguments(), installFolder)) {
    watchUpdater();
    return true;
  }
  isRestarting.set(false);
  const QString error = QStringLiteral("Cannot start %1").arg(QDir::toNativeSeparators(program));
  AppService::reportError(error, QStringLiteral("UpdateService.restartApp"));
  NotificationPopup::snackbarFailed(error, kRestartFailedTitle);
  return false;
}

void UpdateService::watchUpdater() {
  if (!updaterWatch_) {
    updaterWatch_ = new QTimer(this);
    updaterWatch_->setInterval(kUpdaterWatchMs);
    QObject::connect(updaterWatch_, &QTimer::timeout, this, [this] {
      const QString reason = readFailureMarker();
      if (reason.isEmpty()) return;
      updaterWatch_->stop();
      isRestarting.set(false);
      installError.set(reason);
      NotificationPopup::appSnackbar(reason, kInstallFailedTitle, SnackbarType::FAILED, SnackbarPosition::TopCenter);
    });
  }
  updaterWatch_->start();
}

}  // namespace tiller
