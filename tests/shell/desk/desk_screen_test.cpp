// The desk signed in against the exchange: a page's real-time keys come
// back to where they were when it closes, and a layout saved to the
// exchange comes back with the same windows in the same places.
#include "core/base/global_variables.h"
#include "core/service/template_controller.h"
#include "exchange/template_store.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/desk_probe.h"
#include "shell/live_probe.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;
using Keys = std::map<QString, int>;

class DeskScreen : public ScreenFixture {
 protected:
  ScopedExtraPage live{CusPage(QStringLiteral("Live Probe"), std::nullopt, liveProbeFactory())};
  ProbePages probes;
};

TEST_F(DeskScreen, APageGivesBackTheKeysItHeld) {
  const Keys before = heldKeys();
  const QString first = openPage("Live Probe", {{"stockCode", "BBCA"}});
  ASSERT_FALSE(first.isEmpty());
  ASSERT_TRUE(waitForLiveData());
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}}));
  auto* price = terminal->pageView(first)->findChild<QLabel*>("lastPrice");
  ASSERT_NE(price, nullptr);
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return price->text() != "-"; }));

  // A second window of the same stock shares the one subscription.
  const QString second = openPage("Live Probe", {{"stockCode", "BBCA"}});
  const QString other = openPage("Live Probe", {{"stockCode", "TLKM"}});
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.BBCA.RG", 1}, {"QT.TLKM.RG", 1}}));
  closePage(first);
  LiveTerminal::spin(50);
  EXPECT_EQ(heldKeys(), (Keys{{"QT.BBCA.RG", 1}, {"QT.TLKM.RG", 1}}));
  closePage(second);
  closePage(other);
  EXPECT_TRUE(holdsReturnTo(before));

  // Deactivated (connection down, layout switch) the keys go; activated they come back.
  const QString again = openPage("Live Probe", {{"stockCode", "ASII"}});
  ASSERT_TRUE(holdsReturnTo(Keys{{"QT.ASII.RG", 1}}));
  terminal->desk().inActiveAllWindows();
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->desk().activeAllWindows();
  EXPECT_TRUE(holdsReturnTo(Keys{{"QT.ASII.RG", 1}}));
  closePage(again);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(DeskScreen, APageWithoutAScreenDoesNotOpen) {
  EXPECT_TRUE(openPage("Holiday").isEmpty());
  EXPECT_TRUE(openPage("Holiday", {}, Layout::SinglePage).isEmpty());
  EXPECT_TRUE(terminal->desk().windowsByTag().empty());
  EXPECT_TRUE(terminal->navigation().cusNav->pages().empty());
}

TEST_F(DeskScreen, ALayoutSavedToTheExchangeComesBackInPlace) {
  ScopedPageFactory quote("Quote", liveProbeFactory());
  TemplateController& templates = terminal->templates();
  openPage("Quote", {{"stockCode", "BBRI"}}, Layout::Desk, QRectF(0, 0, 382, 499));
  openPage("Probe One", {}, Layout::Desk, QRectF(382, 0, 764, 499));
  openPage("Probe", {}, Layout::Desk, QRectF(1146, 0, 382, 998));
  openPage("Probe", {}, Layout::Desk, QRectF(0, 499, 382, 499));
  LiveTerminal::spin(20);
  const std::vector<ParameterWindow> saved = terminal->desk().getListWindow();
  ASSERT_EQ(saved.size(), 4u);

  templates.templateName = "Trading";
  ASSERT_TRUE(templates.requestSaveAsNewTemplate(true));
  // Beside the layout the users file gives the demo users ("Advanced Orders").
  auto stored = [&] {
    std::vector<exchange::TemplateStore::Layout> own;
    for (const auto& l : terminal->exchange().templates().layouts("ANDI"))
      if (l.name != "Advanced Orders.web") own.push_back(l);
    return own;
  };
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return stored().size() == 1; }));
  EXPECT_EQ(stored().front().name, "Trading.web");
  EXPECT_TRUE(stored().front().isDefault);
  EXPECT_EQ(stored().front().windowCount, 4);

  terminal->desk().deleteAllWindows();
  ASSERT_TRUE(terminal->desk().getListWindow().empty());

  // As after the next sign-in: a new service asks the exchange.
  terminal->templates().templates.clear();
  terminal->templates().currentTemplate = "Default";
  terminal->templates().requestTemplateGroupNames();
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return terminal->desk().getListWindow().size() == 4; }));
  EXPECT_EQ(terminal->templates().currentTemplate(), "Trading");
  EXPECT_EQ(terminal->templates().defaultTemplate(), "Trading");
  const std::vector<ParameterWindow> loaded = terminal->desk().getListWindow();
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_TRUE(loaded[i].isSame(saved[i])) << loaded[i].title << " " << loaded[i].x << "," << loaded[i].y;
    // A page that may be open several times gets a new id; a single-window page keeps "Primary".
    EXPECT_EQ(loaded[i].title != "Probe One", loaded[i].id != saved[i].id);
  }
  EXPECT_EQ(loaded[1].id, "Primary.mdi");
  EXPECT_EQ(argumentsText(loaded[0].arguments()), "{stockCode: BBRI}");
  EXPECT_TRUE(LiveTerminal::waitUntil([&] { return !terminal->templates().isLayoutChanged(); }));

  // Another user's session cannot read them.
  for (const auto& l : terminal->exchange().templates().layouts("SITI")) EXPECT_NE(l.name, "Trading.web");
}

}  // namespace
}  // namespace tiller::test
