// Every visible, enabled control of every page, of the main window's frame,
// of the drawer and of the login window, clicked twice and then
// double-clicked at its point of the window (Qt finds the widget under it),
// Escape after each click and double-click, in the
// whole terminal against the exchange, on the desk and as the single page;
// what a click opens (a popup menu, a dialog, a drop-down box) is walked one
// level further (harness/control_walk.h); a double-click on a control in
// what a click opened opens no more than a click on it does (its second
// press never reaches what lay under a list or dialog its first click
// closed). Then the display goes away, and
// the terminal ends as the window system ends it. The terminal must survive
// both: a menu that is opened a second time, a button deleted under its own
// click, a widget that outlives what it points to, a teardown that uses
// what it already destroyed, ends the process otherwise (under the
// sanitizer build, with its report). Each case runs in a process of its
// own; each step is printed before it runs, so the last line names the
// control.
//
// Left out: the main window's and the login window's close buttons: they
// end the terminal, as each case does at its end.
#include "whole_terminal.h"

#include "harness/control_walk.h"
#include "harness/unattended.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/login/login_screen.h"
#include "shell/menu/menu_group_data.h"
#include "ui/selectors/overlay_layer.h"

#include <QDialog>
#include <QTimer>

#include <gmock/gmock.h>

#include <cstdlib>
#include <iostream>

namespace tiller::test {
namespace {

// The parts of the terminal that are not pages, walked as pages are.
const QString kLoginWindow = QStringLiteral("Login window");
const QString kMainWindow = QStringLiteral("Main window");
const QString kDrawer = QStringLiteral("Drawer");

std::vector<PageCase> everyPart() {
  std::vector<PageCase> out{{kLoginWindow, Layout::Desk},
                            {kMainWindow, Layout::Desk},
                            {kMainWindow, Layout::SinglePage},
                            {kDrawer, Layout::SinglePage}};
  for (const PageCase& c : everyPageCase())
    if (!(c.page == MainController::kStatusBar && c.layout == Layout::SinglePage)) out.push_back(c);
  return out;
}

// The buttons that end the terminal.
QString endsTheTerminal(const harness::Control& c) {
  const QWidget* w = c.widget;
  if (!w) return {};
  if (w->objectName() == QLatin1String("loginClose")) return QStringLiteral("ends the terminal");
  const QWidget* parent = w->parentWidget();
  if (w->objectName() == QLatin1String("closeButton") && parent &&
      parent->objectName() == QLatin1String("windowButtons"))
    return QStringLiteral("ends the terminal");
  return {};
}

// CI walks what every user meets, and the pages with menus that open from a
// chip (the whole walk takes far longer than CI's share of its time);
// TILLER_EVERY_CONTROL=all walks every part there too.
bool inCiShare(const PageCase& c) {
  if (c.page == kLoginWindow || c.page == kMainWindow || c.page == kDrawer) return true;
  return c.layout == Layout::Desk &&
         (c.page == QLatin1String("Quote") || c.page == QLatin1String("Trailing Order List"));
}
bool walksOnlyCiShare() {
  return qgetenv("CI") == "true" && qgetenv("TILLER_EVERY_CONTROL") != "all";
}

class EveryControl : public WholeTerminal, public ::testing::WithParamInterface<PageCase> {
 protected:
  Start start() const override { return GetParam().page == kLoginWindow ? Start::LoginWindow : Start::MainWindow; }
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.marketTick = std::chrono::milliseconds(200);
    return o;
  }

  // The terminal starts in the process that the case ends (walkThenTheDisplayGoes).
  void SetUp() override {}

  // In a process of its own: starts the terminal, walks the case's part,
  // and ends as the window system ends the program when the display goes
  // (exit from inside the event loop, with windows, controllers and services
  // alive). A failure of the walk ends it otherwise.
  void walkThenTheDisplayGoes() {
    allowWebEngine();
    WholeTerminal::SetUp();
    if (!HasFatalFailure() && start() == Start::MainWindow) {
      if (wrapper())
        settleDesk();
      else
        ADD_FAILURE() << "not at the main window";
    }
    if (!HasFatalFailure()) walkCase();
    if (HasFailure()) {
      std::cerr << "[ failed  ] the walk failed" << std::endl;
      std::_Exit(2);
    }
    std::cerr << "[ control ] the display goes away" << std::endl;
    QTimer::singleShot(0, [] { std::exit(1); });
    spin(5000);
    std::_Exit(3);  // never reached
  }

  // The desk's first show opens the user's layout: the walk starts without it.
  void settleDesk() {
    setLayout(Layout::Desk);
    waitUntil([&] { return !templates().templates.empty(); }, 15000);
    desk().deleteAllWindows();
    spin(20);
  }

