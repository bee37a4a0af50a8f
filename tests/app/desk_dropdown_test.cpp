// A drop-down list near the bottom of the desk, in the whole terminal as a
// user meets it: the "Advanced Orders" layout loaded from the Template menu
// puts Break Order List in the desk's lower row, and its status filter's list
// shows every entry inside the application's window, where a click at an
// entry's point chooses it. Opened upward over the Break Order window, a
// double-click on an entry chooses it and presses nothing under it. A list
// open on a desk window closes when the window narrows past the desk's width
// and the single page takes its place.
#include "whole_terminal.h"

#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/break_order_list/break_order_list_main.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/orders/order/order_controller.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/card_container.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/selectors/popup_menus.h"

#include <QMenu>
#include <QPointer>

namespace tiller::test {
namespace {

class DeskDropdown : public WholeTerminal {
 protected:
  void SetUp() override { setUpOnEmptyDesk(); }

  // The "Advanced Orders" layout loaded from the Template menu at the size
  // the terminal first takes on a screen of 1,280 × 720, where the desk's
  // lower row sits low in the window; the tags of its windows that the test
  // asks for, each shown and past its PIN gate.
  std::map<QString, QString> loadAdvancedOrders(const QStringList& pages) {
    std::map<QString, QString> tags;
    window()->resize(1280, 720);
    EXPECT_TRUE(waitUntil([&] { return window()->height() == 720; }));
    const QStringList before = deskTags();
    EXPECT_TRUE(clickMenuBar({TemplateMenu::kTitle, TemplateMenu::kSelect, QStringLiteral("Advanced Orders"),
                              QStringLiteral("Load")}));
    for (const QString& page : pages) {
      QString& tag = tags[page];
      EXPECT_TRUE(waitUntil([&] { return !(tag = newWindow(before, page)).isEmpty(); })) << page.toStdString();
      EXPECT_TRUE(waitUntil([&] { return pageView(tag) && pageView(tag)->isVisible(); })) << page.toStdString();
      if (pageView(tag)) passPinGate(pageView(tag));
    }
    // The user's window is the active one, where the keys go.
    window()->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return window()->isActiveWindow(); }));
    return tags;
  }
};

// Whether a click at the widget's centre reaches it: inside the window and
// under nothing else.
::testing::AssertionResult reachable(QWidget* w) {
  QWidget* top = w->window();
  const QPoint at = w->mapTo(top, w->rect().center());
  if (!top->rect().contains(w->mapTo(top, w->rect().topLeft())) ||
      !top->rect().contains(w->mapTo(top, w->rect().bottomRight())))
    return ::testing::AssertionFailure() << "outside the window at " << at.x() << "," << at.y();
  QWidget* under = top->childAt(at);
  if (under != w && !w->isAncestorOf(under))
    return ::testing::AssertionFailure() << (under ? under->metaObject()->className() : "nothing") << " "
                                         << (under ? under->objectName().toStdString() : "") << " covers it at "
                                         << at.x() << "," << at.y();
  return ::testing::AssertionSuccess();
}

TEST_F(DeskDropdown, TheStatusFilterOfTheLowerRowShowsEveryEntryAndTheLastIsChosenByAClick) {
  const QString tag = loadAdvancedOrders({CtrlBreakOrderList::kPage})[CtrlBreakOrderList::kPage];
  ASSERT_FALSE(HasFailure());
  auto* list = dynamic_cast<BreakOrderListMain*>(pageView(tag));
  ASSERT_NE(list, nullptr);
  QPointer<DropdownSelector> status = list->findChild<DropdownSelector*>(QStringLiteral("statusFilter"));
  ASSERT_TRUE(waitUntil([&] { return status && status->isVisible(); }));
  ASSERT_GT(status->options().items.size(), 4);
  // Less room below the field than its list takes.
  const int fieldBottom = status->mapTo(window(), QPoint(0, status->height())).y();
  ASSERT_GT(fieldBottom + 5 + status->visibleHeight(), window()->height());

  harness::PointerDevice::click(window(), status->mapTo(window(), status->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return status && status->isListOpen(); }));
  spin(250);  // past the scroll to the chosen entry
  QWidget* box = status->listBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(reachable(box));
  const int last = int(status->options().items.size()) - 1;
  // The chosen "All" at the top, the four entries that show at once are under the pointer.
  ASSERT_EQ(status->scrollOffset(), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(status->entry(i), nullptr);
    EXPECT_TRUE(reachable(status->entry(i)));
  }
  // The last entry, scrolled into view by the arrow keys, is chosen by a click.
  for (int i = status->focusedIndex(); i < last; ++i) EXPECT_TRUE(pressKey(Qt::Key_Down));
  ASSERT_TRUE(waitUntil([&] { return status->focusedIndex() == last; }));
  ASSERT_TRUE(waitUntil([&] { return status->scrollOffset() == status->listHeight() - status->visibleHeight(); }));
  FlatTileButton* lastEntry = status->entry(last);
  ASSERT_TRUE(reachable(lastEntry));
  harness::PointerDevice::click(window(), lastEntry->mapTo(window(), lastEntry->rect().center()));
  EXPECT_TRUE(waitUntil([&] { return status && !status->isListOpen(); }));
  EXPECT_EQ(status->selectedIndex(), last);
}

