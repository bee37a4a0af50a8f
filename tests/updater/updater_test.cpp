/*
 * Runs the updater against temporary folders and checks its exit codes, its log and the files it
 * leaves. The fixture tests that go through run() hand runUpdater() a fake platform, so the order
 * of closing, copying, removing and restarting can be read from a list of calls. The Windows tests
 * use the real Windows platform with its command runner replaced by canned answers. The Linux
 * tests copy, link, delete and end processes for real, and so are built on Linux alone. Log texts
 * are compared word for word, so a change of wording in the updater has to be made here too.
 */
#include "updater/updater.h"
#include "updater/install_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tiller::updater {
namespace {

using test::readFile;
using test::writeFile;

// The separator of the log. Tests compare it as a whole line, so its length of 44 is part of the
// expected log format.
const QString kRule(44, QLatin1Char('='));

// Records what the updater asked for and answers as told.
class FakePlatform : public UpdaterPlatform {
 public:
  // The two flags are found and ended, in that order: {false, false} is a program that was not
  // running, {true, false} one that was found but would not end.
  CloseResult close{true, true};
  // A default CopyResult counts as a success, so a test only sets this to make the copy fail.
  CopyResult copy;
  bool removes = true;
  bool starts = true;
  // Calls in the order they came. Tests compare the whole list, which proves the order and also
  // that no other step was asked for.
  QStringList calls;

  CloseResult closeApp(const QString& install, const QString& app) override {
    calls << "close " + app;
    return close;
  }
  // Copies nothing; it only reports the result it was given. The source is noted relative to the
  // target, so the random name of the temporary folder stays out of the expectations: base/temp
  // copied to base is noted as "copy temp".
  CopyResult copyOver(const QString& from, const QString& to, const QString&) override {
    calls << "copy " + QDir(to).relativeFilePath(from);
    return copy;
  }
  bool removeFolder(const QString& folder) override {
    calls << "remove";
    // The folder is really deleted, so a test can look on disk to see whether the updater got as
    // far as removing it.
    if (removes) QDir(folder).removeRecursively();
    return removes;
  }
  bool startApp(const QString&, const QString& app) override {
    calls << "start " + app;
    return starts;
  }
};

// Gives each test an installation folder of its own, deleted with the fixture. Since googletest
// builds a new fixture per test, the recorded calls, the log and the clock also start afresh, but
// they carry over between several run() calls inside one test.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // Performs one whole updater run with dir as the installation and returns its exit code. The
  // error text is cleared first, so it holds this run's output alone; update.log and
  // platform.calls are not cleared and keep growing from run to run.
  int run(const QStringList& args) {
    errText.clear();
    QTextStream errors(&errText);
    UpdaterRun r;
    r.arguments = args;
    r.installDir = dir.path();
    r.selfName = QStringLiteral("update");
    r.platform = &platform;
    r.errors = &errors;
    // The clock is copied at this point, so a test that wants another one must assign now before
    // it calls run().
    r.now = now;
    return runUpdater(r);
  }
  // Returns the log split into lines. The newline that ends the last line would give an extra
  // empty entry, which is dropped; a log without content gives an empty list.
  QStringList logLines() const {
    QString text = QString::fromLocal8Bit(readFile(dir.filePath("update.log")));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  FakePlatform platform;
  QString errText;
  // A fixed time lets tests compare the complete log, stamps included. The one-digit day also
  // brings the padding of the stamp into play.
  std::function<QDateTime()> now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9)); };
};

// The day is padded to two places with a space, not a zero, so 5 March gives two spaces after
// "Mar"; hours, minutes and seconds are padded with zeros.
TEST(UpdaterStamp, ReadsLikeABuildStamp) {
  EXPECT_EQ(stamp(QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9))), "Mar  5 2026 14:03:09");
  EXPECT_EQ(stamp(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0))), "Dec 31 2025 00:00:00");
}

