// The end of a route and of the whole run, in the terminal as its main starts
// it and signed in through its login window: the widgets of a page go before
// the controllers they show, those before the route's and the run's services,
// all while the theme stands; the run's end leaves nothing registered and
// writes what was still to be written to the store. (The program itself,
// ended by its signals and by the loss of its display: the terminal program
// tests in tests/shell/main.)
#include "terminal_app.h"

#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/store/wlog.h"
#include "shell/frame/main/main_screen.h"
#include "shell/main/main_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shell/routes/terminal_start.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/theme/global_style.h"
#include "ui/window/app_widget_controller.h"
#include "ui/window/app_widget_view.h"

#include <QLoggingCategory>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace tiller::test {
namespace {

// What went at an end, and what still stood as each went.
class EndWitness {
 public:
  explicit EndWitness(std::weak_ptr<MainController> main) : main_(std::move(main)) {}

  // Every window and page view below root: its widgets must go before its
  // controller, and before the main route's controller.
  void watchViews(QWidget* root) {
    for (AppWidgetView* view : root->findChildren<AppWidgetView*>()) {
      AppWidgetController* controller = view->baseController();
      if (!controller) continue;
      std::vector<QPointer<QWidget>> parts;
      for (QWidget* w : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        parts.emplace_back(w);
        watchWidget(w, view->tag);
      }
      ++views_;
      const QString tag = view->tag;
      QObject::connect(controller, &QObject::destroyed, &scope_, [this, tag, parts] {
        for (const QPointer<QWidget>& part : parts)
          if (part) {
            faults << tag + QStringLiteral(": its controller went before its widgets");
            break;
          }
        if (!AppTheme::isInstalled()) faults << tag + QStringLiteral(": its controller went after the theme");
        gone << tag;
      });
    }
  }
  void watchWidget(QWidget* w, const QString& what) {
    QObject::connect(w, &QObject::destroyed, &scope_, [this, what] {
      if (main_.expired()) faults << what + QStringLiteral(": a widget went after the main route's controller");
      if (!AppTheme::isInstalled()) faults << what + QStringLiteral(": a widget went after the theme");
    });
  }
  // A service of the run: it goes after every window and the main route.
  void watchService(QObject* service, const QString& what) {
    QObject::connect(service, &QObject::destroyed, &scope_, [this, what] {
      if (!main_.expired()) faults << what + QStringLiteral(" went before the main route's controller");
      if (gone.size() < views_) faults << what + QStringLiteral(" went before the windows' controllers");
      if (!AppTheme::isInstalled()) faults << what + QStringLiteral(" went after the theme");
      gone << what;
    });
  }
  int views() const { return views_; }

  QStringList gone;
  QStringList faults;

 private:
  QObject scope_;  // the watching ends with the witness
  std::weak_ptr<MainController> main_;
  int views_ = 0;
};

struct EndLayout {
  const char* name;
  Layout layout;
};
void PrintTo(const EndLayout& l, std::ostream* os) { *os << l.name; }

class TerminalEnd : public ScreenFixture, public ::testing::WithParamInterface<EndLayout> {
 protected:
  Start start() const override { return Start::MainWindow; }
  harness::LiveApp::Program program() const override { return startTerminalApp; }
  void SetUp() override {
    // The desk's first layout shows charts, which load the browser engine as
    // the terminal does; run as root, without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    ScreenFixture::SetUp();
  }

  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }
  MainController* main() const { return MainController::find(); }

  // The layout asked for, with a Quote open in it beside what it shows already.
  void showLayoutWithQuote(Layout layout) {
    const bool desktop = layout == Layout::Desk;
    app->window()->resize(desktop ? QSize(1600, 1000) : QSize(480, 900));
    ASSERT_TRUE(waitUntil([&] {
      return wrapper() && wrapper()->screen()->isDesktopShown() == desktop && main()->isDesktopMode() == desktop;
    })) << "the layout did not switch";
    MainController::clickMenu(QStringLiteral("Quote"));
    ASSERT_TRUE(waitUntil([&] { return main()->navigationHelper->pageController(QStringLiteral("Quote")); }));
    spin(200);
  }
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, TerminalEnd,
                         ::testing::Values(EndLayout{"Desk", Layout::Desk}, EndLayout{"SinglePage", Layout::SinglePage}),
                         [](const ::testing::TestParamInfo<EndLayout>& info) { return std::string(info.param.name); });

// A log-out replaces "/main" by "/login": the main window's page and every
// view in it go first, then each view's controller, then the route's own.
TEST_P(TerminalEnd, ALogOutLetsGoOfThePageBeforeItsControllersAndServices) {
  showLayoutWithQuote(GetParam().layout);
  if (HasFatalFailure()) return;
  std::weak_ptr<MainController> mainController = registry().findShared<MainController>();
  EndWitness witness(mainController);
  witness.watchViews(app->window());
  ASSERT_GE(witness.views(), 1);
  witness.watchWidget(wrapper(), QStringLiteral("the main window's page"));

  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == QStringLiteral("/login"); }));
  spin(50);
  EXPECT_TRUE(mainController.expired());
  EXPECT_EQ(witness.gone.size(), witness.views()) << witness.gone.join(", ");
  EXPECT_EQ(witness.faults, QStringList());
  // And back in: the new route stands on its own.
  ASSERT_TRUE(reachMainWindow());
}

// The run's end, as every way out of the program takes it: the route, the
// windows and their controllers, then the permanent services, while the
// theme stands; nothing stays registered; the store has what was pending.
TEST_P(TerminalEnd, TheRunEndsInOneOrderAndWritesTheStore) {
  showLayoutWithQuote(GetParam().layout);
  if (HasFatalFailure()) return;
  EndWitness witness(registry().findShared<MainController>());
  witness.watchViews(app->window());
  witness.watchWidget(wrapper(), QStringLiteral("the main window's page"));
  auto* connection = registry().find<StompConnection>();
  ASSERT_NE(connection, nullptr);
  witness.watchService(connection, QStringLiteral("the connection"));
  const QString folder = app->storeFolder();
  // Written at the end or not at all: the log writes on a timer.
  const QString last = QStringLiteral("the last line before the end");
  WLog::info(last, QStringLiteral("TEST"));

  endTerminal(&app->root());
  EXPECT_TRUE(witness.gone.contains(QStringLiteral("the connection"))) << "the connection outlived the end";
  EXPECT_EQ(witness.faults, QStringList());
  EXPECT_EQ(registry().count(), 0u);
  EXPECT_FALSE(LocalStorage::localStore) << "the store is still held";
  EXPECT_EQ(app->root().window(), nullptr);

  LocalStoreService store(folder);
  ASSERT_TRUE(store.init(QString::fromLatin1(LocalStorage::kContainerName)));
  const QString log = store.read(QString::fromLatin1(WLog::kStoreEntry)).value_or(QString());
  EXPECT_TRUE(log.contains(last)) << log.right(300).toStdString();

  endTerminal(&app->root());  // a second end does nothing more
  EXPECT_EQ(registry().count(), 0u);
}

}  // namespace
}  // namespace tiller::test