TEST_F(DeskDropdown, AListOpenWhenTheDeskGivesWayToTheSinglePageCloses) {
  const QStringList before = deskTags();
  ASSERT_TRUE(clickMenuBar({menuGroupOf(OrderController::kPage), OrderController::kPage}));
  QString tag;
  ASSERT_TRUE(waitUntil([&] { return !(tag = newWindow(before, OrderController::kPage)).isEmpty(); }));
  ASSERT_TRUE(waitUntil([&] { return pageView(tag) && pageView(tag)->isVisible(); }));
  ASSERT_NO_FATAL_FAILURE(passPinGate(pageView(tag)));
  QWidget* view = pageView(tag);
  QPointer<DropdownSelector> type = view->findChild<DropdownSelector*>(QStringLiteral("typeOrderMenu"));
  auto* picker = view->findChild<AppbarSearchStock*>();
  ASSERT_TRUE(type && picker);
  QPointer<CardContainer> chip = picker->boardButton()->button()->face();
  const auto shownLayers = [&] {
    int n = 0;
    for (auto* layer : window()->findChildren<OverlayLayer*>()) n += layer->isVisible();
    return n;
  };
  const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  // The type's drop-down list, then the board chip's menu.
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "board menu" : "order type list");
    ASSERT_TRUE(waitUntil([&] { return type && type->isVisible() && chip && chip->isVisible(); }));
    QWidget* field = menu ? static_cast<QWidget*>(chip) : type.data();
    harness::PointerDevice::click(window(), field->mapTo(window(), field->rect().center()));
    if (menu)
      ASSERT_TRUE(waitUntil([&] { return openMenu() != nullptr; }));
    else
      ASSERT_TRUE(waitUntil([&] { return type->isListOpen() && shownLayers() == 1; }));

    window()->resize(1100, window()->height());
    ASSERT_TRUE(waitUntil([&] { return !screen()->isDesktopShown(); }));
    spin(20);
    EXPECT_EQ(shownLayers(), 0) << "a list stays over the single page";
    EXPECT_EQ(openMenu(), nullptr);
    if (type) { EXPECT_FALSE(type->isListOpen()); }

    ASSERT_NO_FATAL_FAILURE(setLayout(Layout::Desk));
  }
  // Back on the desk the window's list opens again, and the keys reach it.
  window()->activateWindow();
  ASSERT_TRUE(waitUntil([&] { return window()->isActiveWindow(); }));
  harness::PointerDevice::click(window(), type->mapTo(window(), type->rect().center()));
  EXPECT_TRUE(waitUntil([&] { return type->isListOpen() && shownLayers() == 1; }));
  EXPECT_TRUE(pressKey(Qt::Key_Escape));
  EXPECT_TRUE(waitUntil([&] { return !type->isListOpen(); }));
  closePage(tag);
}

TEST_F(DeskDropdown, ADoubleClickOnAnEntryOverTheBreakOrderWindowsBuyChoosesItAndOpensNoConfirmation) {
  auto tags = loadAdvancedOrders({CtrlBreakOrder::kPage, CtrlBreakOrderList::kPage});
  ASSERT_FALSE(HasFailure());
  auto* breakOrder = dynamic_cast<CtrlBreakOrder*>(findWindowController(tags[CtrlBreakOrder::kPage]));
  QWidget* list = pageView(tags[CtrlBreakOrderList::kPage]);
  ASSERT_TRUE(breakOrder && list);
  QPointer<DropdownSelector> status = list->findChild<DropdownSelector*>(QStringLiteral("statusFilter"));
  ASSERT_TRUE(waitUntil([&] { return status && status->isVisible(); }));
  QWidget* buy = nullptr;
  for (auto* b : pageView(tags[CtrlBreakOrder::kPage])->findChildren<QWidget*>(QStringLiteral("orderButton")))
    if (b->isVisible()) buy = b;
  ASSERT_NE(buy, nullptr);

  harness::PointerDevice::click(window(), status->mapTo(window(), status->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return status && status->isListOpen(); }));
  FlatTileButton* all = status->entry(0);
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(waitUntil([&] { return reachable(all); }));  // past the list's scroll to the chosen entry
  const QPoint at = all->mapTo(window(), all->rect().center());
  // The list opened upward, over the Break Order window's BUY.
  ASSERT_TRUE(buy->rect().contains(buy->mapFrom(window(), at)));

  harness::PointerDevice::doubleClick(window(), at);
  EXPECT_TRUE(waitUntil([&] { return status && !status->isListOpen(); }));
  EXPECT_EQ(status->selectedIndex(), 0);
  EXPECT_FALSE(breakOrder->isWidgetDialogIdOpen(breakOrder->confirmDialogId)) << "the second press pressed BUY";

  // The point is BUY's now: a click there opens its confirmation.
  harness::PointerDevice::click(window(), at);
  EXPECT_TRUE(waitUntil([&] { return breakOrder->isWidgetDialogIdOpen(breakOrder->confirmDialogId); }));
}

}  // namespace
}  // namespace tiller::test
