// The whole update on Linux: a release on the exchange, an installation in a
// temporary folder with a running stand-in terminal, the download, then the
// real `update` program ending the stand-in, replacing its files and starting
// it again.
#include "core/update/update_service.h"
#include "core/update/release_files.h"
#include "support/live_exchange.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <functional>

#include <optional>

namespace tiller {
namespace {

using test::readFile;
using test::writeFile;

#ifdef Q_OS_LINUX

using test::waitUntil;

// The permissions are copied as well, with execute for the owner added, because written bytes
// alone cannot be started. extra goes behind the end of the program, where the Linux loader
// ignores it: the file has a different hash but still runs. An unreadable or empty source gives
// false.
bool copyProgram(const QString& from, const QString& to, const QByteArray& extra = {}) {
  const QByteArray bytes = readFile(from);
  return !bytes.isEmpty() && writeFile(to, bytes + extra) &&
         QFile::setPermissions(to, QFile::permissions(from) | QFile::ExeOwner | QFile::ExeUser);
}

// The pids of "started <pid> <folder>" lines of the stand-in's log.
std::vector<pid_t> standInStarts(const QString& install) {
  // The log grows with each start, so the order is the order of starting: entry 0 is the first
  // terminal, entry 1 the one started after it.
  std::vector<pid_t> out;
  for (const QByteArray& line : readFile(QDir(install).filePath("stand-in.log")).split('\n'))
    if (line.startsWith("started ")) out.push_back(line.split(' ').value(1).toInt());
  return out;
}

// A process that has ended but was not yet collected by its parent still has a /proc entry, with
// state Z. It counts as gone here, which a test with kill(pid, 0) would not show.
bool running(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The program name stands in parentheses and may itself contain spaces or a closing parenthesis,
  // so the last one is sought. In "123 (tiller) S 1" the state letter is two characters after it.
  const qsizetype close = text.lastIndexOf(')');
  return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

class UpdateEndToEndTest : public test::LiveExchange {
 protected:
  // The terminals run detached and would outlive the test. Their pids are read from the log in the
  // installation, so this has to happen before the temporary folder is deleted along with the
  // fixture.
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
  // The updater has the same bytes in both releases, as has kept.txt, so neither may appear among
  // the changed files below.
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
  // The address has to point to the test exchange before the service makes its first request.
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(exchange->httpPort());

  // The running terminal of release 1.
  ASSERT_TRUE(QProcess::startDetached(install.filePath("tiller"), {}, install.path()));
  // startDetached returns before the new process has written its log line, so the pid can be read
  // only after this wait.
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));
  const pid_t oldTerminal = standInStarts(install.path())[0];

  ApiHttpClient client;
  UpdateService service(&client);
  service.installFolder = install.path() + "/";
  service.updaterFile = "update";
  service.appFile = "tiller";
  // The answer comes through a callback; the empty optional tells "no answer yet" apart from "no
  // update needed".
  std::optional<bool> need;
  service.isNeedUpdate([&](bool n) { need = n; });
  ASSERT_TRUE(waitUntil([&] { return need.has_value(); }));
  ASSERT_TRUE(*need);
  QStringList changed;
  for (const auto& f : service.changedFiles) changed << f.fileName;
  // The comparison includes the order, by path, and shows that new files count as changed.
  EXPECT_EQ(changed, (QStringList{"assets/new/extra.txt", "assets/notes.txt", "tiller"}));
  service.startDownloadFile();
  // Waiting for either outcome ends the wait as soon as a download fails, and the next line then
  // prints the reason instead of a bare timeout.
  ASSERT_TRUE(waitUntil([&] { return service.isDownloadComplete() || service.isDownloadFailed(); }, 20000));
  ASSERT_TRUE(service.isDownloadComplete()) << service.downloadError().toStdString();
  EXPECT_EQ(readFile(install.filePath("tiller")), readFile(standIn));  // nothing replaced yet

