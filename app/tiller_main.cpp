// The trading terminal.
#include "core/app_env.h"

#include <QApplication>
#include <QLabel>
#include <QTextStream>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString error;
  if (!tiller::AppEnv::init(&error)) {
    QTextStream(stderr) << "An error occurred\n" << error << "\n";
    return 1;
  }
  QLabel label(QStringLiteral("Tiller"));
  label.show();
  return app.exec();
}
