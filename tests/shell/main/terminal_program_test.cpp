// The terminal program itself: the updater ends it with SIGTERM, and it must
// end as closing its window ends it, saving what it saves then. Signed in on
// an X server of its own, it ends the same way whether the user closes its
// window (signed in, or after a log-out), its display goes away (the end of a
// desktop session), SIGTERM or SIGINT ends it.
#include "core/base/app_env.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/store/wlog.h"
#include "exchange/exchange.h"
#include "harness/live_run.h"
#include "support/qt_wait.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tiller::test {
namespace {

// The folder of the store file below root, empty while there is none.
QString storeFolderBelow(const QString& root) {
  QDirIterator it(root, QStringList{QStringLiteral("*.store")}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
}

TEST(TerminalProgram, EndsCleanlyOnSigtermAndSavesItsLog) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "signals are a Unix matter";
#endif
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tiller is not built";
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess terminal;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  terminal.setProcessEnvironment(env);
  terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  terminal.start(program, {});
  ASSERT_TRUE(terminal.waitForStarted(10000));
  // Running: its store is written once the login window is on its way.
  ASSERT_TRUE(waitUntil([&] { return !storeFolderBelow(data.path()).isEmpty(); }, 20000));
  spin(1500);
  ASSERT_EQ(terminal.state(), QProcess::Running);

  terminal.terminate();  // SIGTERM, as the updater sends it
  const bool ended = terminal.waitForFinished(15000);
  if (!ended) {
    terminal.kill();
    terminal.waitForFinished(5000);
  }
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(terminal.exitCode(), 0);

  // What it saves at its end: the log, with its last line.
  ASSERT_TRUE(AppEnv::isLoaded() || AppEnv::init());
  LocalStoreService store(storeFolderBelow(data.path()));
  ASSERT_TRUE(store.init(QString::fromLatin1(LocalStorage::kContainerName)));
  const QString log = store.read(QString::fromLatin1(WLog::kStoreEntry)).value_or(QString());
  EXPECT_TRUE(log.contains(QStringLiteral("Ending on signal 15"))) << log.right(400).toStdString();
}

// Starts Xvfb on a free display of its choosing; the display (":N"), or
// empty when it gave none. It never resets: a server resets when its last
// client leaves and closes then every connection it has accepted whose
// client has not yet introduced itself. The test looks for the terminal's
// window with xdotool, one short-lived client after another, while the
// terminal connects: a reset at that moment would end the terminal before
// its window shows.
QString startXServer(QProcess& xvfb) {
  xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp"), QStringLiteral("-noreset")});
  QByteArray number;
  if (!waitUntil([&] {
        number += xvfb.readAllStandardOutput();
        return number.contains('\n') || xvfb.state() == QProcess::NotRunning;
      }, 15000) || !number.contains('\n'))
    return {};
  return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// The program on an X server of its own (Xvfb, a free display it picks),
// against an in-process exchange, in a home folder of its own.
class XRun {
 public:
  ~XRun() {
    for (QProcess* p : {&terminal, &xvfb})
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  }

  // Why the program cannot be run so here; empty when it can.
  static QString whyNot() {
#ifndef Q_OS_UNIX
    return QStringLiteral("X servers and signals are a Unix matter");
#else
    if (!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/tiller")))
      return QStringLiteral("tiller is not built");
    for (const char* tool : {"Xvfb", "xdotool"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        return QString::fromLatin1(tool) + QStringLiteral(" is not installed (scripts/install-deps.sh)");
    return {};
#endif
  }

  // Xvfb, the exchange and the program, up to its login window connected.
  bool start(QString* why) {
    if (!home_.isValid()) return fail(why, "no temporary folder");
    display_ = startXServer(xvfb);
    if (display_.isEmpty()) return fail(why, "Xvfb gave no display");

    if (!AppEnv::isLoaded() && !AppEnv::init()) return fail(why, "no settings for the exchange");
    auto options = exchange::ExchangeOptions::forTests();
    options.configPath = AppEnv::configPath();
    options.marketTick = std::chrono::milliseconds(200);
    // A loaded machine can hold either program up for seconds, which a
    // heart-beat would take for a lost connection: the end is tested here.
    options.heartbeatSend = options.heartbeatWant = std::chrono::milliseconds(0);
    exchange_ = std::make_unique<exchange::Exchange>(options);
    QString error;
    if (!exchange_->start(&error)) return fail(why, error.toStdString().c_str());
    QFile config(home_.filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly) || config.write(harness::settingsFor(*exchange_).toUtf8()) < 0)
      return fail(why, "cannot write the settings");
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (engineSandboxOff) {
      env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    } else {
      // As a user's shell starts it: nothing says the chart engine's sandbox is off.
      env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
      QStringList flags =
          env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      flags.removeAll(QStringLiteral("--no-sandbox"));
      env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags.join(QLatin1Char(' ')));
    }
    env.insert(QStringLiteral("TILLER_CONFIG"), config.fileName());
    // The desk's chart loads Qt WebEngine, whose own library frees an object
    // with the size of another as a chart page closes: the sanitizer build
    // stops that one check in the terminal, as it does for the screen tests.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("new_delete_type_mismatch=0"));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const QString folder = home_.filePath(QString::fromLatin1(name).toLower());
      QDir().mkpath(folder);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      env.insert(QString::fromLatin1(name), folder);
    }
    terminal.setProcessEnvironment(env);
    terminal.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tiller"), {});
    if (!terminal.waitForStarted(10000)) return fail(why, "tiller did not start");
    if (!waitUntil([&] { return terminal.state() == QProcess::NotRunning || !window().isEmpty(); }, 60000))
      return fail(why, "no login window");
    // An end at the start is named with what the program said, not waited out.
    if (terminal.state() == QProcess::NotRunning)
      return fail(why, QStringLiteral("tiller ended before its login window showed, with status %1:\n%2")
                           .arg(terminal.exitCode())
                           .arg(QString::fromLocal8Bit(terminal.readAllStandardError()).right(2000))
                           .toUtf8()
                           .constData());
    if (!waitUntil([&] { return session(false); }, 15000)) return fail(why, "the login window did not connect");
    spin(1000);
    return true;
  }

  // Types the demo user's id and password into the login window and presses
  // Enter, as a user does, then waits for the desk's windows to bind their data.
  bool signIn(QString* why) {
    const QString password = exchange_->accounts().find(QStringLiteral("ANDI"))->password;
    for (int attempt = 0; attempt < 3 && !session(true); ++attempt) {
      xdotool({"windowfocus", "--sync", window()});
      xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
      xdotool({"type", "--delay", "20", "ANDI"});
      xdotool({"key", "Tab", "ctrl+a", "BackSpace"});
      xdotool({"type", "--delay", "20", password});
      xdotool({"key", "Return"});
      waitUntil([&] { return session(true); });
    }
    if (!session(true)) return fail(why, "ANDI could not sign in");
    if (!waitUntil([&] { return !session(true)->realtimeKeys().empty(); }, 20000))
      return fail(why, "the desk bound no data");
    spin(2000);
    return true;
  }

  // The size of the terminal's window as the X server has it.
  QSize windowSize() const { return sizeOf(window()); }
  // The user gives the window another size (a setting the terminal keeps).
  void resizeWindow(QSize size) {
    xdotool({"windowsize", "--sync", window(), QString::number(size.width()), QString::number(size.height())});
  }
  // A click at a point of the window, counted from its top right corner.
  void clickFromTopRight(int left, int down) {
    const QSize size = windowSize();
    xdotool({"mousemove", "--window", window(), QString::number(size.width() - left), QString::number(down)});
    xdotool({"click", "1"});
  }
  // The exchange tells the signed-in session that its user signed in on
  // another device: the terminal logs out, back to its login window.
  bool loggedOutByTheExchange(QString* why) {
    // A slow terminal may be connecting again meanwhile: its one session.
    exchange::Session* s = nullptr;
    if (!waitUntil([&] { return (s = session(true) ? session(true) : session(false)) != nullptr; }, 20000))
      return fail(why, "not connected");
    exchange_->stomp().reply(s, exchange::Channel::Order, exchange::SessionHandlers::orderReply(kLoginElsewhere, {}));
    if (!waitUntil([&] { return windowSize().width() == kLoginWidth; }, 20000))
      return fail(why, "the login window did not come back");
    spin(1000);
    return true;
  }

  // Waits for the program's end; false when it is still running.
  bool ended() {
    const bool done = waitUntil([&] { return terminal.state() == QProcess::NotRunning; }, 30000);
    errors = QString::fromLocal8Bit(terminal.readAllStandardError());
    return done;
  }

  // An entry of the store the program left on disk.
  QString stored(const QString& entry) {
    LocalStoreService store(storeFolderBelow(home_.filePath(QStringLiteral("xdg_data_home"))));
    if (!store.init(QString::fromLatin1(LocalStorage::kContainerName))) return {};
    return store.read(entry).value_or(QString());
  }
  QString storedLog() { return stored(QString::fromLatin1(WLog::kStoreEntry)); }
  // The window's size in the stored preferences.
  QSize storedWindowSize() {
    const QJsonObject prefs =
        QJsonDocument::fromJson(stored(QString::fromLatin1(StoreKey::UserPreferences)).toUtf8()).object();
    return QSize(prefs.value(QStringLiteral("windowsWidth")).toInt(), prefs.value(QStringLiteral("windowsHeight")).toInt());
  }

  QString pid() const { return QString::number(terminal.processId()); }

  // Whether a chart page's script has run in the terminal: it asked the
  // exchange's chart server for its data.
  bool chartPageRan() const {
    const QStringList& asked = exchange_->chart().requests();
    return std::any_of(asked.begin(), asked.end(), [](const QString& path) {
      return path.startsWith(QLatin1String("/symbols")) || path.startsWith(QLatin1String("/history"));
    });
  }

  // Set before start(): the program runs with the chart engine's sandbox
  // turned off by its environment, as the test runs set it.
  bool engineSandboxOff = true;
  QProcess xvfb;
  QProcess terminal;
  QString errors;

 private:
  static constexpr quint16 kLoginElsewhere = 64;  // the order channel's notice
  static constexpr int kLoginWidth = 800;          // the login window's own width

  static bool fail(QString* why, const char* text) {
    if (why) *why = QString::fromUtf8(text);
    return false;
  }
  // The exchange's session of the program, signed in or only connected.
  exchange::Session* session(bool signedIn) const {
    for (exchange::Session* s : exchange_->stomp().sessions()) {
      if (!s->stompConnected()) continue;
      if (!signedIn || exchange_->sessionHandlers().actingLogin(s) == QStringLiteral("ANDI")) return s;
    }
    return nullptr;
  }
  QString xdotool(std::initializer_list<QString> args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), QStringList(args));
    // The exchange answers meanwhile: the event loop runs.
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 15000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
  }

