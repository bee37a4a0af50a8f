// The trading terminal.
#include "terminal_app.h"

#include "core/service/app_service.h"
#include "core/service/quit_on_signals.h"
#include "shell/routes/root_application.h"
#include "shell/routes/terminal_start.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QWindow>

#include <exception>
#include <typeinfo>

namespace {

// An exception that escapes an event handler goes to the error hook instead
// of unwinding through the event loop.
class TillerApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      tiller::AppService::reportError(QString::fromUtf8(e.what()),
                                      QStringLiteral("%1 handling event %2")
                                          .arg(QString::fromUtf8(receiver->metaObject()->className()))
                                          .arg(int(event->type())));
    }
    return false;
  }
};

// TILLER_EXIT_WHEN_SHOWN=1: prints "shown" once the first window is on
// screen, then quits. The start-up benchmark times the program with it.
class ExitWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Expose && !done_) {
      auto* w = qobject_cast<QWindow*>(o);
      if (w && w->isExposed()) {
        done_ = true;
        QTextStream(stdout) << "shown" << Qt::endl;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // No browser engine here: the charts load theirs with the first chart.
  TillerApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tiller"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TILLER_VERSION));

  // SIGTERM (the updater's) and SIGINT end the run as closing the window does.
  tiller::QuitOnSignals endSignals;
  if (qEnvironmentVariableIsSet("TILLER_EXIT_WHEN_SHOWN")) app.installEventFilter(new ExitWhenShown(&app));
  QString error;
  std::unique_ptr<tiller::RootApplication> root = tiller::startTerminalApp(&error);
  if (!root) {
    // Said on stderr and on screen: a settings file that cannot be used names its setting.
    QTextStream(stderr) << error << "\n";
    QMessageBox box(QMessageBox::Critical, QStringLiteral("An error occurred"), error, QMessageBox::Ok);
    QObject::connect(&box, &QMessageBox::finished, &app, &QCoreApplication::quit);
    box.show();
    app.exec();
    tiller::endTerminal(nullptr);  // what the start did make
    return 1;
  }
  // Every way out ends the run in one order while the application stands:
  // quitting (the window closed, the desktop session's end, SIGTERM, SIGINT)
  // at aboutToQuit, the display gone at Qt's report of it.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, root.get(), [&root] { tiller::endTerminal(root.get()); });
  tiller::endRunWhenDisplayGoes(root.get());
  return app.exec();
}
