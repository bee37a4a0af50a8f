#pragma once
// What keeps a run that nobody watches going, while a test clicks whatever
// the terminal shows:
// - the platform's file dialog (the log export's save dialog) runs an event
//   loop of its own until someone answers it: it is cancelled as soon as it
//   shows, as a user who changes their mind does;
// - a popup menu that runs its own loop (a tool button's) is closed after a
//   moment, as the user presses Escape; a dialog that holds a step in its
//   own loop is cancelled after a second, and counted for the test;
// - a link the terminal hands to the desktop (the system browser) is kept
//   here instead of opening anything on the machine.
// Qt's own file dialog is asked for, so that there is one to cancel.

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace tiller::harness {

class Unattended : public QObject {
  Q_OBJECT
 public:
  Unattended();
  ~Unattended() override;

  // Runs a step of the test: a window that holds the step in its own loop
  // for more than a second is cancelled.
  void during(const std::function<void()>& step);

  int fileDialogsCancelled() const { return fileDialogs_; }
  // The dialogs that held a step and had to be cancelled, by class.
  const QStringList& stuck() const { return stuck_; }
  int popupLoopsClosed() const { return popups_; }
  // The links the terminal would have opened in the system browser.
  const QList<QUrl>& links() const { return links_; }

 public Q_SLOTS:
  void openLink(const QUrl& url) { links_ << url; }

 private:
  void check();

  QTimer timer_;
  QElapsedTimer step_;
  bool inStep_ = false;
  int fileDialogs_ = 0;
  int popups_ = 0;
  QStringList stuck_;
  QList<QUrl> links_;
  bool hadNativeDialogs_ = false;
};

}  // namespace tiller::harness
