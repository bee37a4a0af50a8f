// The terminal's own start, the one its main runs (startTerminalApp), puts
// the real thing into every hook through which a lower layer reaches one
// above it: no hook is left for a test alone to fill, where its feature
// would then work in the tests and nowhere else.
//
// Every hook starts empty here (HookBase::resetAll, a registry put back), so
// whatever holds one afterwards was installed by the start. The test reads
// the sources too: a function hook declared in src/ that is not a Hook, a
// Hook that the program does not know, an interface the registry looks up
// that this test does not check, a class's callback member that a test or
// tool sets and the terminal's own code never does: each fails it by name
// until the start installs it and the tables below name it.
#include "terminal_app.h"

#include "core/base/hook.h"
#include "core/base/service_registry.h"
#include "core/bridge/desk_layout.h"
#include "core/bridge/master_data_requests.h"
#include "core/bridge/notification.h"
#include "core/bridge/platform_utils.h"
#include "core/bridge/shell_bridge.h"
#include "core/bridge/stock_ranking_requests.h"
#include "core/bridge/template_requests.h"
#include "core/bridge/watchlist_requests.h"
#include "core/service/app_service.h"
#include "core/service/auth_service.h"
#include "core/service/error_code_handler.h"
#include "core/service/keyboard_service.h"
#include "core/stomp/stomp_connection.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/login/login_controller.h"
#include "shell/main/main_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/platform/desktop_platform_utils.h"
#include "shell/routes/root_application.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/notify/snackbar.h"
#include "ui/window/desk_windows.h"

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <typeinfo>

namespace tiller::test {
namespace {

// ---------------------------------------------------------------- the sources

struct SourceFile {
  QString path;  // below src/
  QString text;
};

std::vector<SourceFile> sources(const char* folder = "src") {
  const QString root = QStringLiteral(TILLER_SOURCE_DIR "/") + QLatin1String(folder);
  std::vector<SourceFile> out;
  QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    out.push_back({f.fileName().mid(root.size() + 1), QString::fromUtf8(f.readAll())});
  }
  return out;
}

// Where the template argument list that starts at `open` (its '<') ends.
qsizetype closingAngle(const QString& text, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    if (text[i] == u'<') ++depth;
    if (text[i] == u'>' && --depth == 0) return i;
  }
  return -1;
}

// Static function variables that are not Hooks ("file: name"): a member, a
// file's or a function's own, or a function that hands one out to be set.
QStringList bareFunctionHooks(const std::vector<SourceFile>& files) {
  static const QRegularExpression start(QStringLiteral(R"(\bstatic\s+(?:inline\s+)?std::function<)"));
  static const QRegularExpression after(QStringLiteral(R"(^\s*(&?)\s*([A-Za-z_]\w*)\s*([;={(]))"));
  QStringList out;
  for (const SourceFile& f : files) {
    for (auto m = start.globalMatch(f.text); m.hasNext();) {
      const auto found = m.next();
      const qsizetype close = closingAngle(f.text, found.capturedEnd() - 1);
      if (close < 0) continue;
      const auto rest = after.match(f.text.mid(close + 1, 200));
      if (!rest.hasMatch()) continue;
      // A function returning one by value makes a value, it holds none.
      const bool returnsValue = rest.captured(1).isEmpty() && rest.captured(3) == u'(';
      if (!returnsValue) out << f.path + QStringLiteral(": ") + rest.captured(2);
    }
  }
  return out;
}