  ASSERT_TRUE(service.restartApp());
  EXPECT_TRUE(service.isRestarting());
  const QString log = install.filePath("update.log");
  // This is the last line the updater logs, so the replacement is over once it appears. On a
  // timeout the log so far is printed.
  ASSERT_TRUE(waitUntil([&] { return readFile(log).contains("update telah ditutup."); }, 30000)) << readFile(log).toStdString();
  // The new terminal writes its own log line as a separate process, perhaps after the updater has
  // ended.
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 2; }));

  // The old terminal has gone, the new one runs release 2 from the installation.
  EXPECT_FALSE(running(oldTerminal));
  const pid_t newTerminal = standInStarts(install.path())[1];
  EXPECT_TRUE(running(newTerminal));
  // The link in /proc gives the resolved path of the running program, hence the canonical path on
  // the other side. For a file replaced after the start Linux adds a "(deleted)" mark, so equality
  // also shows that the new terminal was started after the replacement.
  EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(newTerminal)),
            QFileInfo(install.filePath("tiller")).canonicalFilePath());
  EXPECT_EQ(readFile(install.filePath("tiller")), readFile(release.filePath("tiller")));
  // Right bytes are not enough: without the execute permission the terminal could not be started
  // again.
  EXPECT_TRUE(QFileInfo(install.filePath("tiller")).isExecutable());
  EXPECT_EQ(readFile(install.filePath("assets/notes.txt")), "release 2 notes");
  EXPECT_EQ(readFile(install.filePath("assets/new/extra.txt")), "new in release 2");
  EXPECT_FALSE(QFileInfo::exists(install.filePath("temp")));

  const QString folder = QDir::toNativeSeparators(QDir(install.path()).absolutePath()) + "/temp";
  QStringList lines = QString::fromLocal8Bit(readFile(log)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 12) << lines.join('\n').toStdString();
  const QString rule(44, '=');
  // Days below ten are padded with a space, not a zero, as in "Jan  5 2024 09:05:03".
  const QRegularExpression stamp("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
  EXPECT_EQ(lines[0], rule);
  EXPECT_TRUE(lines[1].startsWith("Memulai skrip pada: "));
  // 20 is the length of "Memulai skrip pada: ", so what remains is the time stamp alone.
  EXPECT_TRUE(stamp.match(lines[1].mid(20)).hasMatch()) << lines[1].toStdString();
  // The six lines fix the order of the work: the terminal is closed before files are replaced, and
  // the download folder is gone before the terminal runs again.
  EXPECT_EQ(lines.mid(2, 6), (QStringList{rule, "Aplikasi tiller telah ditutup.", "Penggantian file selesai.",
                                         "Penggantian file " + folder + ".", "Folder " + folder + " telah dihapus.",
                                         "tiller telah berjalan."}));
  EXPECT_EQ(lines[8], rule);
  EXPECT_TRUE(stamp.match(lines[9].mid(QStringLiteral("Skrip selesai pada: ").size())).hasMatch()) << lines[9].toStdString();
  EXPECT_EQ(lines[10], rule);
  EXPECT_EQ(lines[11], "update telah ditutup.");
}

// --- the real update program on an installation where the copy cannot go through

// Release 1 installed with its updater; release 2 downloaded into "temp".
class UpdaterProgramTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
  // a complete installation and download.
  void SetUp() override {
    const QString bin = QCoreApplication::applicationDirPath();
    standIn = bin + "/tiller-stand-in";
    if (!QFile::exists(bin + "/update")) GTEST_SKIP() << "the update program is not built";
    ASSERT_TRUE(copyProgram(standIn, path("tiller")));
    ASSERT_TRUE(copyProgram(bin + "/update", path("update")));
    ASSERT_TRUE(writeFile(path("assets/notes.txt"), "notes 1"));
    ASSERT_TRUE(writeFile(path("lib/core.so"), "core 1"));
    ASSERT_TRUE(copyProgram(standIn, path("temp/tiller"), "\nrelease 2\n"));
    ASSERT_TRUE(writeFile(path("temp/assets/notes.txt"), "notes 2"));
    ASSERT_TRUE(writeFile(path("temp/lib/core.so"), "core 2"));
    // This file has no counterpart in release 1. If an undone update left anything of it, the
    // folder "new" would still be there, which expectReleaseOneWhole checks.
    ASSERT_TRUE(writeFile(path("temp/new/extra.txt"), "new in 2"));
  }
  // The updater starts the terminal again even after a failed replacement, so terminals may be
  // running that the test did not start itself.
  void TearDown() override {
    for (pid_t pid : standInStarts(install.path()))
      if (running(pid)) ::kill(pid, SIGKILL);
  }

  QString path(const QString& name) const { return install.filePath(name); }
  // Runs `update /temp tiller` in the installation, as the terminal starts it
  // (through `runAs` when given); its exit status.
  int runUpdate(const QStringList& runAs = {}) {
    QProcess p;
    p.setWorkingDirectory(install.path());
    // "/temp" means the folder inside the installation, not one at the root of the file system.
    const QStringList args{"/temp", "tiller"};
    // With runAs its first entry becomes the program and the updater an argument of it: setpriv,
    // its options, then update /temp tiller.
    if (runAs.isEmpty())
      p.start(path("update"), args);
    else
      p.start(runAs[0], runAs.mid(1) + QStringList{path("update")} + args);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns int.
    EXPECT_TRUE(p.waitForFinished(30000));
    // A crash gives -1, which matches none of the exit statuses the tests expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Release 1 as it was, and nothing of an update beside it.
  void expectReleaseOneWhole(const char* what) {
    EXPECT_EQ(readFile(path("tiller")), readFile(standIn)) << what;
    EXPECT_EQ(readFile(path("assets/notes.txt")), "notes 1") << what;
    EXPECT_EQ(readFile(path("lib/core.so")), "core 1") << what;
    EXPECT_FALSE(QFileInfo::exists(path("new"))) << what;
    EXPECT_TRUE(QFileInfo(path("update")).isExecutable()) << what;
    // The whole tree is searched, hidden files included, because the working copies with these
    // endings could lie beside a file in any folder.
    QDirIterator it(install.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      EXPECT_FALSE(file.endsWith(".update-new") || file.endsWith(".update-old")) << what << " left " << file.toStdString();
    }
  }
  // The marker holds the reason for the last failed run; trimming takes off the line ending so
  // that it compares with plain text.
  QString marker() const { return QString::fromUtf8(readFile(path("update.failed"))).trimmed(); }
  QStringList logLines() const { return QString::fromLocal8Bit(readFile(path("update.log"))).split('\n', Qt::SkipEmptyParts); }

  QTemporaryDir install;
  QTemporaryDir outside;
  QString standIn;
};

