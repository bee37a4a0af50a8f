/*
 * Checks how release files are named and hashed, and then how the update service compares,
 * downloads and hands over a release. Most service tests put files into a temporary release folder
 * and a temporary installation, let the exchange publish the first, and look at what lands in the
 * second. A check reads the server list and fills changedFiles and pendingFiles; a download then
 * works through pendingFiles, so the check has to finish first. Downloads go to "temp" inside the
 * installation, except the updater, which goes to its root. Other tests replace the list reply,
 * plant links or leave marker files to reach the refusals and the cleanup.
 */
#include "core/update/update_service.h"
#include "core/update/release_files.h"
#include "support/live_exchange.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace tiller {
namespace {

using test::readFile;
using test::writeFile;

using test::waitUntil;

// Builds a list entry whose digest really belongs to the given bytes, so a test can state what the
// server claims without writing a hash by hand.
AppFileHash listed(const QString& name, const QByteArray& bytes) { return {name, ReleaseFiles::md5Hex(bytes)}; }

// Keeps the order of the input, because several tests compare the order of the list as well as its
// content.
QStringList names(const std::vector<AppFileHash>& files) {
  QStringList out;
  for (const auto& f : files) out << f.fileName;
  return out;
}

TEST(ReleaseFiles, NamesThatCouldLeaveTheFolderAreRefused) {
  // These sit close to the refused names: "..name" starts with two dots but is no parent folder,
  // COM10 has one digit too many for a device, and "lpt" has none.
  for (const QString& ok : QStringList{"tiller", "lib/libQt6Core.so.6", "assets/config", "a b/c-d_e.f", "..name",
                                       "CONFIG", "console.log", "nul_file", "COM10", "lpt", "a.b c"})
    EXPECT_TRUE(ReleaseFiles::isSafeName(ok)) << ok.toStdString();
  // The null character is added through QChar, since a plain C string literal would end at it and
  // test just "a". The Windows names are expected to be refused on every platform the test runs
  // on.
  for (const QString& bad : QStringList{"", "/etc/passwd", "../tiller", "lib/../../x", "..", ".", "./tiller", "lib//x", "lib/",
                            "C:/Windows/x.dll", "C:x", "lib\\..\\..\\x", "\\\\server\\share\\x", "a\nb",
                            QString("a") + QChar(0) + "b", "file.txt:stream",
                            // Names Windows cannot hold: it would write another file, or a device.
                            "name..", "trail.", "trail ", "lib./x", "CON", "nul", "Com1", "lib/LPT9.dll", "aux.txt",
                            "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
    EXPECT_FALSE(ReleaseFiles::isSafeName(bad)) << bad.toStdString();
}

TEST(ReleaseFiles, HashesEveryFileWithNamesRelativeToTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(writeFile(dir.filePath("a.txt"), "alpha"));
  ASSERT_TRUE(writeFile(dir.filePath("sub/deeper/b.bin"), "beta"));
  // A hidden file and an empty file are easy to skip when walking a folder. Leaving either out
  // would make the result differ from the expected list.
  ASSERT_TRUE(writeFile(dir.filePath(".hidden"), ""));
  const auto files = ReleaseFiles::hashFolder(dir.path());
  EXPECT_EQ(files, (std::vector<AppFileHash>{{".hidden", "d41d8cd98f00b204e9800998ecf8427e"},
                                             {"a.txt", "2c1743a391305fbf367df8e4f069f9f9"},
                                             {"sub/deeper/b.bin", "987bcab01b929eb2c07877b224215c92"}}));
  // A missing folder gives an empty list and no error, so a first check can run before "temp"
  // exists.
  EXPECT_TRUE(ReleaseFiles::hashFolder(dir.filePath("absent")).empty());
}

TEST(ReleaseFiles, HashesOnlyTheListedNamesFoundInTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(writeFile(dir.filePath("a.txt"), "alpha"));
  ASSERT_TRUE(writeFile(dir.filePath("sub/deeper/b.bin"), "beta"));
  ASSERT_TRUE(writeFile(dir.filePath("unlisted.bin"), "never read"));
  // The list mixes two good names in reverse order with a repeat, a missing file, a way out of the
  // folder, a subfolder and an absolute path. Two entries come back, sorted by name, with the
  // repeat hashed once.
  const QStringList names{"sub/deeper/b.bin", "a.txt", "a.txt", "missing", "../a.txt", "sub", "/etc/hostname"};
  EXPECT_EQ(ReleaseFiles::hashListed(dir.path(), names),
            (std::vector<AppFileHash>{{"a.txt", "2c1743a391305fbf367df8e4f069f9f9"},
                                      {"sub/deeper/b.bin", "987bcab01b929eb2c07877b224215c92"}}));
  EXPECT_TRUE(ReleaseFiles::hashListed(dir.filePath("absent"), names).empty());
}

// An installation folder, a release on the exchange and the service between them.
class UpdateServiceTest : public test::LiveExchange {
 protected:
  void SetUp() override {
    LiveExchange::SetUp();
    ASSERT_TRUE(install.isValid() && release.isValid());
    // ServiceAddress::rest is shared by the process and the exchange's port is known only once it
    // runs, so the address is set after LiveExchange::SetUp().
    ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(exchange->httpPort());
    exchange->httpService().setReleaseFolder(release.path());
    // Recorded popups outlive a test, and later checks count them or look at the last one, so each
    // test starts with none.
    NotificationPopup::clearRecorded();
    service = std::make_unique<UpdateService>(&client);
    // The service gets a folder path that ends in a slash, and QTemporaryDir::path() has none, so
    // it is added here.
    service->installFolder = install.path() + "/";
    service->updaterFile = "update";
    service->appFile = "tiller";
  }
  void TearDown() override {
    // The service is destroyed while the exchange and the connection of the base fixture are still
    // up, so nothing it holds outlives them.
    service.reset();
    LiveExchange::TearDown();
  }

  // Waits for the asynchronous answer. If none comes, the test is marked as failed and false is
  // returned, so a false result by itself does not prove that the check finished.
  bool needUpdate() {
    std::optional<bool> out;
    service->isNeedUpdate([&](bool need) { out = need; });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    return out.value_or(false);
  }
  // Runs the download loop until it completes or fails.
  void download() {
    service->startDownloadFile();
    // Both end states are awaited because a failure also stops the loop. Callers then assert which
    // of the two they expected.
    EXPECT_TRUE(waitUntil([&] { return service->isDownloadComplete() || service->isDownloadFailed(); }));
  }
  QString inInstall(const QString& name) const { return install.filePath(name); }
  QString inRelease(const QString& name) const { return release.filePath(name); }

  QTemporaryDir install;
  QTemporaryDir release;
  ApiHttpClient client;
  std::unique_ptr<UpdateService> service;
};

TEST_F(UpdateServiceTest, ComparisonOfInstallationDownloadFolderAndServerList) {
  struct Case {
    const char* what;
    std::optional<QByteArray> installed;  // the installation's copy of "app.bin"
    std::optional<QByteArray> downloaded;  // the one in "temp"
    // The file differs from the installed copy. It can be true while pending is false: the right
    // bytes are already in "temp" and wait for the restart.
    bool changed;
    bool pending;
  };
  const QByteArray current = "release 2";
  const Case cases[] = {
      {"equal to the release", current, std::nullopt, false, false},
      {"older in the installation", QByteArray("release 1"), std::nullopt, true, true},
      {"missing from the installation", std::nullopt, std::nullopt, true, true},
      {"already downloaded", QByteArray("release 1"), current, true, false},
      {"downloaded but damaged", QByteArray("release 1"), QByteArray("releas"), true, true},
  };
  for (const Case& c : cases) {
    // The installation is rebuilt for each case, since a copy left in "temp" by an earlier one
    // would turn a pending file into a downloaded one.
    QDir(install.path()).removeRecursively();
    QDir().mkpath(install.path());
    if (c.installed) {
      ASSERT_TRUE(writeFile(inInstall("app.bin"), *c.installed));
    }
    if (c.downloaded) {
      ASSERT_TRUE(writeFile(inInstall("temp/app.bin"), *c.downloaded));
    }
    ASSERT_TRUE(writeFile(inInstall("same.txt"), "same"));
    // The list is set directly and compared without a request, so these cases cover the comparison
    // alone. same.txt matches in every case and must appear in neither result.
    service->serverFiles = {listed("same.txt", "same"), listed("app.bin", current)};
    service->checkingHashKey();
    EXPECT_EQ(names(service->changedFiles), c.changed ? QStringList{"app.bin"} : QStringList{}) << c.what;
    EXPECT_EQ(names(service->pendingFiles), c.pending ? QStringList{"app.bin"} : QStringList{}) << c.what;
  }
}

TEST_F(UpdateServiceTest, ReleaseEqualToTheInstallationNeedsNoUpdate) {
  for (const char* name : {"tiller", "lib/core.so"}) {
    // The content of each file is its own name, so the two have different digests and a mix-up
    // between them would show.
    ASSERT_TRUE(writeFile(inRelease(name), name));
    ASSERT_TRUE(writeFile(inInstall(name), name));
  }
  EXPECT_FALSE(needUpdate());
  EXPECT_TRUE(service->isServerListRead);
  // Unchanged files get a progress entry too, already at 1.0. That is why the total reads 1.0
  // although nothing was downloaded.
  ASSERT_EQ(service->downloadProgress.size(), 2u);
  for (const auto& [name, progress] : service->downloadProgress) EXPECT_EQ(progress, 1.0) << name.toStdString();
  EXPECT_DOUBLE_EQ(service->calculateTotalProgress(), 1.0);
}

// The check reads only what the release names, in the installation and in
// "temp"; the rest of the folder is never read.
TEST_F(UpdateServiceTest, OnlyTheListedFilesAreCompared) {
  ASSERT_TRUE(writeFile(inRelease("tiller"), "new"));
  ASSERT_TRUE(writeFile(inRelease("assets/config"), "HOST=x"));
  ASSERT_TRUE(writeFile(inInstall("tiller"), "old"));
  ASSERT_TRUE(writeFile(inInstall("assets/config"), "HOST=x"));
  ASSERT_TRUE(writeFile(inInstall("logs/big.log"), QByteArray(1 << 16, 'x')));
  ASSERT_TRUE(writeFile(inInstall("temp/other.bin"), "left over"));
  EXPECT_TRUE(needUpdate());
  // The installed files come back sorted by name, and logs/big.log is missing from them because
  // the release does not list it.
  EXPECT_EQ(names(service->installedFiles), (QStringList{"assets/config", "tiller"}));
  // temp/other.bin exists on disk, yet it is not listed, so it does not count as a download.
  EXPECT_TRUE(service->tempFiles.empty());
  EXPECT_EQ(names(service->changedFiles), QStringList{"tiller"});
  EXPECT_EQ(names(service->pendingFiles), QStringList{"tiller"});
}

TEST_F(UpdateServiceTest, EmptyReleaseNeedsNoUpdate) {
  // The release folder has no files, so the list is read and is empty. isServerListRead tells this
  // false from the one given for an unreadable list.
  EXPECT_FALSE(needUpdate());
  EXPECT_TRUE(service->isServerListRead);
}

TEST_F(UpdateServiceTest, UnreadableListGivesFalseWithTheError) {
  ASSERT_TRUE(writeFile(inRelease("tiller"), "x"));
  // This first check succeeds and fills serverFiles, which gives the failing check below something
  // it could wrongly clear.
  ASSERT_TRUE(needUpdate());
  exchange->httpService().answerWith("auto-update/get-list-hash-binary-file", 500, R"({"message":"db down"})");
  EXPECT_FALSE(needUpdate());
  EXPECT_FALSE(service->isServerListRead);
  // The error joins the status text with the "message" field of the JSON body, so the server's own
  // reason reaches the user.
  EXPECT_EQ(service->serverListError, "Error 500 : Internal server error - db down");
  EXPECT_EQ(names(service->serverFiles), QStringList{"tiller"});  // kept as it was
}

TEST_F(UpdateServiceTest, DownloadsTheLastListedFileFirst) {
  ASSERT_TRUE(writeFile(inRelease("a.txt"), "first listed"));
  ASSERT_TRUE(writeFile(inRelease("lib/b.so"), "second listed"));
  ASSERT_TRUE(writeFile(inRelease("tiller"), "third listed"));
  ASSERT_TRUE(needUpdate());
  ASSERT_EQ(names(service->pendingFiles), (QStringList{"a.txt", "lib/b.so", "tiller"}));
  std::vector<QString> started;
  auto sub = service->currentFile.listen([&](const QString& f) {
    // currentFile is also set to an empty string when no file is under way; those values are
    // dropped to leave the order of the starts.
    if (!f.isEmpty()) started.push_back(f);
  });
  download();
  EXPECT_TRUE(service->isDownloadComplete());
  EXPECT_FALSE(service->isDownloading());
  // pendingFiles is in list order and is worked off from its end, so the requests come in reverse:
  // tiller, lib/b.so, a.txt.
  EXPECT_EQ(exchange->httpService().fileRequests(), (QStringList{"tiller", "lib/b.so", "a.txt"}));
  EXPECT_EQ(started, (std::vector<QString>{"tiller", "lib/b.so", "a.txt"}));
  EXPECT_EQ(readFile(inInstall("temp/lib/b.so")), "second listed");
  EXPECT_EQ(readFile(inInstall("temp/tiller")), "third listed");
  EXPECT_TRUE(service->pendingFiles.empty());
  EXPECT_DOUBLE_EQ(service->calculateTotalProgress(), 1.0);
  // A second check finds everything downloaded: nothing left to fetch.
  EXPECT_TRUE(needUpdate());
  EXPECT_TRUE(service->pendingFiles.empty());
  // The installation still lacks the three files, since a download stops at "temp". They stay
  // changed, and an update is still needed, until the updater has moved them.
  EXPECT_EQ(service->changedFiles.size(), 3u);
}

TEST_F(UpdateServiceTest, FailedFileIsRetriedByTheRetryButton) {
  ASSERT_TRUE(writeFile(inRelease("a.txt"), "a"));
  ASSERT_TRUE(writeFile(inRelease("b.txt"), "b"));
  // b.txt is listed last and so fetched first. Its failure therefore comes before a.txt has had a
  // turn, and the loop stops there.
  exchange->httpService().failFile("b.txt");
  ASSERT_TRUE(needUpdate());
  download();
  ASSERT_TRUE(service->isDownloadFailed());
  EXPECT_FALSE(service->isDownloading());
  EXPECT_EQ(service->downloadProgress.valueOr("b.txt"), -1.0);
  EXPECT_EQ(service->downloadProgress.valueOr("a.txt"), 0.0);  // never started
  // The failed file is marked -1.0 but counts as 0 in the total: (0 + 0) / 2 is 0, where adding
  // the mark itself would give -0.5.
  EXPECT_DOUBLE_EQ(service->calculateTotalProgress(), 0.0);
  EXPECT_EQ(service->downloadError(), "Error 500 : Internal server error - Storage unavailable");
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  const SnackbarRequest& bar = NotificationPopup::recorded()[0];
  EXPECT_EQ(bar.title, "Download Failed");
  EXPECT_EQ(bar.message, service->downloadError());
  EXPECT_EQ(bar.type, SnackbarType::WARNING);
  EXPECT_EQ(bar.position, SnackbarPosition::TopCenter);

  download();  // retry
  EXPECT_TRUE(service->isDownloadComplete());
  // The retry begins with the failed file again and then goes on to the one that was still
  // waiting. No second check is needed in between.
  EXPECT_EQ(exchange->httpService().fileRequests(), (QStringList{"b.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(readFile(inInstall("temp/b.txt")), "b");
}

TEST_F(UpdateServiceTest, FileThatDoesNotMatchItsDigestFails) {
  ASSERT_TRUE(writeFile(inRelease("tiller"), "the real program"));
  // The fault applies to one request, so the first download gets damaged bytes and the retry gets
  // the real ones.
  exchange->httpService().failFile("tiller", 1, exchange::FileFault::Corrupt);
  ASSERT_TRUE(needUpdate());
  download();
  ASSERT_TRUE(service->isDownloadFailed());
  EXPECT_EQ(service->downloadError(), "The downloaded file tiller does not match its MD5");
  // The damaged bytes must be gone from the final path, or they would lie where the updater looks
  // for finished files.
  EXPECT_FALSE(QFile::exists(inInstall("temp/tiller")));
  download();
  EXPECT_TRUE(service->isDownloadComplete());
  EXPECT_EQ(readFile(inInstall("temp/tiller")), "the real program");
}

TEST_F(UpdateServiceTest, WriteErrorFailsTheFile) {
  ASSERT_TRUE(writeFile(inRelease("tiller"), "program"));
  // A plain file named "temp" makes it impossible to create the download folder, which gives a
  // write error without changing permissions.
  ASSERT_TRUE(writeFile(inInstall("temp"), "a file where the download folder should be"));
  ASSERT_TRUE(needUpdate());
  download();
  ASSERT_TRUE(service->isDownloadFailed());
  EXPECT_TRUE(service->downloadError().startsWith("Cannot write ")) << service->downloadError().toStdString();
  // The real reason, not Qt's "Unknown error" of a file never opened.
  EXPECT_TRUE(service->downloadError().endsWith(": Not a directory")) << service->downloadError().toStdString();
  // A file that could not be written stays pending, so a retry has something to work on once the
  // cause is gone.
  EXPECT_EQ(names(service->pendingFiles), QStringList{"tiller"});
}

TEST_F(UpdateServiceTest, AListThatNamesAFileTwiceOrTooManyFilesIsRefused) {
  const auto answer = [&](const QJsonArray& list) {
    exchange->httpService().answerWith("auto-update/get-list-hash-binary-file", 200,
                                       QJsonDocument(QJsonObject{{"data", list}}).toJson());
  };
  // Two digests for one name: after one update the other never matches.
  answer({listed("x.txt", "A").toJson(), listed("y.txt", "y").toJson(), listed("x.txt", "B").toJson()});
  EXPECT_FALSE(needUpdate());
  EXPECT_FALSE(service->isServerListRead);
  EXPECT_EQ(service->serverListError, "The release list names the file x.txt twice");

  QJsonArray many;
  // The loop includes the limit itself, so it adds names 0 to 10000, which is 10001 entries and
  // one more than is accepted.
  for (int i = 0; i <= UpdateService::kMaxListedFiles; ++i) many.append(listed(QString("f/%1").arg(i), "z").toJson());
  answer(many);
  EXPECT_FALSE(needUpdate());
  EXPECT_EQ(service->serverListError, "The release list names more than 10000 files");

  // The longest list taken: every file pending, each with its entry, in order.
  many.removeLast();
  answer(many);
  ASSERT_TRUE(needUpdate());
  EXPECT_EQ(service->pendingFiles.size(), size_t(UpdateService::kMaxListedFiles));
  // Each listed file needs its own progress entry, so the count must equal the limit exactly. A
  // lost or merged entry would distort the total.
  ASSERT_EQ(service->downloadProgress.size(), size_t(UpdateService::kMaxListedFiles));
  EXPECT_EQ(service->downloadProgress.entries().front(), (std::pair<QString, double>{"f/0", 0.0}));
  EXPECT_EQ(service->downloadProgress.entries().back(), (std::pair<QString, double>{"f/9999", 0.0}));
}

// A name that is also the folder of another can never be written beside it:
// the list is refused once, naming the entry, before anything is fetched.
TEST_F(UpdateServiceTest, AListThatNamesAFileAlsoAsAFolderIsRefusedNamingIt) {
  struct Case {
    QStringList names;
    QString error;
  };
  // The first case lists the folder name before the file beneath it, the second lists it last and
  // two levels up. The conflict must be found in either order and at any such depth.
  const Case cases[] = {
      {{"assets", "assets/f1.txt"}, "The release list names assets as a file and as the folder of assets/f1.txt"},
      {{"lib/a/b/c.so", "tiller", "lib/a"}, "The release list names lib/a as a file and as the folder of lib/a/b/c.so"},
  };
  for (const Case& c : cases) {
    QJsonArray list;
    for (const QString& name : c.names) list.append(listed(name, name.toUtf8()).toJson());
    exchange->httpService().answerWith("auto-update/get-list-hash-binary-file", 200,
                                       QJsonDocument(QJsonObject{{"data", list}}).toJson());
    EXPECT_FALSE(needUpdate()) << c.error.toStdString();
    EXPECT_FALSE(service->isServerListRead);
    EXPECT_EQ(service->serverListError, c.error);
  }
  // The requests are counted over both cases, so an empty list here means that neither refusal led
  // to a download.
  EXPECT_TRUE(exchange->httpService().fileRequests().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(inInstall("temp")));
  // Names that only share a folder, or their first letters, are no conflict.
  exchange->httpService().answerWith(
      "auto-update/get-list-hash-binary-file", 200,
      QJsonDocument(QJsonObject{{"data", QJsonArray{listed("assets/f1.txt", "1").toJson(), listed("assets/sub/f2.txt", "2").toJson(),
                                                    listed("assetsX", "3").toJson()}}})
          .toJson());
  EXPECT_TRUE(needUpdate());
  // An accepted list clears the error left by the refused ones, so an old message does not stay on
  // screen.
  EXPECT_EQ(service->serverListError, "");
}

// Entries without a name name no file: each is left out, and says so, and
// the rest of the release is taken.
TEST_F(UpdateServiceTest, ListEntriesWithoutANameAreLeftOutSayingSo) {
  const QByteArray bytes = "payload";
  exchange->httpService().answerWith(
      "auto-update/get-list-hash-binary-file", 200,
      QJsonDocument(QJsonObject{{"data", QJsonArray{listed("", "a").toJson(), QJsonObject{{"fileHash", "00"}},
                                                    listed("ok.txt", bytes).toJson(), listed("", "b").toJson()}}})
          .toJson());
  ASSERT_TRUE(writeFile(inRelease("ok.txt"), bytes));
  ASSERT_TRUE(needUpdate()) << service->serverListError.toStdString();
  EXPECT_EQ(names(service->serverFiles), QStringList{"ok.txt"});
  const auto said = std::count_if(WLog::lines().begin(), WLog::lines().end(), [](const QString& line) {
    return line.contains("Refused a release list entry without a file name");
  });
  // Two entries have an empty name and one has no name field at all, which makes three lines. Both
  // forms are treated alike.
  EXPECT_EQ(said, 3);
  download();
  EXPECT_TRUE(service->isDownloadComplete());
  EXPECT_EQ(exchange->httpService().fileRequests(), QStringList{"ok.txt"});
}

TEST_F(UpdateServiceTest, NothingIsDownloadedThroughALinkThatLeadsOutside) {
  // This folder stands for anything beyond the installation. Its content is compared after each
  // case to show that no write went through a link.
  QTemporaryDir outside;
  ASSERT_TRUE(writeFile(outside.filePath("update"), "outside program"));
  ASSERT_TRUE(QDir().mkpath(outside.filePath("dir")));
  struct Case {
    const char* what;
    QString name;
    std::function<void()> arrange;
    QString reason;
  };
  const Case cases[] = {
      {"download folder linked outside", "a.txt", [&] { QFile::link(outside.filePath("dir"), inInstall("temp")); },
       "the folder " + inInstall("temp") + " is a link"},
      {"folder link inside the download folder", "linkdir/evil.txt",
       [&] {
         QDir().mkpath(inInstall("temp"));
         QFile::link(outside.filePath("dir"), inInstall("temp/linkdir"));
       },
       "temp/linkdir is a link that leads outside the installation"},
      {"the updater linked outside", "update", [&] { QFile::link(outside.filePath("update"), inInstall("update")); },
       "update is a link that leads outside the installation"},
  };
  for (const Case& c : cases) {
    // When "temp" is a link, this removes the link itself. Clearing it recursively first would
    // empty the outside folder it leads to. A real folder is not removed by this call and is left
    // to the next line.
    QFile::remove(inInstall("temp"));
    QDir(inInstall("temp")).removeRecursively();
    QFile::remove(inInstall("update"));
    QDir(release.path()).removeRecursively();
    QDir().mkpath(release.path());
    ASSERT_TRUE(writeFile(inRelease(c.name), "server bytes"));
    c.arrange();
    // The check itself succeeds and offers the file. The link is refused later, when the download
    // looks at the place it would write to.
    ASSERT_TRUE(needUpdate()) << c.what;
    download();
    ASSERT_TRUE(service->isDownloadFailed()) << c.what;
    // targetPath() gives the place under "temp" for the first two cases and the installation root
    // for the updater, so one expression fits all three.
    EXPECT_EQ(service->downloadError(), "Cannot write " + service->targetPath(c.name) + ": " + c.reason) << c.what;
    EXPECT_TRUE(exchange->httpService().fileRequests().isEmpty()) << c.what;  // not even fetched
    EXPECT_EQ(QDir(outside.filePath("dir")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{}) << c.what;
    EXPECT_EQ(readFile(outside.filePath("update")), "outside program") << c.what;
  }
}

// A link where a download goes, even one that stays inside the
// installation, is removed before writing: the download lands in its own
// file and what the link led to stays as it was.
TEST_F(UpdateServiceTest, ADownloadNeverGoesThroughALink) {
  struct Case {
    const char* what;
    QString name;
    std::function<void()> arrange;
    QString spared;  // what the link led to, unchanged
  };
  const Case cases[] = {
      {"a file link in the download folder to the updater", "assets/f01.txt",
       [&] {
         QDir().mkpath(inInstall("temp/assets"));
         // The link text is relative and is resolved from temp/assets, so two steps up lead to the
         // installation root.
         QFile::link("../../update", inInstall("temp/assets/f01.txt"));
       },
       "update"},
      {"a folder link in the download folder to the installation's own", "assets/f01.txt",
       [&] {
         QDir().mkpath(inInstall("temp"));
         QFile::link("../assets", inInstall("temp/assets"));
       },
       "assets/f01.txt"},
      {"a link that holds what the release lists already", "assets/f01.txt",
       [&] {
         // The copy has exactly the bytes of the release, so a hash taken through the link would
         // match. The file must still be pending, because the link is not a download of its own.
         ASSERT_TRUE(writeFile(inInstall("copy.txt"), "server bytes"));
         QDir().mkpath(inInstall("temp/assets"));
         QFile::link("../../copy.txt", inInstall("temp/assets/f01.txt"));
       },
       "copy.txt"},
      {"the updater a link to the terminal", "update", [&] { QFile::link("tiller", inInstall("update")); }, "tiller"},
  };
  for (const Case& c : cases) {
    // Both folders are rebuilt for each case, because the links and finished downloads of one case
    // would change what the next one finds.
    QDir(install.path()).removeRecursively();
    QDir().mkpath(install.path());
    QDir(release.path()).removeRecursively();
    QDir().mkpath(release.path());
    ASSERT_TRUE(writeFile(inInstall("update"), "installed updater"));
    ASSERT_TRUE(writeFile(inInstall("tiller"), "installed terminal"));
    ASSERT_TRUE(writeFile(inInstall("assets/f01.txt"), "installed asset"));
    ASSERT_TRUE(writeFile(inRelease(c.name), "server bytes"));
    c.arrange();
    // Read after arrange(), since one of the cases creates its spared file there.
    const QByteArray before = readFile(inInstall(c.spared));
    ASSERT_TRUE(needUpdate()) << c.what;
    EXPECT_EQ(names(service->pendingFiles), QStringList{c.name}) << c.what;  // a linked file is no download
    download();
    ASSERT_TRUE(service->isDownloadComplete()) << c.what << ": " << service->downloadError().toStdString();
    EXPECT_EQ(readFile(inInstall(c.spared)), before) << c.what;
    const QString target = service->targetPath(c.name);
    EXPECT_FALSE(QFileInfo(target).isSymLink()) << c.what;
    // The folder holding the target must be a real one as well. In the second case temp/assets was
    // the link, and writing below it would have replaced the installed asset.
    EXPECT_FALSE(QFileInfo(QFileInfo(target).path()).isSymLink()) << c.what;
    EXPECT_EQ(readFile(target), "server bytes") << c.what;
  }
}

// An updater killed after its last rename leaves the installation new but
// the old copies and the download folder behind: the next check, which
// finds nothing to update, removes them. While an update is still to
// install, the download folder is its and stays.
TEST_F(UpdateServiceTest, TheNextCheckRemovesWhatAKilledInstallLeft) {
  for (const char* name : {"tiller", "lib/core.so", "assets/config"}) {
    ASSERT_TRUE(writeFile(inRelease(name), QByteArray("new ") + name));
    ASSERT_TRUE(writeFile(inInstall(name), QByteArray("new ") + name));
    // Installation, release and "temp" hold the same bytes, which is the state after the last
    // rename of an install that did not get to clean up.
    ASSERT_TRUE(writeFile(inInstall("temp/") + name, QByteArray("new ") + name));
  }
  ASSERT_TRUE(writeFile(inInstall("tiller.update-old"), "old tiller"));
  ASSERT_TRUE(writeFile(inInstall("lib/core.so.update-old"), "old core"));
  ASSERT_TRUE(writeFile(inInstall("assets/config.update-new"), "staged"));
  ASSERT_TRUE(writeFile(inInstall("notes.update-old"), "not the release's: left alone"));
  // Since nothing differs, this check is free to clean up. Both "temp" and the leftovers that
  // belong to listed names go before it answers.
  EXPECT_FALSE(needUpdate());
  EXPECT_FALSE(QFileInfo::exists(inInstall("temp")));
  for (const char* left : {"tiller.update-old", "lib/core.so.update-old", "assets/config.update-new"})
    EXPECT_FALSE(QFileInfo::exists(inInstall(left))) << left;
  EXPECT_EQ(readFile(inInstall("notes.update-old")), "not the release's: left alone");
  for (const char* name : {"tiller", "lib/core.so", "assets/config"})
    EXPECT_EQ(readFile(inInstall(name)), QByteArray("new ") + name);

  // A release not yet installed keeps its downloads.
  ASSERT_TRUE(writeFile(inRelease("tiller"), "newer tiller"));
  // The download already matches the new release while the installation does not, so deleting
  // "temp" now would throw away a finished download.
  ASSERT_TRUE(writeFile(inInstall("temp/tiller"), "newer tiller"));
  ASSERT_TRUE(writeFile(inInstall("tiller.update-old"), "new tiller"));
  EXPECT_TRUE(needUpdate());
  EXPECT_EQ(readFile(inInstall("temp/tiller")), "newer tiller");
}

TEST_F(UpdateServiceTest, AFailedInstallationIsShownUntilTheUserRetries) {
  ASSERT_TRUE(writeFile(inRelease("tiller"), "release 2"));
  ASSERT_TRUE(writeFile(inInstall("tiller"), "release 1"));
  ASSERT_TRUE(writeFile(inInstall("temp/tiller"), "release 2"));  // downloaded before the updater failed
  const QString reason = "Penggantian file gagal: data: is a folder in the installation.";
  // The marker ends with a line break, yet installError() is compared with the bare reason, so the
  // text is trimmed when read.
  ASSERT_TRUE(writeFile(service->failureMarkerPath(), reason.toUtf8() + "\n"));
  ASSERT_TRUE(needUpdate());
  EXPECT_EQ(service->installError(), reason);
  EXPECT_TRUE(service->pendingFiles.empty());
  // Retry: the failure is cleared and the update completes for a new restart.
  service->startDownloadFile();
  // There is no wait before these checks: with nothing pending, startDownloadFile() clears the
  // failure and reports completion before it returns.
  EXPECT_EQ(service->installError(), "");
  EXPECT_FALSE(QFile::exists(service->failureMarkerPath()));
  EXPECT_TRUE(service->isDownloadComplete());

  // A marker whose release went in after all is stale: dropped by the next check.
  ASSERT_TRUE(writeFile(service->failureMarkerPath(), reason.toUtf8()));
  // The installation now equals the release, so the failure in the marker no longer describes
  // anything the user has to act on.
  ASSERT_TRUE(writeFile(inInstall("tiller"), "release 2"));
  EXPECT_FALSE(needUpdate());
  EXPECT_EQ(service->installError(), "");
  EXPECT_FALSE(QFile::exists(service->failureMarkerPath()));
}

#ifdef Q_OS_LINUX
TEST_F(UpdateServiceTest, AnUpdaterThatGivesUpIsNoticedWhileTheTerminalRuns) {
  // An updater that refuses the download folder and leaves the terminal running.
  const QString line = "Folder /temp adalah tautan, bukan folder.";
  // The script writes its message by a relative name. It is found only if the updater runs in the
  // folder that failureMarkerPath() points into.
  ASSERT_TRUE(writeFile(inInstall("update"), "#!/bin/sh\necho '" + line.toUtf8() + "' > update.failed\n"));
  // The updater is started as a program of its own, so the script needs the execute permission.
  ASSERT_TRUE(QFile::setPermissions(inInstall("update"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(writeFile(service->failureMarkerPath(), "an older failure"));
  // True means just that the updater was started. Its failure is seen later, when it has ended and
  // the marker it wrote is read.
  ASSERT_TRUE(service->restartApp());
  EXPECT_TRUE(service->isRestarting());
  EXPECT_EQ(service->installError(), "");  // the older one went with the new attempt
  ASSERT_TRUE(waitUntil([&] { return !service->isRestarting(); }));
  EXPECT_EQ(service->installError(), line);
  ASSERT_FALSE(NotificationPopup::recorded().empty());
  EXPECT_EQ(NotificationPopup::recorded().back().title, "Update Failed");
  EXPECT_EQ(NotificationPopup::recorded().back().message, line);
}
#endif

TEST_F(UpdateServiceTest, ListedNamesThatWouldLeaveTheInstallationAreNeverFetched) {
  const QByteArray bytes = "payload";
  QJsonArray list;
  // Each bad form is listed with a valid digest, so the name alone decides. The good entry comes
  // last, to show that the ones before it do not end the reading.
  for (const QString name : {"../outside.txt", "/tmp/abs.txt", "C:/Windows/evil.dll", "lib\\..\\..\\x.txt",
                             "lib/../../y.txt", "", "ok.txt"})
    list.append(listed(name, bytes).toJson());
  exchange->httpService().answerWith("auto-update/get-list-hash-binary-file", 200,
                                     QJsonDocument(QJsonObject{{"data", list}}).toJson());
  ASSERT_TRUE(writeFile(inRelease("ok.txt"), bytes));
  // Unusable names are dropped one by one and the rest of the list is kept, unlike a repeated name
  // or a file and folder clash, which refuses the whole list.
  ASSERT_TRUE(needUpdate());
  EXPECT_EQ(names(service->serverFiles), QStringList{"ok.txt"});
  download();
  EXPECT_TRUE(service->isDownloadComplete());
  EXPECT_EQ(exchange->httpService().fileRequests(), QStringList{"ok.txt"});
  // An empty path is the answer for a name that is refused, so a caller has to test for it before
  // writing.
  EXPECT_TRUE(service->targetPath("../outside.txt").isEmpty());
  // "../outside.txt" would land in the folder above the installation, so that is where the test
  // looks for it.
  QDir parent(install.path());
  parent.cdUp();
  EXPECT_FALSE(QFile::exists(parent.filePath("outside.txt")));
}

TEST_F(UpdateServiceTest, UpdaterGoesStraightIntoTheInstallation) {
  ASSERT_TRUE(writeFile(inRelease("update"), "#!/bin/sh\nexit 0\n"));
  // The same last part in another folder shows that the whole relative name decides what counts as
  // the updater.
  ASSERT_TRUE(writeFile(inRelease("tools/update"), "not the updater"));
  ASSERT_TRUE(needUpdate());
  download();
  ASSERT_TRUE(service->isDownloadComplete());
  EXPECT_EQ(readFile(inInstall("update")), "#!/bin/sh\nexit 0\n");
  // The updater has to be startable straight after the download, so the service sets the execute
  // permission itself.
  EXPECT_TRUE(QFileInfo(inInstall("update")).isExecutable());
  EXPECT_FALSE(QFile::exists(inInstall("temp/update")));
  EXPECT_EQ(readFile(inInstall("temp/tools/update")), "not the updater");
  // Once there, the next check finds it equal.
  EXPECT_TRUE(needUpdate());
  EXPECT_EQ(names(service->changedFiles), QStringList{"tools/update"});
}

TEST_F(UpdateServiceTest, LosingTheMessageServerShowsTheFileAsNotStartedWhileItGoesOn) {
  // Registered before the service below is built, because the fixture's own service was made in
  // SetUp() without a connection in the registry.
  test::registerConnection(connection.get());
  struct Unregister {
    // A destructor does this so that it also happens when an ASSERT leaves the test early. It is
    // declared before the service, so the connection is removed after that service is gone.
    ~Unregister() { registry().remove<StompConnection>(); }
  } unregister;
  UpdateService watching(&client);
  watching.installFolder = service->installFolder;
  ASSERT_TRUE(writeFile(inRelease("tiller"), "program"));
  std::optional<bool> need;
  watching.isNeedUpdate([&](bool n) { need = n; });
  ASSERT_TRUE(waitUntil([&] { return need.has_value(); }));
  watching.startDownloadFile();
  // The event loop has not run since the start, so the file is seen right after its request went
  // out, at its first progress of 0.1.
  ASSERT_EQ(watching.currentFile(), "tiller");
  EXPECT_EQ(watching.downloadProgress.valueOr("tiller"), 0.1);
  // The service reacts to the new state inside this call, as the next two checks follow without a
  // wait. The display is reset, but the request itself is not cancelled.
  connection->state.set(StompState::CONNECTING);
  EXPECT_EQ(watching.downloadProgress.valueOr("tiller"), 0.0);
  EXPECT_EQ(watching.currentFile(), "");
  ASSERT_TRUE(waitUntil([&] { return watching.isDownloadComplete() || watching.isDownloadFailed(); }));
  EXPECT_TRUE(watching.isDownloadComplete());
  EXPECT_EQ(readFile(inInstall("temp/tiller")), "program");
}

TEST_F(UpdateServiceTest, TotalProgressCountsFailedFilesAsNothing) {
  // With no entries the total is 0 and not a division by zero.
  EXPECT_DOUBLE_EQ(service->calculateTotalProgress(), 0.0);
  service->downloadProgress.put("a", 1.0);
  service->downloadProgress.put("b", 0.5);
  service->downloadProgress.put("c", -1.0);
  // The failed file adds nothing but still counts as a file: (1.0 + 0.5 + 0) / 3 is 0.5. With -1.0
  // added in, the total would drop to about 0.17.
  EXPECT_DOUBLE_EQ(service->calculateTotalProgress(), 0.5);
}

TEST_F(UpdateServiceTest, UpdaterIsStartedWithAnArgumentList) {
  // The folder and the program name are separate list items, so no shell or quoting is involved
  // and a space in a name would not split it.
  EXPECT_EQ(service->updaterArguments(), (QStringList{QDir::separator() + QStringLiteral("temp"), "tiller"}));
  // No updater in the folder: the restart fails visibly instead of hanging.
  EXPECT_FALSE(service->restartApp());
  EXPECT_FALSE(service->isRestarting());
  ASSERT_FALSE(NotificationPopup::recorded().empty());
  EXPECT_EQ(NotificationPopup::recorded().back().title, "Restart Failed");
}

}  // namespace
}  // namespace tiller