  // The program's window, looked up at each use rather than kept: what shows
  // first while the program starts need not be the window it keeps, and a
  // tool tip or a menu is a window of the program too (the largest is its window).
  QString window() const {
    QString largest;
    qint64 area = 0;
    for (const QString& id : xdotool({"search", "--onlyvisible", "--pid", pid()}).split('\n', Qt::SkipEmptyParts)) {
      const QSize size = sizeOf(id.trimmed());
      if (qint64(size.width()) * size.height() > area) {
        area = qint64(size.width()) * size.height();
        largest = id.trimmed();
      }
    }
    return largest;
  }
  QSize sizeOf(const QString& window) const {
    const QString shell = xdotool({"getwindowgeometry", "--shell", window});
    static const QRegularExpression w(QStringLiteral("WIDTH=(\\d+)")), h(QStringLiteral("HEIGHT=(\\d+)"));
    return QSize(w.match(shell).captured(1).toInt(), h.match(shell).captured(1).toInt());
  }

  QTemporaryDir home_;
  QString display_;
  std::unique_ptr<exchange::Exchange> exchange_;
};

// The X server of these tests keeps a client that has connected but not
// yet introduced itself when the last other client leaves: so the terminal,
// connecting while the test's xdotool lookups come and go, keeps its display.
TEST(TerminalProgram, ItsXServerKeepsAClientStillConnectingWhenTheLastOtherLeaves) {
  if (const QString no = XRun::whyNot(); !no.isEmpty()) GTEST_SKIP() << no.toStdString();
  QProcess xvfb;
  const QString display = startXServer(xvfb);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
  // The sockets the server holds: its listeners and one per client it accepted.
  const auto sockets = [&] {
    int n = 0;
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(xvfb.processId()), QDir::System | QDir::Files);
    while (it.hasNext()) n += QFileInfo(it.next()).symLinkTarget().contains(QLatin1String("socket:"));
    return n;
  };
  // A client's introduction (byte order, protocol 11.0, no authorisation); the
  // server's answer starts with 1 when it accepts it.
  const QByteArray hello("l\0\x0b\0\0\0\0\0\0\0\0\0", 12);
  const auto connect = [&](QLocalSocket& s) {
    s.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    s.connectToServer(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
    return s.waitForConnected(10000);
  };
  const auto accepted = [](QLocalSocket& s) {
    return waitUntil([&] { return s.bytesAvailable() >= 8 || s.state() != QLocalSocket::ConnectedState; }) &&
           s.bytesAvailable() >= 8 && s.read(1) == QByteArray(1, 1);
  };
  const int listening = sockets();
  QLocalSocket last, connecting;
  ASSERT_TRUE(connect(last));
  last.write(hello);
  ASSERT_TRUE(accepted(last));
  ASSERT_TRUE(connect(connecting));
  ASSERT_TRUE(waitUntil([&] { return sockets() == listening + 2; })) << "the server did not take the connection";
  last.disconnectFromServer();
  ASSERT_TRUE(waitUntil([&] { return sockets() < listening + 2; }));
  connecting.write(hello);
  EXPECT_TRUE(accepted(connecting)) << "the server closed a connection that was on its way";
  xvfb.terminate();
  xvfb.waitForFinished(10000);
}

