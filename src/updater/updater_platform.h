#pragma once
// What the updater asks of the system: end the running terminal, copy the
// downloaded files over the installation, remove the download folder and
// start the terminal again. Finding and ending the terminal is the system's
// own (tasklist and taskkill on Windows, /proc and signals on Linux); the
// files are handled natively on both.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tiller::updater {

struct CloseResult {
  bool found = false;  // a terminal of this installation was running
  bool ended = false;  // and has exited
};

struct CopyResult {
  bool ok = true;
  QString failure;  // the file that could not be replaced, and why
};

class UpdaterPlatform {
 public:
  virtual ~UpdaterPlatform() = default;
  // Ends the terminal processes of this installation and waits until they have exited.
  virtual CloseResult closeApp(const QString& installDir, const QString& appName) = 0;
  // Copies every file below `from` over `to` with its relative path; empty
  // folders are not created. All or nothing: a failure leaves every old file
  // in place. Programs keep or gain their run bit.
  virtual CopyResult copyOver(const QString& from, const QString& to, const QString& appName) = 0;
  // Removes the folder, never following a link.
  virtual bool removeFolder(const QString& folder) = 0;
  // Starts the terminal on its own, in the installation folder.
  virtual bool startApp(const QString& installDir, const QString& appName) = 0;
};

// Runs one command to its end: exit status and standard output. -1 when it
// could not be started.
struct CommandOutput {
  int exitCode = -1;
  QByteArray out;
};
using CommandRunner = std::function<CommandOutput(const QString& program, const QStringList& arguments)>;
CommandOutput runCommand(const QString& program, const QStringList& arguments);

// Through tasklist and taskkill, as a Windows installation has them.
std::unique_ptr<UpdaterPlatform> windowsPlatform(CommandRunner run = runCommand);
// Through /proc, signals and the file system (Linux).
std::unique_ptr<UpdaterPlatform> linuxPlatform();
// The one for the system the updater runs on.
std::unique_ptr<UpdaterPlatform> nativePlatform();

// Starts a program detached, with an argument list and a working directory.
bool startDetached(const QString& program, const QString& workingDirectory);

}  // namespace tiller::updater
