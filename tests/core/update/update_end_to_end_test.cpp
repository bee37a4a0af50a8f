// The whole update on Linux: a release on the exchange, an installation in a
// temporary folder with a running stand-in terminal, the download, then the
// real `update` program ending the stand-in, replacing its files and starting
// it again.
#include "core/update/update_service.h"
#include "support/live_exchange.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>

namespace tiller {
namespace {

using test::readFile;
using test::writeFile;

#ifdef Q_OS_LINUX

using test::waitUntil;

bool copyProgram(const QString& from, const QString& to, const QByteArray& extra = {}) {
  const QByteArray bytes = readFile(from);
  return !bytes.isEmpty() && writeFile(to, bytes + extra) &&
         QFile::setPermissions(to, QFile::permissions(from) | QFile::ExeOwner | QFile::ExeUser);
}

// The pids of "started <pid> <folder>" lines of the stand-in's log.
std::vector<pid_t> standInStarts(const QString& install) {
  std::vector<pid_t> out;
  for (const QByteArray& line : readFile(QDir(install).filePath("stand-in.log")).split('\n'))
    if (line.startsWith("started ")) out.push_back(line.split(' ').value(1).toInt());
  return out;
}

bool running(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

class UpdateEndToEndTest : public test::LiveExchange {
 protected:
  void TearDown() override {
    for (pid_t pid : standInStarts(install.path()))
      if (running(pid)) ::kill(pid, SIGKILL);
    LiveExchange::TearDown();
  }
  QTemporaryDir install;
  QTemporaryDir release;
};

TEST_F(UpdateEndToEndTest, DownloadedReleaseIsInstalledAndTheTerminalRestarted) {
  const QString bin = QCoreApplication::applicationDirPath();
  const QString updater = bin + "/update";
  const QString standIn = bin + "/tiller-stand-in";
  if (!QFile::exists(updater)) GTEST_SKIP() << "the update program is not built";
  ASSERT_TRUE(QFile::exists(standIn));

  // Installed: release 1 of the terminal, its data and the updater.
  ASSERT_TRUE(copyProgram(standIn, install.filePath("tiller")));
  ASSERT_TRUE(copyProgram(updater, install.filePath("update")));
  ASSERT_TRUE(writeFile(install.filePath("assets/notes.txt"), "release 1 notes"));
  ASSERT_TRUE(writeFile(install.filePath("assets/kept.txt"), "unchanged"));
  // Published: release 2, a changed program, changed and new data, the same updater.
  ASSERT_TRUE(copyProgram(standIn, release.filePath("tiller"), "\nrelease 2\n"));
  ASSERT_TRUE(copyProgram(updater, release.filePath("update")));
  ASSERT_TRUE(writeFile(release.filePath("assets/notes.txt"), "release 2 notes"));
  ASSERT_TRUE(writeFile(release.filePath("assets/kept.txt"), "unchanged"));
  ASSERT_TRUE(writeFile(release.filePath("assets/new/extra.txt"), "new in release 2"));
  exchange->httpService().setReleaseFolder(release.path());
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(exchange->httpPort());

  // The running terminal of release 1.
  ASSERT_TRUE(QProcess::startDetached(install.filePath("tiller"), {}, install.path()));
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));
  const pid_t oldTerminal = standInStarts(install.path())[0];

  ApiHttpClient client;
  UpdateService service(&client);
  service.installFolder = install.path() + "/";
  service.updaterFile = "update";
  service.appFile = "tiller";
  std::optional<bool> need;
  service.isNeedUpdate([&](bool n) { need = n; });
  ASSERT_TRUE(waitUntil([&] { return need.has_value(); }, 10000));
  ASSERT_TRUE(*need);
  QStringList changed;
  for (const auto& f : service.changedFiles) changed << f.fileName;
  EXPECT_EQ(changed, (QStringList{"assets/new/extra.txt", "assets/notes.txt", "tiller"}));
  service.startDownloadFile();
  ASSERT_TRUE(waitUntil([&] { return service.isDownloadComplete() || service.isDownloadFailed(); }, 20000));
  ASSERT_TRUE(service.isDownloadComplete()) << service.downloadError().toStdString();
  EXPECT_EQ(readFile(install.filePath("tiller")), readFile(standIn));  // nothing replaced yet

  ASSERT_TRUE(service.restartApp());
  EXPECT_TRUE(service.isRestarting());
  const QString log = install.filePath("update.log");
  ASSERT_TRUE(waitUntil([&] { return readFile(log).contains("update telah ditutup."); }, 30000)) << readFile(log).toStdString();
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 2; }, 10000));

  // The old terminal has gone, the new one runs release 2 from the installation.
  EXPECT_FALSE(running(oldTerminal));
  const pid_t newTerminal = standInStarts(install.path())[1];
  EXPECT_TRUE(running(newTerminal));
  EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(newTerminal)),
            QFileInfo(install.filePath("tiller")).canonicalFilePath());
  EXPECT_EQ(readFile(install.filePath("tiller")), readFile(release.filePath("tiller")));
  EXPECT_TRUE(QFileInfo(install.filePath("tiller")).isExecutable());
  EXPECT_EQ(readFile(install.filePath("assets/notes.txt")), "release 2 notes");
  EXPECT_EQ(readFile(install.filePath("assets/new/extra.txt")), "new in release 2");
  EXPECT_FALSE(QFileInfo::exists(install.filePath("temp")));

  const QString folder = QDir::toNativeSeparators(QDir(install.path()).absolutePath()) + "/temp";
  QStringList lines = QString::fromLocal8Bit(readFile(log)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 12) << lines.join('\n').toStdString();
  const QString rule(44, '=');
  const QRegularExpression stamp("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
  EXPECT_EQ(lines[0], rule);
  EXPECT_TRUE(lines[1].startsWith("Memulai skrip pada: "));
  EXPECT_TRUE(stamp.match(lines[1].mid(20)).hasMatch()) << lines[1].toStdString();
  EXPECT_EQ(lines.mid(2, 6), (QStringList{rule, "Aplikasi tiller telah ditutup.", "Penggantian file selesai.",
                                         "Penggantian file " + folder + ".", "Folder " + folder + " telah dihapus.",
                                         "tiller telah berjalan."}));
  EXPECT_EQ(lines[8], rule);
  EXPECT_TRUE(stamp.match(lines[9].mid(QStringLiteral("Skrip selesai pada: ").size())).hasMatch()) << lines[9].toStdString();
  EXPECT_EQ(lines[10], rule);
  EXPECT_EQ(lines[11], "update telah ditutup.");
}

#endif

}  // namespace
}  // namespace tiller