struct WayOut {
  const char* name;
  // Ends the run: the user closes the window, the display goes, or a signal.
  void (*end)(XRun&);
  int status;
  const char* lastWords;  // the log's line that names the end, if any
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class TerminalProgramEnd : public ::testing::TestWithParam<WayOut> {};

// Where the user clicks to close the window: the title bar's last button
// signed in, the round button at the login window's top right.
constexpr QPoint kCloseSignedIn(20, 16);
constexpr QPoint kCloseAtLogin(32, 32);

const WayOut kWaysOut[] = {
    {"TheUserClosesTheWindow", [](XRun& run) { run.clickFromTopRight(kCloseSignedIn.x(), kCloseSignedIn.y()); }, 0,
     nullptr},
    {"TheUserClosesTheWindowAfterALogOut",
     [](XRun& run) {
       QString why;
       ASSERT_TRUE(run.loggedOutByTheExchange(&why)) << why.toStdString();
       ASSERT_EQ(run.terminal.state(), QProcess::Running) << "ended at the log-out";
       // A loaded machine may still be drawing the login window: the user clicks again.
       for (int i = 0; i < 6 && run.terminal.state() != QProcess::NotRunning; ++i) {
         run.clickFromTopRight(kCloseAtLogin.x(), kCloseAtLogin.y());
         waitUntil([&] { return run.terminal.state() == QProcess::NotRunning; });
       }
     },
     0, "Send LogOut {ANDI}"},
    {"TheDisplayGoes", [](XRun& run) { run.xvfb.terminate(); }, 1, "Ending: the display is gone"},
    {"Sigterm", [](XRun& run) { run.terminal.terminate(); }, 0, "Ending on signal 15"},
    {"Sigint", [](XRun& run) { ::kill(pid_t(run.terminal.processId()), SIGINT); }, 0, "Ending on signal 2"},
};

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalProgramEnd, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// Signed in with the desk's windows open and a size the user gave the
// window, the program ends without a crash or a sanitizer report, with its
// own status. Its store holds the size still, and the log its end: the line
// that names the end, then the desk's last page closed (logged as the run
// ends, on disk only if the end writes the store); and nothing of it runs
// after the toolkit is gone.
TEST_P(TerminalProgramEnd, EndsSignedInWithoutACrashAndWritesItsStore) {
  if (const QString no = XRun::whyNot(); !no.isEmpty()) GTEST_SKIP() << no.toStdString();
  XRun run;
  QString why;
  ASSERT_TRUE(run.start(&why)) << why.toStdString();
  ASSERT_TRUE(run.signIn(&why)) << why.toStdString();
  ASSERT_EQ(run.terminal.state(), QProcess::Running);

  const QSize given(1400, 900);
  ASSERT_NE(run.windowSize(), given);
  // Given again while the terminal still shapes its new window.
  bool kept = false;
  for (int i = 0; i < 300 && !(kept = run.storedWindowSize() == given); ++i) {
    if (run.windowSize() != given) run.resizeWindow(given);
    spin(100);
  }
  ASSERT_TRUE(kept) << "the terminal did not keep the size the user gave its window";

  GetParam().end(run);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(run.ended()) << "still running";
  EXPECT_EQ(run.terminal.exitStatus(), QProcess::NormalExit) << "crashed:\n" << run.errors.right(2000).toStdString();
  EXPECT_EQ(run.terminal.exitCode(), GetParam().status) << run.errors.right(2000).toStdString();
  for (const char* report : {"Sanitizer", "runtime error:"})
    EXPECT_FALSE(run.errors.contains(QLatin1String(report))) << run.errors.toStdString();
  EXPECT_EQ(run.storedWindowSize(), given) << "the size the user gave is not on disk";
  const QString log = run.storedLog();
  const qsizetype named = GetParam().lastWords ? log.lastIndexOf(QLatin1String(GetParam().lastWords)) : 0;
  EXPECT_GE(named, 0) << "the log does not name the end: " << log.right(400).toStdString();
  EXPECT_GT(log.lastIndexOf(QStringLiteral("Status Bar.Primary :: CLOSE")), named)
      << "the desk's end is not in the stored log: " << log.right(400).toStdString();
  // Qt says so when something runs after its application is gone.
  EXPECT_FALSE(run.errors.contains(QStringLiteral("threads started with QThread"))) << run.errors.toStdString();
}

// Started as a user starts it, with nothing in its environment about the
// chart engine's sandbox: signed in, its desk's chart page loads and the
// terminal keeps running. As root (containers, CI) the engine refuses its
// sandbox and would end the program, so the terminal turns it off and its
// log says so; as another user the sandbox stays and the log says nothing.
TEST(TerminalProgram, ShowsTheDesksChartWithoutBeingToldOfTheEngineSandbox) {
  if (const QString no = XRun::whyNot(); !no.isEmpty()) GTEST_SKIP() << no.toStdString();
#ifdef Q_OS_UNIX
  XRun run;
  run.engineSandboxOff = false;
  QString why;
  ASSERT_TRUE(run.start(&why)) << why.toStdString();
  const auto said = [&run] {
    return QString::fromLocal8Bit(run.terminal.readAllStandardError()).right(2000).toStdString();
  };
  ASSERT_TRUE(run.signIn(&why)) << why.toStdString() << "\n" << said();
  ASSERT_TRUE(waitUntil([&] { return run.chartPageRan() || run.terminal.state() == QProcess::NotRunning; }, 60000))
      << "no chart page was loaded";
  ASSERT_EQ(run.terminal.state(), QProcess::Running)
      << "ended with status " << run.terminal.exitCode() << ":\n" << said();
  EXPECT_TRUE(run.chartPageRan());

  const QString sandbox = QStringLiteral("the chart engine's sandbox");
  if (::geteuid() == 0) {
    const QString line = QStringLiteral("Running as root: the chart engine's sandbox is turned off");
    EXPECT_TRUE(waitUntil([&] { return run.storedLog().contains(line); }, 15000))
        << "the log does not name the sandbox: " << run.storedLog().right(600).toStdString();
    EXPECT_EQ(run.storedLog().count(sandbox), 1) << "said more than once";
  } else {
    EXPECT_FALSE(run.storedLog().contains(sandbox)) << run.storedLog().toStdString();
  }
#endif
}

// A settings file the terminal cannot use stops it with a message that names
// the setting: on stderr, and in a window on screen (TILLER_EXIT_WHEN_SHOWN
// ends the run once that window shows), then it ends with status 1.
TEST(TerminalProgram, UnusableSettingsAreNamedOnScreenAndOnStderr) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "tiller is not built";
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString config = data.filePath(QStringLiteral("config"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("HOST=127.0.0.1:8088\nMESSAGE_KEY=AB\n");
  file.close();
  QProcess terminal;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TILLER_CONFIG"), config);
  env.insert(QStringLiteral("TILLER_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
  terminal.setProcessEnvironment(env);
  terminal.start(program, {});
  ASSERT_TRUE(terminal.waitForStarted(10000));
  const bool ended = terminal.waitForFinished(30000);
  if (!ended) terminal.kill();
  ASSERT_TRUE(ended) << "still running";
  const QString message = QStringLiteral("The setting MESSAGE_KEY in %1 must be 16 characters long, not 2").arg(config);
  const QString err = QString::fromLocal8Bit(terminal.readAllStandardError());
  EXPECT_TRUE(err.contains(message)) << err.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(terminal.readAllStandardOutput()).trimmed(), "shown");
  EXPECT_EQ(terminal.exitCode(), 1);
}

}  // namespace
}  // namespace tiller::test