// The stamps tell when this run started and ended, read from the clock as
// each line is written; the program's clock is the machine's.
TEST_F(UpdaterTest, TheStampsAreTheRunsOwnStartAndEndTimes) {
  int reads = 0;
  // Each read moves the clock on by a minute: the first gives 14:03:09 and the second 14:04:09. A
  // run that reused its start time for the closing line would show 14:03:09 twice.
  now = [&reads] { return QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9)).addSecs(60 * reads++); };
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[1], "Memulai skrip pada: Mar  5 2026 14:03:09");
  EXPECT_EQ(lines[9], "Skrip selesai pada: Mar  5 2026 14:04:09");
  // Exactly two reads: one for the start line and one for the end line.
  EXPECT_EQ(reads, 2);
  const QDateTime machine = QDateTime::currentDateTime();
  // A default UpdaterRun brings its own clock, which must agree with the machine's. The five
  // seconds leave room for a slow test run.
  EXPECT_LE(std::abs(machine.secsTo(UpdaterRun().now())), 5);
}

TEST_F(UpdaterTest, WrongArgumentCountOnlyPrintsTheUsage) {
  // None, one and three arguments, on both sides of the two that are expected. The exit code is
  // still kDone, and the run stops before it creates a log.
  for (const QStringList& args : {QStringList{}, QStringList{"/temp"}, QStringList{"/temp", "tiller", "x"}}) {
    EXPECT_EQ(run(args), kDone) << args.join(' ').toStdString();
    EXPECT_EQ(errText, "Usage: update UPDATE_FOLDER APP_NAME\n");
  }
  EXPECT_FALSE(QFile::exists(path("update.log")));
  EXPECT_TRUE(platform.calls.isEmpty());
}

TEST_F(UpdaterTest, ProgramNameMustBeAPlainFileName) {
  // Covers separators of both systems, a parent folder, a drive prefix, an empty name and
  // characters special to a command line. Unlike a wrong count, a bad name gives kBadArguments.
  for (const QString name : {"../tiller", "/bin/sh", "a\\b", "x\" & calc", "", "..", "C:tiller"}) {
    EXPECT_EQ(run({"/temp", name}), kBadArguments) << name.toStdString();
    EXPECT_TRUE(errText.startsWith("Usage:"));
  }
  EXPECT_TRUE(platform.calls.isEmpty());
  EXPECT_TRUE(isPlainFileName("tiller.exe"));
  EXPECT_TRUE(isPlainFileName("tiller"));
}

TEST_F(UpdaterTest, OrdinaryRunReplacesRemovesAndRestarts) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  const QString install = QDir::toNativeSeparators(dir.path());
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  // The order matters: the program must be closed before its files are replaced, and the download
  // folder may go only once the copy has succeeded.
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "copy temp", "remove", "start tiller"}));
  const QString update = install + "/temp";
  EXPECT_EQ(logLines(), (QStringList{kRule, "Memulai skrip pada: Mar  5 2026 14:03:09", kRule,
                                     "Aplikasi tiller telah ditutup.", "Penggantian file selesai.",
                                     "Penggantian file " + update + ".", "Folder " + update + " telah dihapus.",
                                     "tiller telah berjalan.", kRule, "Skrip selesai pada: Mar  5 2026 14:03:09", kRule,
                                     "update telah ditutup."}));
  EXPECT_TRUE(errText.isEmpty());
}

TEST_F(UpdaterTest, TerminalNotRunningIsNotLogged) {
  platform.close = {false, false};
  ASSERT_TRUE(writeFile(path("temp/a"), "a"));
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  // Index 3 is where the line about the closed program stands in an ordinary run; here the next
  // message has moved up into its place. value() gives an empty string if the log is shorter, so
  // the test fails instead of crashing.
  EXPECT_EQ(logLines().value(3), "Penggantian file selesai.");
}

TEST_F(UpdaterTest, EmptyFolderIsSaidAndStillRemoved) {
  ASSERT_TRUE(QDir().mkpath(path("temp")));
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  // With nothing to copy, copyOver() is not called at all, yet the removal and the restart still
  // follow.
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "remove", "start tiller"}));
  const QStringList lines = logLines();
  // One line more than the 12 of an ordinary run: the note about the empty folder comes in at
  // index 4, before the usual completion line.
  ASSERT_EQ(lines.size(), 13);
  EXPECT_EQ(lines[4], "Tidak ada file di dalam folder /temp.");
  EXPECT_EQ(lines[5], "Penggantian file selesai.");
  EXPECT_FALSE(QFileInfo::exists(path("temp")));
}

