#include "updater/updater.h"

#include "updater/install_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace tiller::updater {

namespace {

const QString kRule = QString(44, QLatin1Char('='));
const QString kUsage = QStringLiteral("Usage: update UPDATE_FOLDER APP_NAME\n");

class Log {
 public:
  explicit Log(const QString& path) : file_(path) {}
  bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text); }
  // Every line reaches the file at once: a crash loses nothing written before it.
  void line(const QString& text) {
    file_.write(text.toLocal8Bit() + '\n');
    file_.flush();
  }

 private:
  QFile file_;
};

// Whether the folder, where it exists, really lies below root.
bool resolvesInside(const QString& folder, const QString& root) {
  const QFileInfo info(folder);
  if (!info.exists()) return true;
  const QString real = info.canonicalFilePath();
  const QString realRoot = QFileInfo(root).canonicalFilePath();
  return !real.isEmpty() && !realRoot.isEmpty() && real != realRoot &&
         isWithin(fsPath(real), fsPath(realRoot));
}

}  // namespace

QString stamp(const QDateTime& at) {
  const QDate d = at.date();
  return QStringLiteral("%1 %2 %3 %4")
      .arg(QLocale::c().toString(d, QStringLiteral("MMM")))
      .arg(d.day(), 2, 10, QLatin1Char(' '))
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(at.time().toString(QStringLiteral("HH:mm:ss")));
}

bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    if (QStringLiteral("/\\:\"*?<>|%&^").contains(c)) return false;
  }
  return true;
}

int runUpdater(const UpdaterRun& run) {
  QTextStream& err = *run.errors;
  if (run.arguments.size() != 2) {
    err << kUsage;
    err.flush();
    return kDone;
  }
  const QString folderArg = run.arguments[0];
  const QString app = run.arguments[1];
  // The name goes into process look-ups and a path: only a plain file name.
  if (!isPlainFileName(app)) {
    err << kUsage;
    err.flush();
    return kBadArguments;
  }
  const QString install = QDir::toNativeSeparators(QDir(run.installDir).absolutePath());
  const QString update = install + folderArg;  // appended as text, as the terminal passes it

  Log log(install + QDir::separator() + QStringLiteral("update.log"));
  if (!log.open()) {
    err << "Gagal membuka log file." << Qt::endl;
    return kLogUnavailable;
  }
  const auto closing = [&](bool withSelf) {
    log.line(kRule);
    log.line(QStringLiteral("Skrip selesai pada: ") + stamp(run.now()));
    log.line(kRule);
    if (withSelf) log.line(run.selfName + QStringLiteral(" telah ditutup."));
  };
  log.line(kRule);
  log.line(QStringLiteral("Memulai skrip pada: ") + stamp(run.now()));
  log.line(kRule);

  // A failure the terminal should show: logged, and left in the marker.
  const QString marker = install + QDir::separator() + kFailureMarker;
  QFile::remove(marker);
  const auto failed = [&](const QString& line) {
    log.line(line);
    QFile out(marker);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(line.toUtf8() + '\n');
  };

  // The folder is removed at the end: it must lie inside the installation,
  // never be the installation itself or anything above it, as written and
  // as it really is on disk. A link is never taken for it.
  const QString root = QDir::cleanPath(QDir::fromNativeSeparators(install));
  const QString cleanUpdate = QDir::cleanPath(QDir::fromNativeSeparators(update));
  if (!cleanUpdate.startsWith(root + QLatin1Char('/')) || cleanUpdate.size() <= root.size() + 1 ||
      !linkOutside(root, cleanUpdate.mid(root.size() + 1)).isEmpty() || !resolvesInside(cleanUpdate, root)) {
    failed(QStringLiteral("Folder %1 berada di luar folder instalasi.").arg(folderArg));
    closing(false);
    return kBadArguments;
  }
  if (const QFileInfo link(cleanUpdate); link.isSymLink() || link.isJunction()) {
    failed(QStringLiteral("Folder %1 adalah tautan, bukan folder.").arg(folderArg));
    closing(false);
    return kBadArguments;
  }

  UpdaterPlatform& platform = *run.platform;
  const CloseResult closed = platform.closeApp(install, app);
  if (closed.found && !closed.ended) {
    // Copying under a running terminal would mix two releases.
    failed(QStringLiteral("Aplikasi %1 tidak dapat ditutup.").arg(app));
    closing(false);
    return kAppStillRunning;
  }
  if (closed.found) log.line(QStringLiteral("Aplikasi %1 telah ditutup.").arg(app));

  const QFileInfo folder(cleanUpdate);
  if (!folder.isDir()) {
    log.line(QStringLiteral("Folder%1 tidak ditemukan.").arg(folderArg));
    const bool started = platform.startApp(install, app);
    if (!started) log.line(QStringLiteral("%1 tidak dapat dijalankan.").arg(app));
    closing(false);
    return started ? kDone : kStartFailed;
  }
  if (!folder.isReadable()) {
    failed(QStringLiteral("Folder %1 tidak dapat dibaca.").arg(update));
    closing(false);
    return kCopyFailed;
  }

  const bool hasEntries =
      !QDir(cleanUpdate).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
  CopyResult copied;
  if (hasEntries)
    copied = platform.copyOver(cleanUpdate, QDir::fromNativeSeparators(install), app);
  else
    log.line(QStringLiteral("Tidak ada file di dalam folder %1.").arg(folderArg));

  if (copied.ok) {
    log.line(QStringLiteral("Penggantian file selesai."));
    log.line(QStringLiteral("Penggantian file %1.").arg(update));
    if (platform.removeFolder(cleanUpdate))
      log.line(QStringLiteral("Folder %1 telah dihapus.").arg(update));
    else
      log.line(QStringLiteral("Folder %1 tidak dapat dihapus.").arg(update));
  } else {
    // Nothing was replaced. The downloaded files stay for the next attempt,
    // which the terminal leaves to the user once it has shown the reason.
    failed(QStringLiteral("Penggantian file gagal: %1.").arg(copied.failure));
    log.line(QStringLiteral("Folder %1 tidak dihapus.").arg(update));
  }

  const bool started = platform.startApp(install, app);
  log.line(started ? QStringLiteral("%1 telah berjalan.").arg(app) : QStringLiteral("%1 tidak dapat dijalankan.").arg(app));
  closing(true);
  if (!copied.ok) return kCopyFailed;
  return started ? kDone : kStartFailed;
}

}  // namespace tiller::updater