TEST_F(UpdaterProgramTest, AFolderWhereTheReleaseHasAFileLeavesReleaseOneRunningAndSaysWhy) {
  // data is a folder in the installation but a file in the download, so this one entry cannot be
  // replaced while the others could. The whole update must then be undone, not just this file.
  ASSERT_TRUE(writeFile(path("data/prices.json"), "{}"));
  ASSERT_TRUE(writeFile(path("temp/data"), "a file where the installation has a folder"));
  ASSERT_TRUE(QProcess::startDetached(path("tiller"), {}, install.path()));
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 1; }));

  // Status 4 goes with a replacement that did not go through; a refused download folder gives 2 in
  // the link test.
  EXPECT_EQ(runUpdate(), 4);
  expectReleaseOneWhole("folder in the way");
  EXPECT_EQ(readFile(path("data/prices.json")), "{}");
  // The download stays for the next attempt; the reason is in the log and the marker.
  EXPECT_EQ(readFile(path("temp/lib/core.so")), "core 2");
  const QString reason = "Penggantian file gagal: data: is a folder in the installation.";
  EXPECT_EQ(marker(), reason);
  EXPECT_TRUE(logLines().contains(reason)) << logLines().join('\n').toStdString();
  // Release 1 is started again, whole.
  ASSERT_TRUE(waitUntil([&] { return standInStarts(install.path()).size() == 2; }));
  EXPECT_TRUE(running(standInStarts(install.path())[1]));

  // The terminal's next check finds the marker: the update screen shows the
  // reason instead of running the same update again.
  UpdateService service(nullptr);
  service.installFolder = install.path() + "/";
  service.updaterFile = "update";
  service.appFile = "tiller";
  // The hashes are those of the files still lying in temp, so by content alone the downloaded
  // update would be due again. With the marker present nothing may be pending and the reason must
  // be reported.
  service.serverFiles = {{"lib/core.so", ReleaseFiles::md5Hex("core 2")}, {"data", ReleaseFiles::md5Hex(readFile(path("temp/data")))}};
  service.checkingHashKey();
  EXPECT_EQ(service.installError(), reason);
  EXPECT_TRUE(service.pendingFiles.empty());
}