// A missing download folder is no error: the program is started again and the result is kDone. The
// log then has 7 lines, without the final line about the updater closing.
TEST_F(UpdaterTest, MissingFolderRestartsWithAShortClosingBlock) {
  platform.close = {false, false};
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "start tiller"}));
  EXPECT_EQ(logLines(), (QStringList{kRule, "Memulai skrip pada: Mar  5 2026 14:03:09", kRule,
                                     "Folder/temp tidak ditemukan.", kRule,
                                     "Skrip selesai pada: Mar  5 2026 14:03:09", kRule}));
}

TEST_F(UpdaterTest, SecondRunAppendsToTheLog) {
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  const int first = logLines().size();
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  // Both runs find no folder and write the same number of lines, so a log that was overwritten
  // would still have the first count instead of twice that.
  EXPECT_EQ(logLines().size(), 2 * first);
}

TEST_F(UpdaterTest, FailedCopyIsAFailureAndKeepsTheFolder) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  platform.copy = {false, "tiller: disk full"};
  EXPECT_EQ(run({"/temp", "tiller"}), kCopyFailed);
  // The copy is followed directly by the start: the old program comes back up, and without a
  // "remove" the download stays available for another try.
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "copy temp", "start tiller"}));
  EXPECT_TRUE(QFile::exists(path("temp/tiller")));
  const QStringList lines = logLines();
  EXPECT_TRUE(lines.contains("Penggantian file gagal: tiller: disk full."));
  EXPECT_FALSE(lines.contains("Penggantian file selesai."));
  EXPECT_EQ(lines.last(), "update telah ditutup.");
  // The terminal learns of it from the marker; the next good run removes it.
  EXPECT_EQ(readFile(path(kFailureMarker)), "Penggantian file gagal: tiller: disk full.\n");
  // The download folder is still there from the failed run, so this second run really goes through
  // the copy before it clears the marker.
  platform.copy = {};
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  EXPECT_FALSE(QFile::exists(path(kFailureMarker)));
}

TEST_F(UpdaterTest, TerminalThatWillNotEndStopsTheUpdate) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  platform.close = {true, false};
  EXPECT_EQ(run({"/temp", "tiller"}), kAppStillRunning);
  // Nothing follows the failed close: no file is replaced under a running program, and no second
  // copy of it is started.
  EXPECT_EQ(platform.calls, (QStringList{"close tiller"}));
  EXPECT_TRUE(logLines().contains("Aplikasi tiller tidak dapat ditutup."));
}

TEST_F(UpdaterTest, FolderOutsideTheInstallationIsRefusedBeforeAnythingRuns) {
  // Besides paths that climb out, this refuses those that name the installation itself: "/" and
  // "/." would make it both source and target of the copy, and then the folder to remove.
  for (const QString folder : {"", "/", "/..", "/temp/../..", "/.", "\\temp"}) {
    EXPECT_EQ(run({folder, "tiller"}), kBadArguments) << folder.toStdString();
  }
  EXPECT_TRUE(platform.calls.isEmpty());
  EXPECT_TRUE(logLines().contains("Folder /.. berada di luar folder instalasi."));
}

// The log is opened before the platform is asked for anything, so a run that cannot be logged
// leaves the program running and the files untouched.
TEST_F(UpdaterTest, UnopenableLogStopsWithStatusOne) {
  ASSERT_TRUE(QDir().mkpath(path("update.log")));  // a folder where the log should be
  EXPECT_EQ(run({"/temp", "tiller"}), kLogUnavailable);
  EXPECT_EQ(errText, "Gagal membuka log file.\n");
  EXPECT_TRUE(platform.calls.isEmpty());
}

// --- the Windows side, with the command tools faked

struct Recorded {
  // Each entry is the program, a space, then its arguments joined by "|", so the expectations show
  // where one argument ends and the next begins.
  QStringList commands;
  int xcopyStatus = 0;
  int tasklistCalls = 0;
};

