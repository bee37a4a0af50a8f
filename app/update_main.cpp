// The console updater: installs a downloaded release and restarts the terminal.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    QTextStream(stderr) << "usage: update UPDATE_FOLDER APP_NAME\n";
    return 2;
  }
  QTextStream(stderr) << "update: installing releases is not available in this build\n";
  return 1;
}
