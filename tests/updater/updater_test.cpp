#include "updater/updater.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace tiller::updater {
namespace {

using test::readFile;
using test::writeFile;

const QString kRule(44, QLatin1Char('='));

// Records what the updater asked for and answers as told.
class FakePlatform : public UpdaterPlatform {
 public:
  CloseResult close{true, true};
  CopyResult copy;
  bool removes = true;
  bool starts = true;
  QStringList calls;

  CloseResult closeApp(const QString& install, const QString& app) override {
    calls << "close " + app;
    return close;
  }
  CopyResult copyOver(const QString& from, const QString& to, const QString&) override {
    calls << "copy " + QDir(to).relativeFilePath(from);
    return copy;
  }
  bool removeFolder(const QString& folder) override {
    calls << "remove";
    if (removes) QDir(folder).removeRecursively();
    return removes;
  }
  bool startApp(const QString&, const QString& app) override {
    calls << "start " + app;
    return starts;
  }
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  int run(const QStringList& args) {
    errText.clear();
    QTextStream errors(&errText);
    UpdaterRun r;
    r.arguments = args;
    r.installDir = dir.path();
    r.selfName = QStringLiteral("update");
    r.platform = &platform;
    r.errors = &errors;
    r.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9)); };
    return runUpdater(r);
  }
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
};

TEST(UpdaterStamp, ReadsLikeABuildStamp) {
  EXPECT_EQ(stamp(QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9))), "Mar  5 2026 14:03:09");
  EXPECT_EQ(stamp(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0))), "Dec 31 2025 00:00:00");
}

TEST_F(UpdaterTest, WrongArgumentCountOnlyPrintsTheUsage) {
  for (const QStringList& args : {QStringList{}, QStringList{"/temp"}, QStringList{"/temp", "tiller", "x"}}) {
    EXPECT_EQ(run(args), kDone) << args.join(' ').toStdString();
    EXPECT_EQ(errText, "Usage: update UPDATE_FOLDER APP_NAME\n");
  }
  EXPECT_FALSE(QFile::exists(path("update.log")));
  EXPECT_TRUE(platform.calls.isEmpty());
}

TEST_F(UpdaterTest, ProgramNameMustBeAPlainFileName) {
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
  EXPECT_EQ(logLines().value(3), "Penggantian file selesai.");
}

TEST_F(UpdaterTest, EmptyFolderIsSaidAndStillRemoved) {
  ASSERT_TRUE(QDir().mkpath(path("temp")));
  EXPECT_EQ(run({"/temp", "tiller"}), kDone);
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "remove", "start tiller"}));
  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 13);
  EXPECT_EQ(lines[4], "Tidak ada file di dalam folder /temp.");
  EXPECT_EQ(lines[5], "Penggantian file selesai.");
  EXPECT_FALSE(QFileInfo::exists(path("temp")));
}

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
  EXPECT_EQ(logLines().size(), 2 * first);
}

TEST_F(UpdaterTest, FailedCopyIsAFailureAndKeepsTheFolder) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  platform.copy = {false, "tiller: disk full"};
  EXPECT_EQ(run({"/temp", "tiller"}), kCopyFailed);
  EXPECT_EQ(platform.calls, (QStringList{"close tiller", "copy temp", "start tiller"}));
  EXPECT_TRUE(QFile::exists(path("temp/tiller")));
  const QStringList lines = logLines();
  EXPECT_TRUE(lines.contains("Penggantian file gagal: tiller: disk full."));
  EXPECT_FALSE(lines.contains("Penggantian file selesai."));
  EXPECT_EQ(lines.last(), "update telah ditutup.");
}

TEST_F(UpdaterTest, TerminalThatWillNotEndStopsTheUpdate) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "new"));
  platform.close = {true, false};
  EXPECT_EQ(run({"/temp", "tiller"}), kAppStillRunning);
  EXPECT_EQ(platform.calls, (QStringList{"close tiller"}));
  EXPECT_TRUE(logLines().contains("Aplikasi tiller tidak dapat ditutup."));
}

TEST_F(UpdaterTest, FolderOutsideTheInstallationIsRefusedBeforeAnythingRuns) {
  for (const QString folder : {"", "/", "/..", "/temp/../..", "/.", "\\temp"}) {
    EXPECT_EQ(run({folder, "tiller"}), kBadArguments) << folder.toStdString();
  }
  EXPECT_TRUE(platform.calls.isEmpty());
  EXPECT_TRUE(logLines().contains("Folder /.. berada di luar folder instalasi."));
}