  // Back to what the walk expects: signed in (a control may log out), the
  // window at the case's size, nothing left open over it.
  bool tidy(Layout layout, QString* why) {
    if (app->route() != QLatin1String("/main")) {
      QString error;
      if (!app->signIn(&error)) return *why = QStringLiteral("could not sign in again: ") + error, false;
      settleDesk();
    }
    QWidget* w = window();
    if (!w->isVisible() || w->windowState() != Qt::WindowNoState) w->showNormal();
    closeWhatIsOpen();
    if (user().layout() != layout || w->size() != (layout == Layout::Desk ? QSize(1600, 1000) : QSize(480, 900)))
      if (!user().setLayout(layout)) return *why = QStringLiteral("the layout did not switch"), false;
    return true;
  }

  // What a step left open: popups, dialogs, drop-down boxes.
  void closeWhatIsOpen() {
    for (int i = 0; i < 5; ++i) {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
      } else if (QDialog* dialog = openDialog()) {
        dialog->reject();
      } else if (OverlayLayer* layer = openLayer()) {
        harness::PointerDevice::click(layer, QPoint(1, 1));
      } else {
        break;
      }
      spin(10);
    }
  }
  static QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }
  OverlayLayer* openLayer() {
    for (auto* layer : window()->findChildren<OverlayLayer*>())
      if (layer->isVisible()) return layer;
    return nullptr;
  }

  // Walks the part; prints what it did.
  // A page may show nothing to click (a list of holidays, a chart drawn by its own page).
  void walk(std::function<QWidget*()> root, std::function<bool(QString*)> ready,
            std::function<bool(const QWidget*)> notPart = {}, bool mustHaveControls = true) {
    harness::ControlWalkOptions o;
    o.name = GetParam().page + QLatin1Char(' ') + harness::layoutName(GetParam().layout);
    o.leaveOut = endsTheTerminal;
    o.notPart = std::move(notPart);
    harness::ControlWalk walker(std::move(root), std::move(ready), unattended_, o);
    QString why;
    EXPECT_TRUE(walker.run(&why)) << why.toStdString();
    std::cout << "[ walked  ] " << o.name.toStdString() << ": " << walker.stepsDone() << " steps, "
              << walker.clicks() << " clicks, " << walker.doubleClicks() << " double-clicks, " << walker.gone()
              << " gone before their turn; left out: "
              << walker.leftOut().join(QStringLiteral(", ")).toStdString()
              << "; file dialogs cancelled: " << unattended_.fileDialogsCancelled()
              << "; menus that ran their own loop, closed: " << unattended_.popupLoopsClosed()
              << "; links kept from the browser: " << unattended_.links().size() << std::endl;
    if (mustHaveControls) EXPECT_GT(walker.clicks(), 0) << "found nothing to click";
    EXPECT_TRUE(walker.faults().isEmpty())
        << "double-clicks that opened more than a click: " << walker.faults().join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(unattended_.stuck().isEmpty())
        << "dialogs that held a click in their own loop: " << unattended_.stuck().join(QStringLiteral(", ")).toStdString();
  }

  // A page: opened as the user opens it, opened again whenever a click closed it.
  void walkPage(const PageCase& c) {
    const bool onDesk = c.layout == Layout::Desk;
    QString storedLayout;
    if (onDesk && c.page != MainController::kStatusBar && menuGroupOf(c.page).isEmpty())
      storedLayout = layoutWith(c.page);
    QString tag;
    QStringList kept;  // what opened with the page (a stored layout's other windows)
    // Once the user has reached it, the page opens again by name: a click
    // that closed it is followed by the next, not by the way there.
    const auto openAgain = [&](QString* why) {
      const QStringList before = deskTags();
      if (!onDesk && c.page == CusNavController::kRootPage) {
        pages().to();
        tag = CusPage::generateTag(c.page, CusPage::kPrimary);
      } else if (!menuGroupOf(c.page).isEmpty()) {
        // What its menu entry does, without the way to the entry.
        main()->menuGroupData->clickMenu(c.page);
        waitUntil([&] { return !(tag = onDesk ? newWindow(before, c.page) : CusPage::generateTag(c.page, CusPage::kPrimary)).isEmpty(); }, 15000);
      } else {
        tag = user().openByName(c.page);
      }
      if (tag.isEmpty() || !waitUntil([&] { return viewOf(c.page, tag) && viewOf(c.page, tag)->isVisible(); }, 15000))
        return *why = QStringLiteral("did not open again"), false;
      passPinGate(viewOf(c.page, tag));
      return !::testing::Test::HasFatalFailure();
    };
    const auto open = [&](QString* why) {
      std::string how;
      if (!onDesk) {
        // From an empty stack with the start page under the page, as the user meets it.
        pages().onClose();
        spin(50);
        const QString home = CusPage::generateTag(CusNavController::kRootPage, CusPage::kPrimary);
        if (c.page != CusNavController::kRootPage) {
          pages().to();
          waitUntil([&] { return pages().isTopPage(home); });
          spin(100);
        }
      }
      opened_.clear();
      tag = onDesk ? openOnDesk(c.page, storedLayout, &how) : openAsSinglePage(c.page, &how);
      kept = opened_;
      if (tag.isEmpty()) return *why = QStringLiteral("did not open (%1)").arg(QString::fromStdString(how)), false;
      if (!waitUntil([&] { return viewOf(c.page, tag) && viewOf(c.page, tag)->isVisible(); }, 15000))
        return *why = QStringLiteral("opened (%1) but not shown").arg(QString::fromStdString(how)), false;
      passPinGate(viewOf(c.page, tag));
      return !::testing::Test::HasFatalFailure();
    };
    QString why;
    ASSERT_TRUE(open(&why)) << why.toStdString();
    const bool statusBar = c.page == MainController::kStatusBar;
    const auto ready = [&](QString* why) {
      if (!tidy(c.layout, why)) return false;
      if (onDesk) {
        for (const QString& t : deskTags())
          if (t != tag && !kept.contains(t)) desk().deleteWindow(t);
        if (!statusBar && !deskTags().contains(tag)) return openAgain(why);
        if (statusBar && !screen()->statusBar()) return *why = QStringLiteral("no status bar"), false;
        return true;
      }
      closeDrawer();
      const bool shown = pages().isTopPage(tag) && waitUntil([&] {
        QWidget* view = user().pageFrame(tag);
        return view && view->isVisible();
      }, 1000);
      return shown || openAgain(why);
    };
    walk([&]() -> QWidget* { return statusBar ? screen()->statusBar() : user().pageFrame(tag); }, ready, {}, onDesk);
  }

  void walkCase();

  harness::Unattended unattended_;
};