// Returns a runner that answers from canned text and notes each command in r. It holds r by
// reference, so r must outlive the platform built on it.
CommandRunner fakeWindows(Recorded& r) {
  return [&r](const QString& program, const QStringList& args) {
    r.commands << program + " " + args.join('|');
    if (program == "tasklist") {
      // Running on the first look, gone after the kill.
      if (r.tasklistCalls++ > 0) return CommandOutput{0, "INFO: No tasks are running which match the specified criteria.\r\n"};
      // Two processes in the CSV form of tasklist, with the process ID in the second column. The
      // second name is in capitals, because Windows image names ignore case and both must be
      // ended.
      return CommandOutput{0, "\"tiller.exe\",\"4120\",\"Console\",\"1\",\"85,000 K\"\r\n"
                              "\"TILLER.EXE\",\"4388\",\"Console\",\"1\",\"80,000 K\"\r\n"};
    }
    if (program == "xcopy") return CommandOutput{r.xcopyStatus, {}};
    return CommandOutput{0, {}};
  };
}

TEST(WindowsPlatform, EndsEachListedProcessAndWaitsForIt) {
  Recorded r;
  auto p = windowsPlatform(fakeWindows(r));
  const CloseResult closed = p->closeApp("C:/Tiller", "tiller.exe");
  EXPECT_TRUE(closed.found);
  EXPECT_TRUE(closed.ended);
  // At least four commands: the first listing, one taskkill for each of the two processes, and
  // another listing that shows them gone.
  ASSERT_GE(r.commands.size(), 4);
  EXPECT_EQ(r.commands[0], "tasklist /FI|IMAGENAME eq tiller.exe|/FO|CSV|/NH");
  EXPECT_TRUE(r.commands.contains("taskkill /F|/PID|4120"));
  EXPECT_TRUE(r.commands.contains("taskkill /F|/PID|4388"));
}

TEST(WindowsPlatform, CopiesAndRemovesNativelyWithoutACommandLine) {
  // A folder name that cmd.exe would split at "&": the files are handled
  // without any command, so the name reaches nothing but the file system.
  QTemporaryDir base;
  const QString install = base.filePath("R&D Tiller");
  // This is the path that would be left if "R&D Tiller" were cut at the "&". Its file has to
  // survive the copy and the removal.
  const QString sibling = base.filePath("R");
  ASSERT_TRUE(writeFile(sibling + "/keep.txt", "another folder"));
  ASSERT_TRUE(writeFile(install + "/tiller.exe", "old"));
  ASSERT_TRUE(writeFile(install + "/temp/tiller.exe", "new"));
  ASSERT_TRUE(writeFile(install + "/temp/lib/a.dll", "lib"));
  Recorded r;
  auto p = windowsPlatform(fakeWindows(r));
  const CopyResult copied = p->copyOver(install + "/temp", install, "tiller.exe");
  ASSERT_TRUE(copied.ok) << copied.failure.toStdString();
  EXPECT_EQ(readFile(install + "/tiller.exe"), "new");
  EXPECT_EQ(readFile(install + "/lib/a.dll"), "lib");
  EXPECT_TRUE(p->removeFolder(install + "/temp"));
  EXPECT_FALSE(QFileInfo::exists(install + "/temp"));
  EXPECT_EQ(readFile(sibling + "/keep.txt"), "another folder");
  EXPECT_TRUE(r.commands.isEmpty()) << r.commands.join('\n').toStdString();

  // A failed copy is all or nothing there too.
  ASSERT_TRUE(writeFile(install + "/temp/tiller.exe", "newer"));
  // The download has a file named assets where the installation has a folder of that name, so this
  // entry cannot go in. The program file beside it could, but must stay at "new" and not become
  // "newer".
  ASSERT_TRUE(writeFile(install + "/temp/assets", "a file over a folder"));
  ASSERT_TRUE(writeFile(install + "/assets/data.json", "{}"));
  const CopyResult failed = p->copyOver(install + "/temp", install, "tiller.exe");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.failure, "assets: is a folder in the installation");
  EXPECT_EQ(readFile(install + "/tiller.exe"), "new");
}

#ifdef Q_OS_LINUX
// --- the Linux side, for real

