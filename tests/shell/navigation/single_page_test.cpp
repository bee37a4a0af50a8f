// The page stack of the single-page layout: one controller per page, the
// arguments kept by page path, back to "Home", and the navigation that sends
// every call to the navigator of the layout in force.
#include "core/base/service_registry.h"
#include "core/service/keyboard_service.h"
#include "core/store/wlog.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk_probe.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// What happened to the controllers, in order.
QStringList& events() {
  // Built at first use and shared by the whole test program, so SetUp has to clear it or a case
  // would also see the hooks of the case before it.
  static QStringList e;
  return e;
}

// Each overridden hook notes itself before it calls the base, so the list gives the order in which
// hooks were entered even if a base hook sets off another one. Deactivations are counted per tag
// and stay out of that list.
class Traced : public ProbeController {
 public:
  using ProbeController::ProbeController;
  void onInit() override {
    events() << "init " + tag;
    ProbeController::onInit();
  }
  void onClose() override {
    events() << "close " + tag;
    ProbeController::onClose();
  }
  void onArgumentUpdated() override {
    events() << "arguments " + tag;
    ProbeController::onArgumentUpdated();
  }
  void onInActive() override {
    // The first access creates the entry at 0, so a tag that never went inactive simply reads 0.
    ++inactivesOf()[tag];
    ProbeController::onInActive();
  }
  // Kept outside the controllers: they are gone once their page leaves.
  static std::map<QString, int>& inactivesOf() {
    static std::map<QString, int> counts;
    return counts;
  }
};

PageFactory traced() { return PageFactory::of<Traced, ProbeView>(); }

SharedArguments args(const QString& key, const QVariant& value) {
  auto a = std::make_shared<WindowArguments>();
  a->insert(key, value);
  return a;
}

class SinglePage : public ::testing::Test {
 protected:
  // The old state is reset before the new navigation is built and registered; done the other way
  // round, the reset would hit the objects the case is about to use.
  void SetUp() override {
    resetTerminalState();
    KeyboardService::instance().reset();
    events().clear();
    Traced::inactivesOf().clear();
    nav = std::make_shared<ShellNavigation>();
    nav->onInit();
    // The aliasing constructor makes a pointer of the base type that shares ownership with nav, so
    // the registry entry keeps the same navigation alive and no second owner could delete it
    // twice.
    registry().put<NavigationHelper>(std::shared_ptr<NavigationHelper>(nav, nav.get()));
    stack = nav->cusNav.get();
  }
  // Dropping nav gives up only the fixture's share, as the registry was handed one too in SetUp.
  // The short spin lets events already posted run before the terminal state is reset.
  void TearDown() override {
    nav.reset();
    spin(5);
    resetTerminalState();
    KeyboardService::instance().reset();
  }

  // Gives nullptr both when no controller is registered under the tag and when the one found is
  // not a Traced, so a null check covers either case.
  static Traced* controller(const QString& tag) { return dynamic_cast<Traced*>(findWindowController(tag)); }
  // Bottom page first: with Home pushed over Quote the result is Quote, Home.
  QStringList names() const {
    QStringList out;
    for (const auto& p : stack->pages()) out << p->name();
    return out;
  }

  // Each of these gives the named page a factory for as long as the fixture lives. "Holiday" gets
  // none, and the case about pages that are not built depends on that.
  ScopedPageFactory home{"Home", traced()};
  ScopedPageFactory quote{"Quote", traced()};
  ScopedPageFactory order{"Order", traced()};
  ScopedPageFactory orderList{"Order List", traced()};
  ProbePages probes;
  std::shared_ptr<ShellNavigation> nav;
  // Borrowed from nav->cusNav, so it may be used only while the navigation exists.
  CusNavController* stack = nullptr;
};

