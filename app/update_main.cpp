// The console updater: installs a downloaded release and restarts the terminal.
#include "updater/updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream errors(stderr);
  const auto platform = tiller::updater::nativePlatform();
  tiller::updater::UpdaterRun run;
  run.arguments = app.arguments().mid(1);
  // The terminal starts the updater in its installation folder.
  run.installDir = QDir::currentPath();
  run.selfName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  run.platform = platform.get();
  run.errors = &errors;
  return tiller::updater::runUpdater(run);
}