TEST_F(UpdaterTest, LinuxCopyKeepsStructureAndSetsTheRunBitOnPrograms) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "stand-in program"));
  // The literal is split after \x7f because the E that follows is a hex digit and would otherwise
  // be read as part of the escape.
  ASSERT_TRUE(writeFile(path("temp/lib/helper"), QByteArray("\x7f" "ELF rest", 8)));
  ASSERT_TRUE(writeFile(path("temp/tools/run.sh"), "#!/bin/sh\necho hi\n"));
  ASSERT_TRUE(writeFile(path("temp/data/readme.txt"), "second"));
  ASSERT_TRUE(QDir().mkpath(path("temp/empty")));
  ASSERT_TRUE(writeFile(path("data/readme.txt"), "first"));
  // Owner-only access on the old file, to show that the new content takes over the permissions of
  // the file it replaces.
  ASSERT_TRUE(QFile::setPermissions(path("data/readme.txt"), QFile::ReadOwner | QFile::WriteOwner));
  auto linux = linuxPlatform();
  const CopyResult r = linux->copyOver(path("temp"), dir.path(), "tiller");
  ASSERT_TRUE(r.ok) << r.failure.toStdString();
  EXPECT_EQ(readFile(path("data/readme.txt")), "second");
  // The mask leaves out the 0x0700 bits, which in Qt describe the current user and may repeat the
  // owner's. What remains must be 0x6000, owner read and write, with nothing for group or others.
  EXPECT_EQ(QFile::permissions(path("data/readme.txt")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
  for (const char* program : {"tiller", "lib/helper", "tools/run.sh"})
    EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program;
  EXPECT_FALSE(QFileInfo(path("data/readme.txt")).isExecutable());
  // Folders come into being only for the files in them, so an empty one in the download is not
  // carried over.
  EXPECT_FALSE(QFileInfo::exists(path("empty")));
}

// An installation with release 1 and a download folder with release 2 in
// which one file cannot go in; the copy must leave release 1 whole.
TEST_F(UpdaterTest, AFailedCopyLeavesEveryOldFileInPlace) {
  QTemporaryDir outside;
  struct Case {
    const char* what;
    // Adds the one obstacle of the case, after both folders have been emptied and the two releases
    // laid out again.
    std::function<void()> arrange;
    QString failure;  // the start of the reason
  };
  const Case cases[] = {
      {"a listed name that is a folder in the installation",
       [&] {
         writeFile(path("assets/data.json"), "{}");
         writeFile(path("temp/assets"), "a file over a folder");
       },
       "assets: is a folder in the installation"},
      {"a file link that leads outside",
       [&] {
         writeFile(outside.filePath("target.txt"), "outside");
         QFile::link(outside.filePath("target.txt"), path("link.txt"));
         writeFile(path("temp/link.txt"), "server bytes");
       },
       "link.txt: link.txt is a link that leads outside the installation"},
      {"a folder link that leads outside",
       [&] {
         // The link is a folder on the way to the file, not the file itself, so each part of the
         // target path has to be checked. The reason names the part that is the link.
         QDir().mkpath(outside.filePath("dir"));
         QFile::link(outside.filePath("dir"), path("linkdir"));
         writeFile(path("temp/linkdir/evil.txt"), "server bytes");
       },
       "linkdir/evil.txt: linkdir is a link that leads outside the installation"},
      {"a link in the download folder",
       [&] {
         writeFile(outside.filePath("secret.txt"), "secret");
         QFile::link(outside.filePath("secret.txt"), path("temp/m/secret.txt"));
       },
       "m/secret.txt: is a link in the download folder"},
      // Leading inside changes nothing: the updater's own file is never written through it.
      {"a link in the download folder that leads inside",
       [&] {
         writeFile(path("update"), "installed updater");
         // The target is relative to temp/m, so two steps up lead to the installation's own update
         // file.
         QFile::link("../../update", path("temp/m/f01.txt"));
       },
       "m/f01.txt: is a link in the download folder"},
  };
  for (const Case& c : cases) {
    // The folders are emptied by deleting and recreating them at the same path, so each case
    // starts from the same state and the QTemporaryDir objects still clean up at the end.
    QDir(dir.path()).removeRecursively();
    QDir(outside.path()).removeRecursively();
    QDir().mkpath(dir.path());
    QDir().mkpath(outside.path());
    ASSERT_TRUE(writeFile(path("tiller"), "release 1"));
    ASSERT_TRUE(writeFile(path("lib/core.so"), "core 1"));
    ASSERT_TRUE(writeFile(path("temp/tiller"), "release 2"));
    ASSERT_TRUE(writeFile(path("temp/lib/core.so"), "core 2"));
    ASSERT_TRUE(writeFile(path("temp/new/extra.txt"), "new in 2"));
    // Needed by the cases that put a link into temp/m, since QFile::link() does not create the
    // folder it links in.
    QDir().mkpath(path("temp/m"));
    c.arrange();
    const CopyResult r = linuxPlatform()->copyOver(path("temp"), dir.path(), "tiller");
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.failure, c.failure) << c.what;
    EXPECT_EQ(readFile(path("tiller")), "release 1") << c.what;
    EXPECT_EQ(readFile(path("lib/core.so")), "core 1") << c.what;
    // new/extra.txt could have been copied without trouble, so neither the file nor its folder may
    // be there after the refusal.
    EXPECT_FALSE(QFileInfo::exists(path("new"))) << c.what;
    // The file exists in just one case; in the others readFile() gives an empty result for the
    // missing file, and that is what is expected. The check of the update file below works the
    // same way.
    EXPECT_EQ(readFile(outside.filePath("target.txt")), QFile::exists(outside.filePath("target.txt")) ? "outside" : "");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("dir/evil.txt"))) << c.what;
    EXPECT_FALSE(QFileInfo::exists(path("m/secret.txt"))) << c.what;
    EXPECT_EQ(readFile(path("update")), QFile::exists(path("update")) ? "installed updater" : "") << c.what;
  }
}