TEST(SnakeForm, OfPageNames) {
  // A capital gets an underscore in front unless it starts the name, and a space becomes an
  // underscore itself. "Stock Favorite" therefore has two in the middle, and "GTC" falls apart
  // into g_t_c. A slash is kept, and the capital after it still gets its underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"Home", "home"},
      {"Stock Favorite", "stock__favorite"},
      {"GTC Order", "g_t_c__order"},
      {"Password/PIN Change", "password/_p_i_n__change"},
      {"Order", "order"},
  };
  for (const auto& [name, snake] : cases) EXPECT_EQ(CusNavController::toSnakeCase(name), snake) << name;
}

TEST_F(SinglePage, OpeningTheTopPageAgainOnlyGivesItTheNewArguments) {
  stack->offAll("Quote", args("stockCode", "BBCA"));
  Traced* first = controller("Quote.Primary");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(events(), QStringList({"init Quote.Primary", "arguments Quote.Primary"}));
  EXPECT_EQ(argumentsText(*stack->args()), "{stockCode: BBCA}");
  // Activated once by the opening. The same count at the end shows that opening the page again
  // does not activate it a second time.
  EXPECT_EQ(first->actives, 1);

  stack->offAll("Quote", args("stockCode", "TLKM"));
  EXPECT_EQ(controller("Quote.Primary"), first);
  // One update came with the opening and one with the second call; the controller itself was kept.
  EXPECT_EQ(first->argumentUpdates, 2);
  // The arguments are stored under the snake-case path "quote", not under the page name "Quote",
  // and the new map has replaced the old one.
  EXPECT_EQ(argumentsText(*stack->pageArguments().at("quote")), "{stockCode: TLKM}");
  // Without arguments nothing happens at all.
  stack->offAll("Quote");
  EXPECT_EQ(first->argumentUpdates, 2);
  EXPECT_EQ(stack->pages().size(), 1u);
  EXPECT_EQ(first->actives, 1);
}

TEST_F(SinglePage, APageThatReplacesAnotherComesAfterTheOldOneIsGone) {
  stack->offAll("Quote", args("stockCode", "BBCA"));
  ASSERT_NE(controller("Quote.Primary"), nullptr);
  // Cleared so that the list below holds nothing but the replacement.
  events().clear();
  stack->offAll("Order", args("typeOrder", 1));
  // Read from the static counts, because the Quote controller no longer exists at this point.
  EXPECT_EQ(Traced::inactivesOf()["Quote.Primary"], 1);
  // The old page must be closed before the new one is initialised; at no moment do both
  // controllers live side by side.
  EXPECT_EQ(events(), QStringList({"close Quote.Primary", "init Order.Primary", "arguments Order.Primary"}));
  EXPECT_EQ(controller("Quote.Primary"), nullptr);
  // count() is used since at() would throw for the path that has just been removed.
  EXPECT_EQ(stack->pageArguments().count("quote"), 0u);
  EXPECT_EQ(names(), QStringList({"Order"}));
  EXPECT_EQ(stack->currentPath(), "order");
  EXPECT_EQ(stack->currentPage(), "Order");
}

TEST_F(SinglePage, PagesThatAreNotListedOrNotBuiltChangeNothing) {
  stack->offAll("Quote");
  // Two different refusals: the first name is not in the page registry, the second is listed there
  // but has no factory. Both must be noticed before the stack is emptied, or Quote would be lost.
  for (const char* name : {"Nothing Like It", "Holiday"}) {
    stack->offAll(name, args("a", 1));
    EXPECT_EQ(names(), QStringList({"Quote"})) << name;
  }
  EXPECT_NE(controller("Quote.Primary"), nullptr);
}