TEST_F(UpdaterTest, UnopenableLogStopsWithStatusOne) {
  ASSERT_TRUE(QDir().mkpath(path("update.log")));  // a folder where the log should be
  EXPECT_EQ(run({"/temp", "tiller"}), kLogUnavailable);
  EXPECT_EQ(errText, "Gagal membuka log file.\n");
  EXPECT_TRUE(platform.calls.isEmpty());
}

// --- the Windows side, with the command tools faked

struct Recorded {
  QStringList commands;
  int xcopyStatus = 0;
  int tasklistCalls = 0;
};

CommandRunner fakeWindows(Recorded& r) {
  return [&r](const QString& program, const QStringList& args) {
    r.commands << program + " " + args.join('|');
    if (program == "tasklist") {
      // Running on the first look, gone after the kill.
      if (r.tasklistCalls++ > 0) return CommandOutput{0, "INFO: No tasks are running which match the specified criteria.\r\n"};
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
  ASSERT_GE(r.commands.size(), 4);
  EXPECT_EQ(r.commands[0], "tasklist /FI|IMAGENAME eq tiller.exe|/FO|CSV|/NH");
  EXPECT_TRUE(r.commands.contains("taskkill /F|/PID|4120"));
  EXPECT_TRUE(r.commands.contains("taskkill /F|/PID|4388"));
}

TEST(WindowsPlatform, CopiesWithXcopyAndReportsItsFailure) {
  Recorded r;
  auto p = windowsPlatform(fakeWindows(r));
  EXPECT_TRUE(p->copyOver("C:/Tiller/temp", "C:/Tiller", "tiller.exe").ok);
  r.xcopyStatus = 4;
  const CopyResult failed = p->copyOver("C:/Tiller/temp", "C:/Tiller", "tiller.exe");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.failure, "xcopy status 4");
  EXPECT_EQ(r.commands[0], "xcopy " + QDir::toNativeSeparators("C:/Tiller/temp") + "\\*|" +
                               QDir::toNativeSeparators("C:/Tiller") + "|/y|/s|/i|/q");
}

#ifdef Q_OS_LINUX
// --- the Linux side, for real

TEST_F(UpdaterTest, LinuxCopyKeepsStructureAndSetsTheRunBitOnPrograms) {
  ASSERT_TRUE(writeFile(path("temp/tiller"), "stand-in program"));
  ASSERT_TRUE(writeFile(path("temp/lib/helper"), QByteArray("\x7f" "ELF rest", 8)));
  ASSERT_TRUE(writeFile(path("temp/tools/run.sh"), "#!/bin/sh\necho hi\n"));
  ASSERT_TRUE(writeFile(path("temp/data/readme.txt"), "second"));
  ASSERT_TRUE(QDir().mkpath(path("temp/empty")));
  ASSERT_TRUE(writeFile(path("data/readme.txt"), "first"));
  ASSERT_TRUE(QFile::setPermissions(path("data/readme.txt"), QFile::ReadOwner | QFile::WriteOwner));
  auto linux = linuxPlatform();
  const CopyResult r = linux->copyOver(path("temp"), dir.path(), "tiller");
  ASSERT_TRUE(r.ok) << r.failure.toStdString();
  EXPECT_EQ(readFile(path("data/readme.txt")), "second");
  EXPECT_EQ(QFile::permissions(path("data/readme.txt")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
  for (const char* program : {"tiller", "lib/helper", "tools/run.sh"})
    EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program;
  EXPECT_FALSE(QFileInfo(path("data/readme.txt")).isExecutable());
  EXPECT_FALSE(QFileInfo::exists(path("empty")));
}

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
  ASSERT_TRUE(QFile::copy(sleep, path("tiller")));
  QTemporaryDir other;
  ASSERT_TRUE(QFile::copy(sleep, other.filePath("tiller")));
  QProcess mine, theirs;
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
  EXPECT_FALSE(linux->closeApp(dir.path(), "tiller").found);  // nothing left to end
  theirs.kill();
  theirs.waitForFinished(2000);
}
#endif

}  // namespace
}  // namespace tiller::updater