TEST_F(UpdaterTest, ARenameThatFailsPutsTheOldFilesBack) {
  ASSERT_TRUE(writeFile(path("a.txt"), "old a"));
  ASSERT_TRUE(writeFile(path("b.txt"), "old b"));
  ASSERT_TRUE(writeFile(path("c.txt"), "old c"));
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d/new.txt"})
    ASSERT_TRUE(writeFile(path("temp/") + name, QByteArray("new ") + name));
  // The third rename (new c.txt over the old) fails: a and b are already in.
  int renames = 0;
  InstallOptions options;
  // Stands in for the rename step of installFiles(). Only the call that brings the count to 3
  // fails; later calls work, so the old files can still be put back.
  options.rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    if (++renames == 3) return std::make_error_code(std::errc::io_error);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec;
  };
  const InstallResult r = installFiles(path("temp"), dir.path(), options);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.startsWith("c.txt: ")) << r.failure.toStdString();
  EXPECT_EQ(readFile(path("a.txt")), "old a");
  EXPECT_EQ(readFile(path("b.txt")), "old b");
  EXPECT_EQ(readFile(path("c.txt")), "old c");
  // The folder for d/new.txt was not there before the run, so it must not be there after the
  // failure either.
  EXPECT_FALSE(QFileInfo::exists(path("d")));
  // Hidden files are listed as well, so a leftover under a dot name would show up. Folders are
  // not, which keeps temp out of the list.
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, (QStringList{"a.txt", "b.txt", "c.txt"}));  // nothing staged or backed up is left
  EXPECT_TRUE(QFile::exists(path("temp/c.txt")));

  // Without the fault the same folder goes in whole, and nothing is left
  // beside. At no moment is a file of the installation missing: a run
  // killed between two renames still leaves a runnable installation.
  QStringList missing;
  options.rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    // Looks before each rename, and so sees the state the previous one left. Moving an old file
    // aside first, before the new one takes its name, would be caught here at the next rename.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      if (!QFileInfo::exists(path(name))) missing << name;
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec;
  };
  const InstallResult ok = installFiles(path("temp"), dir.path(), options);
  EXPECT_EQ(missing, QStringList{});
  ASSERT_TRUE(ok.ok) << ok.failure.toStdString();
  // Counts every file that went in: the three that had an old version and d/new.txt, which had
  // none.
  EXPECT_EQ(ok.replaced, 4);
  EXPECT_EQ(readFile(path("c.txt")), "new c.txt");
  EXPECT_EQ(readFile(path("d/new.txt")), "new d/new.txt");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(UpdaterTest, ALinkInsideTheInstallationIsReplacedNotWrittenThrough) {
  ASSERT_TRUE(writeFile(path("real.txt"), "real"));
  // Unlike a link that leads outside, one that stays within the installation does not stop the
  // copy. The new file takes the place of the link itself, and the file it pointed to keeps its
  // content.
  ASSERT_TRUE(QFile::link(path("real.txt"), path("alias.txt")));
  ASSERT_TRUE(writeFile(path("temp/alias.txt"), "new alias"));
  const CopyResult r = linuxPlatform()->copyOver(path("temp"), dir.path(), "tiller");
  ASSERT_TRUE(r.ok) << r.failure.toStdString();
  EXPECT_EQ(readFile(path("real.txt")), "real");
  EXPECT_EQ(readFile(path("alias.txt")), "new alias");
  EXPECT_FALSE(QFileInfo(path("alias.txt")).isSymLink());
}