TEST_F(SinglePage, BackGoesHomeAndHomeStays) {
  stack->back();  // empty: nothing
  EXPECT_TRUE(stack->pages().empty());
  stack->offAll("Quote", args("stockCode", "BBCA"));
  // Quote is the only page and is not Home, so back replaces it with Home and drops its arguments.
  stack->back();
  EXPECT_EQ(names(), QStringList({"Home"}));
  EXPECT_EQ(controller("Quote.Primary"), nullptr);
  EXPECT_EQ(stack->pageArguments().count("quote"), 0u);
  Traced* home = controller("Home.Primary");
  stack->back();
  EXPECT_EQ(names(), QStringList({"Home"}));
  // The same pointer as before: back on a lone Home leaves the page in place and does not rebuild
  // it.
  EXPECT_EQ(controller("Home.Primary"), home);
}

TEST_F(SinglePage, HomeIsPushedOnceOverTheStackAndBackReturnsToThePageUnder) {
  stack->to();
  // Home is already on top, so the second call adds nothing.
  stack->to();
  EXPECT_EQ(names(), QStringList({"Home"}));
  stack->offAll("Quote", args("stockCode", "BBCA"));
  Traced* quotePage = controller("Quote.Primary");
  stack->to();
  EXPECT_EQ(names(), QStringList({"Quote", "Home"}));
  // The path joins the snake-case names from the bottom up, which gives a page over another one
  // its own key for arguments.
  EXPECT_EQ(stack->currentPath(), "quote/home");
  EXPECT_EQ(quotePage->inactives, 1);
  EXPECT_EQ(stack->args(), nullptr);  // nothing stored under quote/home
  // The first page of a name, bottom first.
  EXPECT_EQ(stack->getPageController("Quote"), quotePage);
  // isTopPage() takes a full tag with its suffix, whereas getPageController() above takes the bare
  // page name.
  EXPECT_TRUE(stack->isTopPage("Home.Primary"));
  EXPECT_FALSE(stack->isTopPage("Quote.Primary"));

  stack->back();
  EXPECT_EQ(names(), QStringList({"Quote"}));
  // One activation from the opening and one from coming back into view.
  EXPECT_EQ(quotePage->actives, 2);
  EXPECT_EQ(argumentsText(*stack->args()), "{stockCode: BBCA}");
}

TEST_F(SinglePage, FindsNoControllerOfAPageThatIsNotOnTheStack) {
  EXPECT_FALSE(stack->isTopPage("Order List.Primary"));
  stack->offAll("Order List");
  // "Order" is the start of "Order List", so a match by prefix would wrongly find a controller
  // here.
  EXPECT_EQ(stack->getPageController("Order"), nullptr);
  EXPECT_NE(stack->getPageController("Order List"), nullptr);
  EXPECT_EQ(stack->getPageController("order list"), nullptr);  // names are exact
}

TEST_F(SinglePage, ClosingTakesEveryPageOffWithItsArguments) {
  stack->offAll("Quote", args("stockCode", "BBCA"));
  stack->to();
  events().clear();
  stack->onClose();
  // Pages are closed from the top down, the reverse of the order in which they were put on.
  EXPECT_EQ(events(), QStringList({"close Home.Primary", "close Quote.Primary"}));
  EXPECT_TRUE(stack->pages().empty());
  EXPECT_TRUE(stack->pageArguments().empty());
}

