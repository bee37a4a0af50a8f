#pragma once
// Keeps the installed terminal equal to the release the server publishes:
// compares the installation with the server's file list, downloads what
// differs into the "temp" folder (last listed first, each streamed to its file
// and kept only when it matches its digest), and starts the updater, which
// replaces the files and restarts the terminal. When the updater could not
// install them it leaves a marker, which the service shows until a retry. The update screen reads
// the observables below and calls startDownloadFile (also its retry) and
// restartApp.

#include "core/base/rx.h"
#include "core/http/update_app_repository.h"

#include <QObject>
#include <QTimer>
#include <QString>

#include <functional>
#include <vector>

namespace tiller {

class UpdateService : public QObject {
 public:
  inline static const QString kCheckFailedTitle = QStringLiteral("Checking HasKey Failed");
  inline static const QString kDownloadFailedTitle = QStringLiteral("Download Failed");
  inline static const QString kRestartFailedTitle = QStringLiteral("Restart Failed");
  inline static const QString kInstallFailedTitle = QStringLiteral("Update Failed");
  // A longer release list is refused: nothing the terminal ships comes near.
  static constexpr int kMaxListedFiles = 10000;
  static constexpr double kDefaultMaxFileMb = 512;

  explicit UpdateService(ApiHttpClient* client, QObject* parent = nullptr);
  ~UpdateService() override;

  // The installation: the terminal's own folder, with a trailing "/".
  QString installFolder;
  QString updateFolder = QStringLiteral("temp");
  QString updaterFile;  // "update" with the platform's program suffix
  QString appFile;      // "tiller" with the platform's program suffix

  std::vector<AppFileHash> serverFiles;
  // The digests of the listed files found in the installation and in "temp".
  std::vector<AppFileHash> installedFiles;
  std::vector<AppFileHash> tempFiles;
  std::vector<AppFileHash> changedFiles;
  std::vector<AppFileHash> pendingFiles;
  // file name as listed -> 0..1 while loading, 1 done, -1 failed.
  RxMap<QString, double> downloadProgress;
  Rx<QString> currentFile;
  int currentIndex = -1;
  bool isServerListRead = false;
  QString serverListError;
  Rx<bool> isDownloading{false};
  Rx<bool> isDownloadFailed{false};
  Rx<bool> isDownloadComplete{false};
  Rx<bool> isRestarting{false};
  // The text of the last failed download (also shown in the snack bar).
  Rx<QString> downloadError;
  // Why the updater could not install the downloaded release, from its
  // marker file; empty when it did not fail. While set, the update screen
  // shows it and waits for the user's retry instead of starting the same
  // update again.
  Rx<QString> installError;
  // The largest file the download takes (UPDATE_MAX_FILE_MB of the settings).
  qint64 maxFileBytes;

  // Reads the server list, then compares; done(true) when files differ.
  // done(false) also when the list cannot be read: serverListError says why.
  void isNeedUpdate(std::function<void(bool)> done);
  // Downloads the last pending file, or completes when none is left. Also
  // the retry after a failed installation: the failure is cleared first.
  void startDownloadFile();
  // The mean of the progress entries, failed ones counted as 0.
  double calculateTotalProgress() const;
  // Starts the updater with the installation as its working directory.
  // false (and a snack bar) when it cannot be started.
  bool restartApp();

  void requestServerAppHasKey(std::function<void()> done);
  // Compares the listed files of the installation and of the download
  // folder with the server's list (reads them on the calling thread;
  // isNeedUpdate reads them on a worker).
  void checkingHashKey();

  // Where a listed file is written: "temp/<name>", the updater itself straight
  // into the installation. Empty for a name that would leave the folder.
  QString targetPath(const QString& fileName) const;
  // Why a listed file cannot be written where targetPath says, or empty: the
  // download folder is a link, or a link on the way leads out of the installation.
  QString unsafeTarget(const QString& fileName) const;
  // The updater's marker of a failed installation.
  QString failureMarkerPath() const;
  // The updater's arguments: the download folder as "/temp" ("\temp" on
  // Windows) and the terminal's program file.
  QStringList updaterArguments() const;

 private:
  QStringList listedNames() const;
  void compareWithRelease(std::vector<AppFileHash> installed, std::vector<AppFileHash> downloaded);
  struct Download;
  void requestFile(const AppFileHash& file);
  // Opens the file a download streams into; its failure text, or empty.
  QString openTarget(Download& download) const;
  void fileArrived(Download& download);
  void fileFailed(const AppFileHash& file, const QString& error);
  void setProgress(const QString& fileName, double value);
  // A list the service cannot work with: its failure text, or empty.
  static QString refusedList(const std::vector<AppFileHash>& files);
  // Once the installation matches the release: the old copies an
  // interrupted updater left beside the listed files, and the download folder.
  void removeInstallLeftovers();
  // The marker's reason, or empty when there is none.
  QString readFailureMarker() const;
  void clearInstallFailure();
  // While the updater runs: a marker it writes means it gave up and left
  // this terminal running.
  void watchUpdater();

  UpdateAppRepository repository_;
  // A reply for an older request (a new check or download since) is ignored.
  quint64 generation_ = 0;
  bool inFlight_ = false;  // a file is being downloaded
  Subscription connectionState_;
  QTimer* updaterWatch_ = nullptr;
};

}  // namespace tiller
