// The Linux side: the terminal is found through /proc and ended with signals;
// files are replaced as on Windows, natively.
#include "updater/updater_platform.h"

#include "updater/install_files.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <vector>

namespace tiller::updater {

namespace {

constexpr int kGraceMs = 5000;  // after SIGTERM, before SIGKILL
constexpr int kKillWaitMs = 5000;
constexpr int kPollMs = 50;

// The program a process runs, as /proc shows it; a replaced file reads "<path> (deleted)".
QString exeOf(const QString& pid) {
  QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  const QString deleted = QStringLiteral(" (deleted)");
  if (target.endsWith(deleted)) target.chop(deleted.size());
  return target;
}

// Running and not yet a zombie waiting for its parent.
bool alive(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');  // the name may hold blanks and parentheses
  const char state = close >= 0 && close + 2 < text.size() ? text[close + 2] : 'X';
  return state != 'Z' && state != 'X' && state != 'x';
}

bool waitGone(const std::vector<pid_t>& pids, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (true) {
    bool any = false;
    for (pid_t p : pids) any = any || alive(p);
    if (!any) return true;
    if (waited.elapsed() > ms) return false;
    QThread::msleep(kPollMs);
  }
}

class LinuxPlatform : public UpdaterPlatform {
 public:
  CloseResult closeApp(const QString& installDir, const QString& appName) override {
    const QFileInfo app(QDir(installDir).filePath(appName));
    const QString target = app.exists() ? app.canonicalFilePath() : app.absoluteFilePath();
    std::vector<pid_t> pids;
    const QString self = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool numeric = false;
      const pid_t pid = entry.toInt(&numeric);
      // Only a process running this installation's program file.
      if (numeric && entry != self && exeOf(entry) == target && alive(pid)) pids.push_back(pid);
    }
    if (pids.empty()) return {};
    for (pid_t p : pids) ::kill(p, SIGTERM);
    if (waitGone(pids, kGraceMs)) return {true, true};
    for (pid_t p : pids) ::kill(p, SIGKILL);
    return {true, waitGone(pids, kKillWaitMs)};
  }

  CopyResult copyOver(const QString& from, const QString& to, const QString& appName) override {
    InstallOptions options;
    options.programName = appName;
    options.runBits = true;
    const InstallResult r = installFiles(from, to, options);
    return {r.ok, r.failure};
  }

  bool removeFolder(const QString& folder) override { return removeTree(folder).isEmpty(); }

  bool startApp(const QString& installDir, const QString& appName) override {
    return startDetached(QDir(installDir).filePath(appName), installDir);
  }
};

}  // namespace

std::unique_ptr<UpdaterPlatform> linuxPlatform() { return std::make_unique<LinuxPlatform>(); }

}  // namespace tiller::updater

#endif