// Root is needed to switch to another user, and the updater must not run as root itself, since
// root may write a file whatever its permission bits say.
TEST_F(UpdaterProgramTest, AFileTheUserCannotWriteLeavesReleaseOneWhole) {
  // The updater as an ordinary user, one file of the installation owned by root.
  if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
    GTEST_SKIP() << "needs root and setpriv to run the updater as another user";
  QDirIterator it(install.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  // A temporary folder is open to its owner only, so user 65534 could not even enter it. The
  // iterator lists what is inside, not the folder itself, which is why it is set separately.
  QFile::setPermissions(install.path(), QFileDevice::Permissions(0x7777));
  while (it.hasNext()) {
    const QString entry = it.next();
    // Each hex digit covers one class of user, with 7 for read, write and execute and 6 for read
    // and write. Folders need execute to be entered, programs to be started.
    QFile::setPermissions(entry, QFileInfo(entry).isDir() || QFileInfo(entry).isExecutable() ? QFileDevice::Permissions(0x7777)
                                                                                           : QFileDevice::Permissions(0x6666));
  }
  // Only the owner, root, may write this file now. Its folder stays writable for everyone, so
  // renaming another file over it would work; the updater is expected to refuse all the same.
  QFile::setPermissions(path("lib/core.so"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ReadGroup);
  // Dropping the supplementary groups keeps the updater from gaining access through a group of
  // root.
  EXPECT_EQ(runUpdate({QStandardPaths::findExecutable("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"}), 4);
  expectReleaseOneWhole("file owned by root");
  EXPECT_EQ(marker(), "Penggantian file gagal: lib/core.so: cannot be written.");
}

TEST_F(UpdaterProgramTest, ADownloadFolderThatIsALinkIsRefusedBeforeAnythingIsTouched) {
  // A file outside the installation that must neither change nor be copied in, whichever way the
  // link points.
  ASSERT_TRUE(writeFile(outside.filePath("precious.txt"), "keep"));
  struct Case {
    const char* what;
    QString target;
    QString line;
  };
  const QString outsideLine = "Folder /temp berada di luar folder instalasi.";
  // Relative targets are resolved from the folder that holds the link, so ".." is the folder above
  // the installation and "." the installation itself, which is refused with the same line as an
  // outside folder. A link that stays inside is refused too, with a reason of its own.
  const Case cases[] = {
      {"to an outside folder", outside.path(), outsideLine},
      {"to the folder above", "..", outsideLine},
      {"to the installation itself", ".", outsideLine},
      {"to a folder inside", "assets", "Folder /temp adalah tautan, bukan folder."},
  };
  // The real download folder has to go first, as a link cannot be created under a name that
  // exists.
  QDir(path("temp")).removeRecursively();
  for (const Case& c : cases) {
    // Removing a link deletes the link and leaves its target alone. The marker goes too, so that
    // each case reads the reason from its own run.
    QFile::remove(path("temp"));
    QFile::remove(path("update.failed"));
    ASSERT_TRUE(QFile::link(c.target, path("temp"))) << c.what;
    EXPECT_EQ(runUpdate(), 2) << c.what;
    EXPECT_EQ(marker(), c.line) << c.what;
    EXPECT_EQ(logLines().last(), QString(44, '=')) << c.what;
    EXPECT_TRUE(logLines().contains(c.line)) << c.what;
    EXPECT_EQ(readFile(outside.filePath("precious.txt")), "keep") << c.what;
    EXPECT_FALSE(QFileInfo::exists(path("precious.txt"))) << c.what;
    EXPECT_EQ(readFile(path("tiller")), readFile(standIn)) << c.what;
    EXPECT_EQ(readFile(path("assets/notes.txt")), "notes 1") << c.what;
    EXPECT_TRUE(QFileInfo(path("temp")).isSymLink()) << c.what;  // refused, not removed
  }
  // A refused folder ends the run earlier than a failed replacement does: the terminal is not
  // started at all.
  EXPECT_TRUE(standInStarts(install.path()).empty());  // nothing was started
}

TEST_F(UpdaterProgramTest, NothingIsWrittenThroughALinkThatLeadsOutside) {
  ASSERT_TRUE(writeFile(outside.filePath("target.txt"), "outside"));
  ASSERT_TRUE(QDir().mkpath(outside.filePath("dir")));
  struct Case {
    const char* what;
    // The links are made by a function, not while the table is built, so that each case starts
    // with only its own link in place.
    std::function<void()> arrange;
    QString reason;
  };
  const Case cases[] = {
      {"a file link",
       [&] {
         // The link and the downloaded file share a name, so a plain write to link.txt would land
         // in target.txt outside.
         QFile::link(outside.filePath("target.txt"), path("link.txt"));
         writeFile(path("temp/link.txt"), "server bytes");
       },
       "link.txt: link.txt is a link that leads outside the installation"},
      {"a folder link",
       [&] {
         // Here the link is a parent folder of the downloaded file: linkdir/evil.txt would end up
         // in the outside folder although the file itself is no link.
         QFile::link(outside.filePath("dir"), path("linkdir"));
         writeFile(path("temp/linkdir/evil.txt"), "server bytes");
       },
       "linkdir/evil.txt: linkdir is a link that leads outside the installation"},
  };
  for (const Case& c : cases) {
    // Both names are cleared in the installation and in temp, or the first case's link would stop
    // the second run as well. In temp one name is a file and the other a folder, hence both ways
    // of removing.
    for (const char* name : {"link.txt", "linkdir"}) {
      QFile::remove(path(name));
      QDir(path("temp/") + name).removeRecursively();
      QFile::remove(path("temp/") + name);
    }
    c.arrange();
    EXPECT_EQ(runUpdate(), 4) << c.what;
    // The rest of the download could be installed without trouble, yet a single refused file must
    // leave all of release 1 in place.
    expectReleaseOneWhole(c.what);
    EXPECT_EQ(marker(), "Penggantian file gagal: " + c.reason + ".") << c.what;
    EXPECT_EQ(readFile(outside.filePath("target.txt")), "outside") << c.what;
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("dir/evil.txt"))) << c.what;
  }
}

#endif

}  // namespace
}  // namespace tiller