TEST_F(SinglePage, TheViewShowsTheTopPageAndLetsGoOfPagesThatLeave) {
  // The view is made over an empty stack and has to follow the changes that come later.
  CusNav view(stack);
  view.resize(480, 800);
  view.show();
  stack->offAll("Quote");
  stack->to();
  QWidget* quoteView = view.pageView("Quote.Primary");
  QWidget* homeView = view.pageView("Home.Primary");
  ASSERT_NE(quoteView, nullptr);
  ASSERT_NE(homeView, nullptr);
  EXPECT_EQ(view.topView(), homeView);
  EXPECT_TRUE(homeView->isVisible());
  EXPECT_FALSE(quoteView->isVisible());
  EXPECT_EQ(homeView->geometry(), view.rect());
  // A QPointer turns null when its widget is destroyed, so it can still be asked after the page
  // has left.
  QPointer<QWidget> gone = homeView;
  stack->back();
  EXPECT_EQ(view.pageView("Home.Primary"), nullptr);
  EXPECT_EQ(view.topView(), quoteView);
  EXPECT_TRUE(quoteView->isVisible());
  // The view forgets the page at once, but the widget is deleted later through a posted event. No
  // event loop runs here, so that event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

// ---------------------------------------------------------------- navigation

class Navigation : public SinglePage {
 protected:
  // Fills the argument map that probeWindow() has already made, so p.argument must not be null.
  ParameterWindow window(const QString& title, const QString& id, WindowArguments a = {}) {
    ParameterWindow p = probeWindow(title, id);
    *p.argument = std::move(a);
    return p;
  }
  static int controllersUnder(const QString& tag) { return findWindowController(tag) ? 1 : 0; }
  // Compares only the end of a line, from a comma on, so whatever stands before the text is
  // ignored while the text itself must be complete up to the last character.
  static bool logged(const QString& text) {
    for (const QString& l : WLog::lines())
      if (l.endsWith("," + text)) return true;
    return false;
  }
};

TEST_F(Navigation, OpenBackAndSwitchKeepOneControllerPerTag) {
  nav->openWidget(window("Order", "Primary", {{"typeOrder", 0}}));
  Traced* deskOrder = controller("Order.Primary.mdi");
  ASSERT_NE(deskOrder, nullptr);
  nav->openWidget(window("Order", "Primary", {{"typeOrder", 1}}));
  EXPECT_EQ(controller("Order.Primary.mdi"), deskOrder);
  // The second opening found the window by its tag, so it passed on the new arguments and added no
  // window.
  EXPECT_EQ(nav->mdiNav->windowsByTag().size(), 1u);
  EXPECT_EQ(argumentsText(nav->argument("Order.Primary.mdi")), "{typeOrder: 1}");

  nav->onChangeScreenMode(false);
  EXPECT_EQ(deskOrder->inactives, 1);
  nav->openWidget(window("Order", "Primary", {{"typeOrder", 0}}));
  Traced* pageOrder = controller("Order.Primary");
  ASSERT_NE(pageOrder, nullptr);
  // Each layout has its own controller for the same page: the desk tag ends in ".mdi", the
  // single-page tag does not.
  EXPECT_NE(pageOrder, deskOrder);
  nav->openWidget(window("Order", "Primary", {{"typeOrder", 1}}));
  EXPECT_EQ(controller("Order.Primary"), pageOrder);
  // In the single page the tag is not looked at.
  EXPECT_EQ(argumentsText(nav->argument("Anything")), "{typeOrder: 1}");
  nav->closeTopWidget();  // back: to "Home"
  EXPECT_EQ(controller("Order.Primary"), nullptr);
  EXPECT_EQ(names(), QStringList({"Home"}));

  nav->onChangeScreenMode(true);
  // One activation from the opening and one from the return to the desk. Opening the window again
  // with new arguments added none.
  EXPECT_EQ(deskOrder->actives, 2);
  EXPECT_EQ(controller("Order.Primary.mdi"), deskOrder);
  EXPECT_EQ(controller("Home.Primary")->inactives, 1);
  // The desk is in force again, so this closes the desk window and leaves the page stack alone.
  nav->closeTopWidget();
  EXPECT_EQ(controller("Order.Primary.mdi"), nullptr);
  EXPECT_EQ(controllersUnder("Home.Primary"), 1);  // the page stack survives the switch
}

TEST_F(Navigation, PageControllerIsTheFirstOpenOfItsNameInEachLayout) {
  nav->openWidget(window("Probe", "a"));
  nav->openWidget(window("Probe", "b"));  // on top
  ProbeController* first = dynamic_cast<ProbeController*>(findWindowController("Probe.a.mdi"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(nav->isOnFocus("Probe.a.mdi"));
  EXPECT_TRUE(nav->isOnFocus("Probe.b.mdi"));
  EXPECT_EQ(nav->pageController("Probe"), first);
  EXPECT_EQ(NavigationHelper::controllerFor<ProbeController>("Probe"), first);
  EXPECT_EQ(nav->pageController("Quote"), nullptr);

  nav->onChangeScreenMode(false);
  EXPECT_EQ(nav->pageController("Probe"), nullptr);  // the desk is not asked in the single page
  // The id "x" plays no part in the single page: the controller is found below as "Quote.Primary".
  nav->openWidget(window("Quote", "x"));
  stack->to();
  Traced* quotePage = controller("Quote.Primary");
  EXPECT_EQ(NavigationHelper::controllerFor<Traced>("Quote"), quotePage);
  EXPECT_TRUE(nav->isOnFocus("Home.Primary"));
  EXPECT_FALSE(nav->isOnFocus("Quote.Primary"));
}

TEST_F(Navigation, ArgumentsOfAnUnknownTagAreAnEmptyMap) {
  nav->openWidget(window("Probe", "a", {{"stockCode", "BBCA"}}));
  WindowArguments none = nav->argument("Probe.zz.mdi");
  EXPECT_TRUE(none.empty());
  // Changes the returned map and asks again, to show that unknown tags do not hand out one shared
  // map that a caller could fill.
  none.insert("x", 1);
  EXPECT_TRUE(nav->argument("Probe.zz.mdi").empty());
  EXPECT_EQ(argumentsText(nav->argument("Probe.a.mdi")), "{stockCode: BBCA}");
  nav->onChangeScreenMode(false);
  EXPECT_TRUE(nav->argument("Probe.a.mdi").empty());  // no page in the single page yet
}

TEST_F(Navigation, OpeningLogsThePageAndItsArguments) {
  nav->openWidget(window("Order", "Primary", {{"typeOrder", 0}}));
  EXPECT_TRUE(logged("Open Widget : Order :: args - {typeOrder: 0}"));
  nav->openWidget(window("Nothing Like It", "Primary"));
  // The line is written although no such page exists and nothing opens. With no arguments it ends
  // in a space after the title, which the comparison includes.
  EXPECT_TRUE(logged("Open Widget : Nothing Like It "));
  EXPECT_EQ(nav->mdiNav->windowsByTag().size(), 1u);
  nav->onChangeScreenMode(false);
  nav->openWidget(window("Nothing Like It", "Primary"));
  EXPECT_TRUE(stack->pages().empty());
  EXPECT_TRUE(logged("Change Screen Mode : Mobile"));
  nav->onChangeScreenMode(true);
  EXPECT_TRUE(logged("Change Screen Mode : Desktop"));
}

TEST_F(Navigation, SwitchingLayoutsDeactivatesAndReactivatesEachWindowOnce) {
  nav->openWidget(window("Probe", "a"));
  nav->openWidget(window("Probe One", "Primary"));
  auto* a = dynamic_cast<ProbeController*>(findWindowController("Probe.a.mdi"));
  auto* one = dynamic_cast<ProbeController*>(findWindowController("Probe One.Primary.mdi"));
  nav->onChangeScreenMode(false);
  nav->onChangeScreenMode(true);
  for (ProbeController* c : {a, one}) {
    // Just one, so opening the second window over the first did not deactivate it; only the switch
    // did.
    EXPECT_EQ(c->inactives, 1);
    EXPECT_EQ(c->actives, 2);
  }
  // Connection down and up in the desk: every window, nothing in the page stack.
  nav->inactiveAllPage();
  nav->activateAllPage();
  // The pair of calls adds one to each count: inactives go from 1 to 2 and actives from 2 to 3.
  EXPECT_EQ(a->inactives, 2);
  EXPECT_EQ(a->actives, 3);
}

}  // namespace
}  // namespace tiller::test
