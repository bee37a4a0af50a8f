// The Linux side: the same work as the Windows command tools, done natively.
#include "updater/updater_platform.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

bool isProgram(const QByteArray& head) { return head.startsWith("\x7f" "ELF") || head.startsWith("#!"); }

QFileDevice::Permissions withRunBits(QFileDevice::Permissions p) {
  if (p & QFileDevice::ReadOwner) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (p & QFileDevice::ReadGroup) p |= QFileDevice::ExeGroup;
  if (p & QFileDevice::ReadOther) p |= QFileDevice::ExeOther;
  return p;
}

// Written beside the target and renamed over it: a reader never sees half a file.
QString copyFile(const QString& from, const QString& to, bool program) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return in.errorString();
  const QFileInfo old(to);
  const QFileDevice::Permissions keep = old.exists() ? old.permissions() : in.permissions();
  if (!QDir().mkpath(old.absolutePath())) return QStringLiteral("cannot create %1").arg(old.absolutePath());
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return out.errorString();
  const QByteArray head = in.peek(4);
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return in.errorString();
    if (out.write(chunk) != chunk.size()) return out.errorString();
  }
  if (!out.commit()) return out.errorString();
  if (!QFile::setPermissions(to, program || isProgram(head) ? withRunBits(keep) : keep))
    return QStringLiteral("cannot set permissions");
  return {};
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
    const QDir source(from);
    const QDir target(to);
    QDirIterator it(source.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      if (!it.fileInfo().isFile()) continue;
      const QString name = source.relativeFilePath(it.filePath());
      const QString error = copyFile(it.filePath(), target.filePath(name), name == appName);
      if (!error.isEmpty()) return {false, name + QStringLiteral(": ") + error};
    }
    return {};
  }

  bool removeFolder(const QString& folder) override { return QDir(folder).removeRecursively(); }

  bool startApp(const QString& installDir, const QString& appName) override {
    return startDetached(QDir(installDir).filePath(appName), installDir);
  }
};

}  // namespace

std::unique_ptr<UpdaterPlatform> linuxPlatform() { return std::make_unique<LinuxPlatform>(); }

}  // namespace tiller::updater

#endif
