#pragma once
// The console updater: `update UPDATE_FOLDER APP_NAME`, run with the
// installation folder as its working directory. It ends the running
// terminal, copies the download folder over the installation, removes the
// folder, starts the terminal again and records each step in "update.log".
// The files are replaced all or nothing; when they cannot be, the old
// installation stays whole, the reason goes to the log and to the marker
// file kFailureMarker, and the terminal is started again as it was.

#include "updater/updater_platform.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace tiller::updater {

enum ExitStatus {
  kDone = 0,           // also the status of a wrong argument count
  kLogUnavailable = 1,
  kBadArguments = 2,   // a program name that is not a plain file name, a folder outside the installation or a link
  kAppStillRunning = 3,
  kCopyFailed = 4,     // the download folder is kept for the next attempt
  kStartFailed = 5,
};

struct UpdaterRun {
  QStringList arguments;  // without the program itself
  QString installDir;     // the working directory at start
  QString selfName;       // the updater's own file name, for its last log line
  UpdaterPlatform* platform = nullptr;
  QTextStream* errors = nullptr;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The stamp of the log's opening and closing lines: "Mar  5 2026 14:03:09".
QString stamp(const QDateTime& at);

// A name the terminal's program can have: no folder part, no quotes, no
// characters a command line or a path would treat specially.
bool isPlainFileName(const QString& name);

int runUpdater(const UpdaterRun& run);

}  // namespace tiller::updater
