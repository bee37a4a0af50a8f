#include "core/service/quit_on_signals.h"

#include "core/store/wlog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tiller {

#ifdef Q_OS_UNIX
namespace {

// [0] is written by the handler, [1] read on the event loop.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT};

void onSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // Async-signal-safe: one write; a full socket means a quit is on its way already.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}

}  // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) {
    WLog::error(QStringLiteral("The end signals are not handled"), QStringLiteral("APP"));
    return;
  }
  notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  if (!notifier_) return;
  for (int s : kSignals) ::signal(s, SIG_DFL);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnSignals::onReadable() {
  unsigned char byte = 0;
  if (::read(g_pipe[1], &byte, 1) != 1) return;
  received_ = byte;
  WLog::info(QStringLiteral("Ending on signal %1").arg(received_), QStringLiteral("APP"));
  // Every event loop, a dialog's included, is left; the end of the run follows.
  QCoreApplication::exit(0);
}

#else

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {}
QuitOnSignals::~QuitOnSignals() = default;
void QuitOnSignals::onReadable() {}

#endif

}  // namespace tiller
