// The page registry: every page of the terminal with its declared id, the
// look-up by name, copies and their controllers.
#include "harness/live_app.h"
#include "shell/desk_probe.h"
#include "shell/pages/cus_nav_route.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

TEST(CusNavRoute, ListsEveryPageInOrderWithItsDeclaredId) {
  // These four have no declared id, so for them both isPrimaryID() and id() must say so; the other
  // pages must have one.
  const QStringList many = {"Test", "Quote", "Stock Chart", "Speed Order"};
  const QStringList names = {"Status Bar",
                             "Home",
                             "Holiday",
                             "Order",
                             "Test",
                             "Quote",
                             "Stock Favorite",
                             "Stock Ranking",
                             "Stock Chart",
                             "Stock Sector",
                             "Broker Ranking All",
                             "Broker Ranking By Stock",
                             "Running Trade",
                             "GTC Order",
                             "Historical GTC Order List",
                             "Speed Order",
                             "Account Info",
                             "Portfolio",
                             "Cash Withdraw",
                             "Exercise Right/Warrant",
                             "Password/PIN Change",
                             "Settings",
                             "AskMe",
                             "Historical Trade List",
                             "Historical Order List",
                             "Index",
                             "Index Detail",
                             "Order List",
                             "Trade List",
                             "Break Order",
                             "Break Order List",
                             "Trailing Order",
                             "Trailing Order List"};
  const auto& routes = CusNavRoute::routes();
  // At least, not exactly: pages can be added beyond the terminal's own kPageCount. The check is
  // an ASSERT because the loop below indexes the list up to that count, and names must be as long.
  ASSERT_GE(routes.size(), size_t(CusNavRoute::kPageCount));
  for (int i = 0; i < CusNavRoute::kPageCount; ++i) {
    const CusPage& p = routes[size_t(i)];
    EXPECT_EQ(p.name(), names[i]);
    EXPECT_EQ(p.isPrimaryID(), !many.contains(p.name())) << p.name();
    // Holds for the pages without a declared id as well, so a fresh copy of any listed page gets a
    // tag ending in "Primary".
    EXPECT_EQ(p.tagSuffix, "Primary") << p.name();
    EXPECT_EQ(p.id().has_value(), !many.contains(p.name())) << p.name();
  }
}

TEST(CusNavRoute, LooksUpNamesIgnoringCase) {
  ASSERT_NE(CusNavRoute::getCusPage("stock chart"), nullptr);
  EXPECT_EQ(CusNavRoute::getCusPage("STOCK CHART")->name(), "Stock Chart");
  // Only the case is ignored; the second space makes it another name.
  EXPECT_EQ(CusNavRoute::getCusPage("Stock  Chart"), nullptr);
  EXPECT_EQ(CusNavRoute::getCusPage(""), nullptr);
  // A factory can be given only to a page that is listed, and the result tells the caller that
  // nothing was stored.
  EXPECT_FALSE(CusNavRoute::provide("No Such Page", probeFactory()));
}

TEST(CusNavRoute, APageWithoutItsScreenCannotBeOpened) {
  EXPECT_FALSE(CusNavRoute::isAvailable("Holiday"));
  CusPage copy = CusPage::copyFrom(*CusNavRoute::getCusPage("Holiday"));
  // With no factory, onInit() leaves the controller null and does not fail, so whoever opens a
  // page has to check for that.
  copy.onInit();
  EXPECT_EQ(copy.controller(), nullptr);
  EXPECT_EQ(copy.widget(), nullptr);
  {
    // The factory holds for this block only; the check after it shows that the page is unavailable
    // again.
    ScopedPageFactory holiday("Holiday", probeFactory());
    EXPECT_TRUE(CusNavRoute::isAvailable("holiday"));
    EXPECT_TRUE(CusNavRoute::availablePages().contains("Holiday"));
  }
  EXPECT_FALSE(CusNavRoute::isAvailable("Holiday"));
  // A page added by a test or a tool is not one of the terminal's.
  ScopedExtraPage extra(CusPage("Probe", std::nullopt, probeFactory()));
  EXPECT_TRUE(CusNavRoute::isAvailable("Probe"));
  EXPECT_FALSE(CusNavRoute::availablePages().contains("Probe"));
  // The extra page counts in routes() and can be opened, yet availablePages() leaves it out.
  EXPECT_EQ(CusNavRoute::routes().size(), size_t(CusNavRoute::kPageCount) + 1);
}

// The whole terminal's start provides the shell's own pages; once that run
// has ended, the next case of the same program finds the registry as it was.
TEST(CusNavRoute, ARunOfTheWholeTerminalLeavesThePagesAsItFoundThem) {
  const QStringList before = CusNavRoute::availablePages();
  // If an earlier case had left Holiday provided, the comparison at the end would prove nothing,
  // so the case stops here.
  ASSERT_FALSE(before.contains("Holiday"));
  {
    // Lives in its own block so that its destructor, which has to undo the page factories, has run
    // before the registry is compared.
    harness::LiveApp app;
    QString error;
    ASSERT_TRUE(app.start(&error)) << error.toStdString();
    EXPECT_TRUE(CusNavRoute::isAvailable("Holiday"));
  }
  EXPECT_EQ(CusNavRoute::availablePages(), before);
  EXPECT_FALSE(CusNavRoute::isAvailable("Holiday"));
}

TEST(CusNavRoute, CopiesOwnIndependentControllers) {
  resetTerminalState();
  ScopedPageFactory quote("Quote", probeFactory());
  ScopedPageFactory order("Order", probeFactory());
  const CusPage& listed = *CusNavRoute::getCusPage("Quote");
  CusPage a = CusPage::copyFrom(listed);
  EXPECT_EQ(a.tag(), "Quote.Primary");
  EXPECT_FALSE(a.isPrimaryID());
  CusPage o = CusPage::copyFrom(*CusNavRoute::getCusPage("Order"));
  EXPECT_EQ(o.tag(), "Order.Primary");
  EXPECT_TRUE(o.isPrimaryID());

  // Set before onInit(), because the controller is registered under the tag as it stands then:
  // "Quote.one.mdi" here.
  a.tagSuffix = "one.mdi";
  CusPage b = CusPage::copyFrom(a);  // the suffix given to a is not copied
  EXPECT_EQ(b.tagSuffix, "Primary");
  b.tagSuffix = "two.mdi";
  a.onInit();
  b.onInit();
  ASSERT_NE(a.controller(), nullptr);
  ASSERT_NE(b.controller(), nullptr);
  // Both copies come from the same listed page, yet each onInit() makes a controller of its own.
  EXPECT_NE(a.controller(), b.controller());
  EXPECT_EQ(findWindowController("Quote.one.mdi"), a.controller());

  // Every view of a tag shares the one controller.
  auto* v1 = dynamic_cast<ProbeView*>(a.widget());
  auto* v2 = dynamic_cast<ProbeView*>(a.widget());
  ASSERT_TRUE(v1 && v2);
  EXPECT_NE(v1, v2);
  EXPECT_EQ(v1->controller(), v2->controller());
  delete v1;
  delete v2;

  a.onDispose();
  EXPECT_EQ(findWindowController("Quote.one.mdi"), nullptr);
  // Disposing of one copy removes only the controller under its own tag.
  EXPECT_EQ(findWindowController("Quote.two.mdi"), b.controller());
  b.onDispose();
  resetTerminalState();
}

}  // namespace
}  // namespace tiller::test
