#pragma once
// The whole terminal started as its main starts it and signed in through its
// login window, against the exchange, with a page reached the way a user
// reaches it, with clicks at points of the window, where Qt finds the
// widget under them:
//   desk         its entry in the menu bar of the title bar; "Status Bar" is
//                drawn by the main window under the desk; a page without an
//                entry opens from a window layout the user stored that names
//                it, loaded from the Template menu (the demo users'
//                "Advanced Orders"; for a page none names, a layout the user
//                saved with just that window).
//   single page  its entry in the drawer that the app bar's menu button
//                opens; "Home" is the start page that every page goes back
//                to; a page without an entry opens by name through the
//                navigation, as a layout's window does. "Status Bar" is not
//                part of this layout.
// The every-page and every-control walks share it.

#include "terminal_app.h"

#include "core/service/template_controller.h"
#include "exchange/accounts.h"
#include "exchange/template_store.h"
#include "harness/terminal_user.h"
#include "market/template_packages.h"
#include "screens/common/pin_gate.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/main/main_controller.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/screen_fixture.h"
#include "ui/inputs/pin_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tiller::test {

// A page of the registry in one layout: the cases of the walks.
struct PageCase {
  QString page;
  Layout layout;
};

inline void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.page.toStdString() << " " << harness::layoutName(c.layout).toStdString();
}

// Every page of the registry (not only those built), in both layouts.
inline std::vector<PageCase> everyPageCase() {
  std::vector<PageCase> out;
  const auto& routes = CusNavRoute::routes();
  for (Layout layout : {Layout::Desk, Layout::SinglePage})
    for (int i = 0; i < CusNavRoute::kPageCount; ++i) out.push_back({routes[size_t(i)].name(), layout});
  return out;
}

inline std::string pageCaseName(const ::testing::TestParamInfo<PageCase>& info) {
  std::string out;
  for (QChar c : info.param.page)
    if (c.isLetterOrNumber()) out += char(c.toLatin1());
  return out + (info.param.layout == Layout::Desk ? "_Desk" : "_SinglePage");
}

inline ::testing::AssertionResult stepDone(bool done, const QString& why) {
  if (done) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why.toStdString();
}