// The names of the Hooks declared in the sources.
std::set<QString> declaredHooks(const std::vector<SourceFile>& files) {
  static const QRegularExpression hook(QStringLiteral(R"re(\bHook<[^;]*?>\s+\w+\s*\{\s*"([^"]+)")re"));
  std::set<QString> out;
  for (const SourceFile& f : files)
    for (auto m = hook.globalMatch(f.text); m.hasNext();) out.insert(m.next().captured(1));
  return out;
}

// What a class declares at its own level, in order: nested bodies (inline
// functions, nested types, initialiser lambdas) and everything inside
// parentheses (parameter lists) left out.
QString ownLevel(const QString& text, qsizetype bodyStart) {
  QString own;
  int braces = 1, parens = 0;
  for (qsizetype i = bodyStart; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'{') ++braces;
    if (c == u'}' && --braces == 0) break;
    if (c == u')') --parens;
    if (braces == 1 && parens == 0) own += c == u'}' ? u';' : c;  // an inline body ends a declaration
    if (c == u'(') ++parens;
  }
  return own;
}

// The names given to a function type: `using Name = std::function<...>`.
QStringList functionAliases(const std::vector<SourceFile>& files) {
  static const QRegularExpression alias(QStringLiteral(R"(\busing\s+([A-Za-z_]\w*)\s*=\s*std::function<)"));
  QStringList out;
  for (const SourceFile& f : files)
    for (auto m = alias.globalMatch(f.text); m.hasNext();) out << m.next().captured(1);
  out.removeDuplicates();
  return out;
}

// The callback members of the classes declared in the sources: a public,
// non-static data member of a function type (std::function or a name given
// to one), which code outside its class sets ("Class::member").
QStringList callbackMembers(const std::vector<SourceFile>& files) {
  static const QRegularExpression klass(
      QStringLiteral(R"(\n[ \t]*class ([A-Za-z_]\w*)(?: final)?(?:\s*:[^{;]*)?\s*\{)"));
  const QRegularExpression item(QStringLiteral(R"(\b(public|private|protected)\s*:(?!:)|\bstd::function<|(?<![\w:])(?:%1)\b)")
                                    .arg(functionAliases(files).join(u'|')));
  static const QRegularExpression name(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*[;={])"));
  QStringList out;
  for (const SourceFile& f : files) {
    if (!f.path.endsWith(QStringLiteral(".h"))) continue;
    for (auto c = klass.globalMatch(f.text); c.hasNext();) {
      const auto declared = c.next();
      const QString own = ownLevel(f.text, declared.capturedEnd());
      bool isPublic = false;  // a class starts private
      qsizetype labelEnd = 0;
      for (auto m = item.globalMatch(own); m.hasNext();) {
        const auto found = m.next();
        if (!found.captured(1).isEmpty()) {
          isPublic = found.captured(1) == u"public";
          labelEnd = found.capturedEnd();
          continue;
        }
        const bool aliased = !found.captured().endsWith(u'<');
        const qsizetype close = aliased ? found.capturedEnd() - 1 : closingAngle(own, found.capturedEnd() - 1);
        if (close < 0 || !isPublic) continue;
        const qsizetype statement = std::max(own.lastIndexOf(u';', found.capturedStart()) + 1, labelEnd);
        const QString before = own.mid(statement, found.capturedStart() - statement);
        if (before.contains(QStringLiteral("static")) || before.contains(QStringLiteral("using"))) continue;
        const auto member = name.match(own.mid(close + 1, 200));
        if (member.hasMatch()) out << declared.captured(1) + QStringLiteral("::") + member.captured(1);
      }
    }
  }
  return out;
}

// The files that give a class's member a function: `.name =` or `->name =`
// from anywhere, or, given its class, also `name =` in the class's own files
// (its own code, its default). Emptying it (`= nullptr`, `= {}`) gives none.
QStringList assigning(const std::vector<SourceFile>& files, const QString& member, const QString& ofClass = {}) {
  static const QString notEmptied = QStringLiteral(R"(\s*=(?!=)(?!\s*(?:nullptr|\{\s*\})\s*;))");
  const QRegularExpression fromOutside(QStringLiteral(R"((?:\.|->)\s*)") + member + notEmptied);
  const QRegularExpression fromInside(QStringLiteral(R"(\b)") + member + notEmptied);
  const QRegularExpression classFile(QStringLiteral(R"(\b(?:class\s+%1\b|%1::))").arg(ofClass));
  QStringList out;
  for (const SourceFile& f : files) {
    const bool inside = !ofClass.isEmpty() && classFile.match(f.text).hasMatch();
    if ((inside ? fromInside : fromOutside).match(f.text).hasMatch()) out << f.path;
  }
  return out;
}

// Interfaces through which a lower layer reaches one above it: the abstract
// classes of core/bridge, and every abstract class the registry looks up.
std::set<QString> bridgeInterfaces(const std::vector<SourceFile>& files) {
  static const QRegularExpression lookup(QStringLiteral(R"(\b(?:find|findShared|isRegistered)<([A-Za-z_]\w*)>)"));
  static const QRegularExpression klass(
      QStringLiteral(R"(\n(?:class|struct) ([A-Za-z_]\w*)(?: final)?(?:\s*:[^{;]*)?\s*\{)"));
  static const QRegularExpression pure(QStringLiteral(R"(\)\s*(?:const\s*)?(?:override\s*)?=\s*0\s*;)"));
  std::set<QString> lookedUp;
  for (const SourceFile& f : files)
    for (auto m = lookup.globalMatch(f.text); m.hasNext();) lookedUp.insert(m.next().captured(1));
  std::set<QString> out;
  for (const SourceFile& f : files) {
    for (auto m = klass.globalMatch(f.text); m.hasNext();) {
      const auto c = m.next();
      int depth = 1;
      qsizetype i = c.capturedEnd();
      for (; i < f.text.size() && depth > 0; ++i) depth += f.text[i] == u'{' ? 1 : f.text[i] == u'}' ? -1 : 0;
      const bool abstract = pure.match(f.text.mid(c.capturedEnd(), i - c.capturedEnd())).hasMatch();
      if (abstract && (f.path.startsWith(QStringLiteral("core/bridge/")) || lookedUp.count(c.captured(1))))
        out.insert(c.captured(1));
    }
  }
  return out;
}

// ------------------------------------------------------------------ the start

template <class T>
bool implementedBy(const T* p, const char* className) {
  return p && QByteArray(typeid(*p).name()).contains(className);
}

class StartUpWiring : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  harness::LiveApp::Program program() const override { return startTerminalApp; }
  void SetUp() override {
    // The desk's first layout shows charts, which load the browser engine as
    // the terminal does; run as root, without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // Nothing a test left behind counts: every hook back to its default.
    HookBase::resetAll();
    ScreenFixture::SetUp();
  }
};

TEST_F(StartUpWiring, EveryHookHoldsTheTerminalsOwnImplementation) {
  const std::vector<SourceFile> files = sources();
  ASSERT_GT(files.size(), 100u) << "the sources are not at " << TILLER_SOURCE_DIR;

  // Function hooks: each one a Hook that the program knows, installed.
  EXPECT_EQ(bareFunctionHooks(files), QStringList())
      << "a static std::function is a hook: make it a Hook (core/base/hook.h) and install it at start-up";
  std::set<QString> known;
  for (const HookBase* hook : HookBase::all()) {
    known.insert(QString::fromLatin1(hook->name()));
    EXPECT_TRUE(hook->isInstalled()) << hook->name() << " is not installed by the terminal's start";
  }
  for (const QString& name : declaredHooks(files))
    EXPECT_TRUE(known.count(name)) << name.toStdString() << " is declared in src/ but not part of the terminal";

  // Callback members: each is set by the terminal's own code (its class's
  // default, or whoever installs it), not only by a test or a tool.
  std::vector<SourceFile> own = files;
  for (SourceFile& f : sources("app")) own.push_back(std::move(f));
  std::vector<SourceFile> outside = sources("tests");
  for (SourceFile& f : sources("tools")) outside.push_back(std::move(f));
  // Left empty by design: called when set, and the terminal sets none.
  const std::set<QString> leftEmpty = {QStringLiteral("CusNavController::onChangePage")};
  const QStringList callbacks = callbackMembers(files);
  // The scan sees each kind: a std::function member, one of a named function type.
  for (const char* seen : {"LoginController::showTermsDialog", "KeyboardService::keyHandler", "HashMasterData::onNeedUpdate"})
    EXPECT_TRUE(callbacks.contains(QLatin1String(seen))) << seen << " is not seen: the sources are not read as they are";
  for (const QString& callback : callbacks) {
    const QString member = callback.section(QStringLiteral("::"), -1);
    if (leftEmpty.count(callback) || !assigning(own, member, callback.section(QStringLiteral("::"), 0, 0)).isEmpty())
      continue;
    const QStringList setOutside = assigning(outside, member);
    ADD_FAILURE() << callback.toStdString() << " is set by nothing of the terminal"
                  << (setOutside.isEmpty() ? std::string()
                                           : " (only by " + setOutside.join(QStringLiteral(", ")).toStdString() + ")")
                  << ": set it where the terminal starts (or make it a Hook)";
  }
  // The login window's: its link and a login without the agreement open the terms.
  LoginController* login = LoginController::find();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->showTermsDialog) << "LoginController::showTermsDialog is not set by the login window";
  ASSERT_TRUE(known.count(QStringLiteral("ShellBridge::closeTopDialog")));
  // The call reaches the shell's, not the record kept without one.
  ShellBridge::closeDialog();
  EXPECT_EQ(ShellBridge::recordedDialogCloses, 0);

  // What the start hands the core before the window exists.
  AppService& services = AppService::instance();
  EXPECT_TRUE(implementedBy(services.platformUtils(), "DesktopPlatformUtils"));
  EXPECT_EQ(NotificationPopup::sink(), static_cast<NotificationSink*>(app->root().snackbars()));
  EXPECT_TRUE(services.connection->hasReaders());
  // Each protocol library's refusals go to its own decoders.
  for (int package : {1, 2, 10, 35, 46, 51, 128})
    EXPECT_TRUE(ErrorPopup::hasFailureHandler(package)) << "no failure handler for package " << package;

  // Signed in, the main window adds what lives with it.
  ASSERT_TRUE(reachMainWindow());
  MainController* main = MainController::find();
  ASSERT_NE(main, nullptr);
  const std::map<QString, std::function<bool()>> bridges = {
      {"PlatformUtils", [&] { return implementedBy(services.platformUtils(), "DesktopPlatformUtils"); }},
      {"NotificationSink", [&] { return implementedBy(NotificationPopup::sink(), "SnackbarHost"); }},
      {"MasterDataRequests", [] { return implementedBy(MasterDataRequests::find(), "MarketMasterDataRequests"); }},
      {"StockRankingRequests",
       [] { return implementedBy(StockRankingRequests::find(), "MarketStockRankingRequests"); }},
      {"TemplateRequests", [] { return implementedBy(TemplateRequests::find(), "MarketTemplateRequests"); }},
      {"WatchlistRequests", [] { return implementedBy(WatchlistRequests::find(), "MarketWatchlistRequests"); }},
      {"AuthRequests", [] { return implementedBy(registry().find<AuthRequests>(), "OrderAuthRequests"); }},
      {"NavigationHelper", [] { return implementedBy(registry().find<NavigationHelper>(), "ShellNavigation"); }},
      {"MainWindowState", [main] { return registry().find<MainWindowState>() == main; }},
      {"DeskLayout", [] { return implementedBy(DeskLayout::find(), "MdiControllerWrapper"); }},
      {"DeskWindows", [] { return implementedBy(DeskWindows::find(), "MdiControllerWrapper"); }},
  };
  for (const auto& [name, real] : bridges) EXPECT_TRUE(real()) << name.toStdString() << " holds no real implementation";
  for (const QString& name : bridgeInterfaces(files))
    EXPECT_TRUE(bridges.count(name)) << name.toStdString()
                                     << " is an interface a lower layer reaches: install it and check it here";

  // Every page of the registry has its screen, and the main window's keys are in place.
  for (const CusPage& page : CusNavRoute::routes())
    EXPECT_TRUE(CusNavRoute::isAvailable(page.name())) << page.name().toStdString() << " has no screen";
  for (const char* key : {"F2", "F4", "Escape"})
    EXPECT_TRUE(KeyboardService::instance().keyActions.count(QString::fromLatin1(key))) << key;
}

}  // namespace
}  // namespace tiller::test
