/*
 * Runs child processes for the updater, either waiting for the result or leaving the child
 * running, and picks the platform class at compile time.
 */
#include "updater/updater_platform.h"

#include <QProcess>

namespace tiller::updater {

CommandOutput runCommand(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(program, arguments);
  if (!p.waitForStarted()) return {};
  // A child that reads its input meets end of file instead of waiting forever.
  p.closeWriteChannel();
  p.waitForFinished(-1);
  CommandOutput out;
  // A crash gives -1, just like a failed start.
  out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  out.out = p.readAllStandardOutput();
  return out;
}

bool startDetached(const QString& program, const QString& workingDirectory) {
  QProcess p;
  p.setProgram(program);
  p.setWorkingDirectory(workingDirectory);
  // The program outlives the updater, so it takes none of its streams.
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  return p.startDetached();
}

std::unique_ptr<UpdaterPlatform> nativePlatform() {
#ifdef Q_OS_WIN
  return windowsPlatform();
#else
  return linuxPlatform();
#endif
}

}  // namespace tiller::updater