void EveryControl::walkCase() {
  const PageCase c = GetParam();
  if (c.page == kLoginWindow) {
    // The login window's own controls: its forms, links and menu.
    ASSERT_NE(app->loginWindow(), nullptr);
    walk([&]() -> QWidget* { return app->loginWindow(); },
         [&](QString* why) {
           closeWhatIsOpen();
           LoginScreenWrapper* login = app->loginWindow();
           if (!login) return *why = QStringLiteral("left the login window"), false;
           // Back to the sign-in form from the others, by their link.
           for (QWidget* back : login->findChildren<QWidget*>(QStringLiteral("signInLink")))
             if (back->isVisible()) harness::TerminalUser::clickAt(window(), back, back->rect().center());
           return true;
         });
    return;
  }
  ASSERT_NO_FATAL_FAILURE(setLayout(c.layout));
  if (c.page == kMainWindow) {
    // The frame: title bar, menu bar, status bar, app bar, favourites. The
    // single page's own page (Home) has a case of its own.
    walk([&]() -> QWidget* { return wrapper(); },
         [&](QString* why) {
           if (!tidy(c.layout, why)) return false;
           desk().deleteAllWindows();
           closeDrawer();
           if (c.layout == Layout::SinglePage && !pages().isTopPage(CusPage::generateTag(CusNavController::kRootPage, CusPage::kPrimary)))
             pages().to();
           return true;
         },
         [&](const QWidget* w) {
           PhoneLayout* phone = screen() ? screen()->phone() : nullptr;
           return phone && (phone->pages()->isAncestorOf(w) || phone->drawer()->isAncestorOf(w));
         });
    return;
  }
  if (c.page == kDrawer) {
    // The drawer of the single page: its tool bar, its groups and entries, in both of its views.
    walk([&]() -> QWidget* { return screen() ? screen()->phone()->drawer() : nullptr; },
         [&](QString* why) {
           if (!tidy(c.layout, why)) return false;
           const QString home = CusPage::generateTag(CusNavController::kRootPage, CusPage::kPrimary);
           if (!pages().isTopPage(home)) pages().to();
           return user().openDrawer(why);
         });
    return;
  }
  walkPage(c);
}

TEST_P(EveryControl, SurvivesTwoClicksAndADoubleClickOfEachControlAndTheEnd) {
  if (walksOnlyCiShare() && !inCiShare(GetParam()))
    GTEST_SKIP() << "not in CI's share; TILLER_EVERY_CONTROL=all walks it";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using ::testing::HasSubstr;
  using ::testing::Not;
  EXPECT_EXIT(walkThenTheDisplayGoes(), ::testing::ExitedWithCode(1),
              ::testing::AllOf(Not(HasSubstr("Sanitizer")), Not(HasSubstr("runtime error"))));
}

INSTANTIATE_TEST_SUITE_P(Terminal, EveryControl, ::testing::ValuesIn(everyPart()), pageCaseName);

}  // namespace
}  // namespace tiller::test
