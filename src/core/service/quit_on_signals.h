#pragma once
// Ends the run on SIGTERM (the updater sends it to the terminal it replaces)
// and SIGINT the way closing the window does: the event loop is left, so what
// the terminal saves at its end is saved. The signal handler only writes a
// byte to a socket; the event loop reads it and quits. Nothing on Windows.

#include <QObject>

class QSocketNotifier;

namespace tiller {

class QuitOnSignals : public QObject {
 public:
  // One at a time: it takes the two signals over while it lives.
  explicit QuitOnSignals(QObject* parent = nullptr);
  ~QuitOnSignals() override;

  // The last signal that ended the run, 0 while none has.
  int received() const { return received_; }

 private:
  void onReadable();

  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};

}  // namespace tiller
