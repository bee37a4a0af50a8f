// The Windows side: tasklist and taskkill, which every Windows installation
// has, run with an argument list; the files are replaced and the download
// folder removed natively, so no path ever passes through a command text.
#include "updater/updater_platform.h"

#include "updater/install_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <set>

namespace tiller::updater {

namespace {

constexpr int kExitWaitMs = 10000;
constexpr int kTasklistPollMs = 100;

// The process ids of an image name, from tasklist's CSV rows
// ("tiller.exe","1234","Console","1","25,000 K").
std::set<QString> pidsOf(const QByteArray& csv, const QString& image) {
  std::set<QString> pids;
  for (const QByteArray& raw : csv.split('\n')) {
    const QString line = QString::fromLocal8Bit(raw).trimmed();
    if (!line.startsWith(QLatin1Char('"'))) continue;  // "INFO: No tasks are running ..."
    const QStringList cells = line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
    if (cells.size() >= 2 && cells[0].compare(image, Qt::CaseInsensitive) == 0) pids.insert(cells[1]);
  }
  return pids;
}

class WindowsPlatform : public UpdaterPlatform {
 public:
  explicit WindowsPlatform(CommandRunner run) : run_(std::move(run)) {}

  CloseResult closeApp(const QString&, const QString& appName) override {
    // tasklist cannot tell installations apart: every process of the image
    // name is this terminal's.
    const std::set<QString> pids = running(appName);
    if (pids.empty()) return {};
    for (const QString& pid : pids) run_(QStringLiteral("taskkill"), {QStringLiteral("/F"), QStringLiteral("/PID"), pid});
    QElapsedTimer waited;
    waited.start();
    std::set<QString> left = pids;
    while (true) {
      const std::set<QString> now = running(appName);
      std::erase_if(left, [&](const QString& pid) { return !now.count(pid); });
      if (left.empty() || waited.elapsed() > kExitWaitMs) break;
      QThread::msleep(kTasklistPollMs);
    }
    return {true, left.empty()};
  }

  CopyResult copyOver(const QString& from, const QString& to, const QString& appName) override {
    InstallOptions options;
    options.programName = appName;
    const InstallResult r = installFiles(from, to, options);
    return {r.ok, r.failure};
  }

  bool removeFolder(const QString& folder) override { return removeTree(folder).isEmpty(); }

  bool startApp(const QString& installDir, const QString& appName) override {
    return startDetached(QDir(installDir).filePath(appName), installDir);
  }

 private:
  std::set<QString> running(const QString& appName) {
    const CommandOutput r = run_(QStringLiteral("tasklist"), {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq ") + appName,
                                                             QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")});
    return r.exitCode == 0 ? pidsOf(r.out, appName) : std::set<QString>{};
  }

  CommandRunner run_;
};

}  // namespace

std::unique_ptr<UpdaterPlatform> windowsPlatform(CommandRunner run) {
  return std::make_unique<WindowsPlatform>(std::move(run));
}

}  // namespace tiller::updater