// The chart windows load the browser engine as the terminal does; run as root, without its sandbox.
inline void allowWebEngine() {
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

class WholeTerminal : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  harness::LiveApp::Program program() const override { return startTerminalApp; }

  harness::TerminalUser& user() {
    if (!user_) user_ = std::make_unique<harness::TerminalUser>(*app);
    return *user_;
  }
  MainScreenWrapper* wrapper() { return user().mainWindow(); }
  MainScreen* screen() { return user().screen(); }
  MainController* main() { return user().main(); }
  MdiControllerWrapper& desk() { return *user().desk(); }
  CusNavController& pages() { return *user().pages(); }
  TemplateController& templates() { return *main()->templateController; }
  QWidget* window() const { return app->window(); }
  QString pin() { return run().exchange().accounts().find(run().loginId())->pin; }

  void setLayout(Layout layout) { ASSERT_TRUE(user().setLayout(layout)) << "the layout did not switch"; }
  // Signed in at the desk, the user's layouts in and no window open: where a
  // case on the desk begins. The charts' browser engine is allowed first.
  void setUpOnEmptyDesk() {
    allowWebEngine();
    WholeTerminal::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(wrapper(), nullptr) << "not at the main window";
    // The desk's first show opens the user's layout: it is in before a case begins.
    setLayout(Layout::Desk);
    ASSERT_TRUE(waitUntil([&] { return !templates().templates.empty(); }, 15000)) << "no window layouts";
    desk().deleteAllWindows();
    spin(20);
  }
  QString menuGroupOf(const QString& page) { return user().menuGroupOf(page); }
  ::testing::AssertionResult clickMenuBar(const QStringList& path) {
    QString why;
    return stepDone(user().clickMenuBar(path, &why), why);
  }
  ::testing::AssertionResult pickFromDrawer(const QString& page) {
    QString why;
    return stepDone(user().pickFromDrawer(page, &why), why);
  }
  void closeDrawer() { user().closeDrawer(); }
  QStringList deskTags() { return user().deskTags(); }

  // The window a step opened: the one tag that was not there before.
  QString newWindow(const QStringList& before, const QString& page) {
    for (const QString& tag : deskTags())
      if (!before.contains(tag) && tag.startsWith(page + QLatin1Char('.'))) return tag;
    return {};
  }

  // Reads the user's layouts from the server, as the desk does when it first
  // shows. The reply also opens the user's current layout whenever it comes:
  // not waited for, it opened those windows in the middle of this case or of
  // a later one, whose holds then counted theirs. So the read is over, and
  // what it opened closed, before holds are counted.
  bool readLayouts() {
    int replies = 0;
    Subscription read = templates().templates.listen([&](const auto&) { ++replies; });
    templates().requestTemplateGroupNames();
    const bool done = waitUntil([&] { return replies > 0; }, 15000);
    desk().deleteAllWindows();
    return done;
  }

  // A stored layout of the user that names the page: the demo users' own, or
  // one the user saved with just that window.
  QString layoutWith(const QString& page) {
    if (!readLayouts()) return {};
    for (const QString& name : templates().templates.keys())
      for (const ParameterWindow& w : *templates().templates.find(name))
        if (w.title == page) return name;
    exchange::TemplateStore::Layout saved;
    saved.name = page + kTemplateMarker;
    saved.records = encodeWindowRecord(ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(),
                                                       ParameterWindow::kCellWidth, ParameterWindow::kCellHeight / 2,
                                                       ParameterWindow::kCellWidth * 2, ParameterWindow::kCellHeight,
                                                       0, 0));
    saved.windowCount = 1;
    run().exchange().templates().put(run().loginId(), saved);
    if (!readLayouts()) return {};
    return templates().templates.contains(page) ? page : QString();
  }

  // Opens the page on the desk as a user reaches it; its window's tag and how.
  // `layout` is the stored layout that opens a page without a menu entry.
  QString openOnDesk(const QString& page, const QString& layout, std::string* how) {
    const QStringList before = deskTags();
    if (page == MainController::kStatusBar) {
      *how = "drawn by the main window";
      return main()->statusBarTag();
    }
    const QString group = menuGroupOf(page);
    if (!group.isEmpty()) {
      *how = "menu bar " + group.toStdString() + " > " + page.toStdString();
      EXPECT_TRUE(clickMenuBar({group, page}));
    } else {
      *how = "Template > " + TemplateMenu::kSelect.toStdString() + " > " + layout.toStdString() + " > Load";
      if (layout.isEmpty()) return {};
      EXPECT_TRUE(clickMenuBar({TemplateMenu::kTitle, TemplateMenu::kSelect, layout, QStringLiteral("Load")}));
    }
    QString tag;
    waitUntil([&] { return !(tag = newWindow(before, page)).isEmpty(); }, 15000);
    // A layout opens its other windows with it: they close with the page.
    for (const QString& t : deskTags())
      if (!before.contains(t)) opened_ << t;
    return tag;
  }

  // Opens the page as the single page; its tag and how. Home stands below
  // every other page, as when the layout is first shown.
  QString openAsSinglePage(const QString& page, std::string* how) {
    const QString tag = CusPage::generateTag(page, CusPage::kPrimary);
    if (page == CusNavController::kRootPage) {
      *how = "the start page";
      pages().to();
      return pages().isTopPage(tag) ? tag : QString();
    }
    if (!menuGroupOf(page).isEmpty()) {
      *how = "drawer entry";
      EXPECT_TRUE(pickFromDrawer(page));
      waitUntil([&] { return pages().isTopPage(tag); }, 15000);
      // The drawer stays over the page until a tap beside it.
      PhoneLayout* phone = screen()->phone();
      if (phone->isDrawerOpen())
        harness::PointerDevice::click(window(), QPoint(window()->width() - 20, window()->height() / 2));
      EXPECT_FALSE(phone->isDrawerOpen());
    } else {
      *how = "by name through the navigation";
      main()->navigationHelper->openWidget(
          ParameterWindow(CusPage::kPrimary, page, std::make_shared<WindowArguments>(), 382, 250, 382, 499));
    }
    waitUntil([&] { return pages().isTopPage(tag); }, 15000);
    return pages().isTopPage(tag) ? tag : QString();
  }

  QWidget* pageView(const QString& tag) { return user().pageView(tag); }
  // The status bar has no window: its view is what the main window draws under the desk.
  QWidget* viewOf(const QString& page, const QString& tag) {
    if (page == MainController::kStatusBar) return screen()->statusBar();
    return pageView(tag);
  }
  void closePage(const QString& tag) { user().closePage(tag); }

  // Types the user's PIN when the page's gate asks for it, as the user does.
  void passPinGate(QWidget* view) {
    auto* gate = view->findChild<PinGate*>();
    if (!gate) return;
    if (gate->state() == PinGateState::PinEntry) {
      InputPinAccount* field = gate->pinField();
      ASSERT_NE(field, nullptr);
      for (QChar ch : pin()) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &e);
      }
    }
    ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; }, 15000)) << "the PIN gate did not open";
  }

  QStringList opened_;

 private:
  std::unique_ptr<harness::TerminalUser> user_;
};

}  // namespace tiller::test