TEST_F(UpdaterTest, RemovingTheFolderNeverFollowsALink) {
  QTemporaryDir outside;
  ASSERT_TRUE(writeFile(outside.filePath("precious.txt"), "keep"));
  ASSERT_TRUE(writeFile(path("temp/a.txt"), "a"));
  ASSERT_TRUE(QFile::link(outside.path(), path("temp/inner")));
  // An empty string means success; otherwise removeTree() returns the reason. The inner link is
  // deleted as an entry of the folder, without going into what it points to.
  EXPECT_EQ(removeTree(path("temp")), "");
  EXPECT_FALSE(QFileInfo::exists(path("temp")));
  EXPECT_EQ(readFile(outside.filePath("precious.txt")), "keep");
  // A folder that is itself a link is refused.
  ASSERT_TRUE(QFile::link(outside.path(), path("linked")));
  EXPECT_EQ(removeTree(path("linked")), "it is a link");
  EXPECT_FALSE(linuxPlatform()->removeFolder(path("linked")));
  EXPECT_EQ(readFile(outside.filePath("precious.txt")), "keep");
}

// The reverse of the assets case: here the installation has a file where the download needs a
// folder. The reason must begin with the file being copied, not with the file in its way.
TEST_F(UpdaterTest, LinuxCopyFailureNamesTheFile) {
  ASSERT_TRUE(writeFile(path("temp/data/readme.txt"), "second"));
  ASSERT_TRUE(writeFile(path("data"), "a file where a folder should be"));
  const CopyResult r = linuxPlatform()->copyOver(path("temp"), dir.path(), "tiller");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.startsWith("data/readme.txt: ")) << r.failure.toStdString();
}

TEST_F(UpdaterTest, LinuxEndsOnlyTheTerminalOfThisInstallation) {
  // Two copies of one program: the installation's "tiller", and the same
  // program elsewhere, which must survive.
  const QString sleep = QStandardPaths::findExecutable("sleep");
  ASSERT_FALSE(sleep.isEmpty());
  // A copy of sleep serves as a harmless program that keeps running. Both copies have the same
  // file name, so only the path of the executable tells the two processes apart.
  ASSERT_TRUE(QFile::copy(sleep, path("tiller")));
  QTemporaryDir other;
  ASSERT_TRUE(QFile::copy(sleep, other.filePath("tiller")));
  QProcess mine, theirs;
  // The 30 seconds outlast the checks but also put an end to a process that a failed assertion
  // leaves behind.
  mine.start(path("tiller"), {"30"});
  theirs.start(other.filePath("tiller"), {"30"});
  ASSERT_TRUE(mine.waitForStarted());
  ASSERT_TRUE(theirs.waitForStarted());

  auto linux = linuxPlatform();
  const CloseResult closed = linux->closeApp(dir.path(), "tiller");
  EXPECT_TRUE(closed.found);
  EXPECT_TRUE(closed.ended);
  EXPECT_TRUE(mine.waitForFinished(2000));
  EXPECT_EQ(theirs.state(), QProcess::Running);
  // A second call finds nothing, although the other copy of the same name still runs: proof that
  // it was not merely spared but never counted as a match.
  EXPECT_FALSE(linux->closeApp(dir.path(), "tiller").found);  // nothing left to end
  // The surviving process is the test's own to end; a QProcess destroyed while its program still
  // runs kills it with a warning.
  theirs.kill();
  theirs.waitForFinished(2000);
}
#endif

}  // namespace
}  // namespace tiller::updater
