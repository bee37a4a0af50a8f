// The board chip of a Quote window's stock card, by clicks at points of the
// desk: its menu opens as often as the user likes, closed by Escape or by a
// board chosen between, and each board chosen is the window's.
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pickers/appbar_pickers.h"
#include "support/screen_fixture.h"
#include "support/system_keys.h"
#include "ui/controls/card_container.h"
#include "ui/selectors/popup_menus.h"
#include "ui/window/app_widget_controller.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class QuoteBoardChip : public ScreenFixture {
 protected:
  CtrlQuote* quote(const QString& tag) const { return dynamic_cast<CtrlQuote*>(findWindowController(tag)); }
  QuoteMain* view(const QString& tag) const { return dynamic_cast<QuoteMain*>(terminal->pageView(tag)); }
  static QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  // A click at the chip's point of the desk, and the menu that opened.
  QMenu* clickChip(const QString& tag) {
    AppbarSearchStock* picker = view(tag) ? view(tag)->picker() : nullptr;
    BoardPopupMenuButton* chip = picker ? picker->boardButton() : nullptr;
    if (!chip) return nullptr;
    QWidget* desk = &terminal->deskWindow();
    harness::click(desk, chip->mapTo(desk, chip->rect().center()));
    waitUntil([] { return openPopup() != nullptr; });
    return openPopup();
  }
  static void choose(QMenu* menu, const QString& board) {
    for (QAction* a : menu->actions())
      if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget() && w->defaultWidget()->accessibleName() == board) {
        harness::click(menu, menu->actionGeometry(a).center());
        spin(50);
        return;
      }
    ADD_FAILURE() << "no entry " << board.toStdString();
  }
  static void escape() {
    systemKey(Qt::Key_Escape);
    spin(50);
  }

  ScopedPageFactory quotePage{CtrlQuote::kPage, PageFactory::of<CtrlQuote, QuoteMain>()};
};

TEST_F(QuoteBoardChip, TheChipOpensAgainAfterEscapeAndAfterEachBoardChosen) {
  const QString tag = openPage(CtrlQuote::kPage, {{"stockCode", "BBCA"}}, Layout::Desk, QRectF(0, 0, 382, 499));
  ASSERT_FALSE(tag.isEmpty());
  CtrlQuote* c = quote(tag);
  ASSERT_NE(c, nullptr);
  spin(50);
  EXPECT_EQ(c->board(), "RG");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QMenu* menu = clickChip(tag);
    ASSERT_NE(menu, nullptr) << "the chip opened nothing";
    QPointer<QMenu> closed = menu;
    escape();
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_TRUE(closed.isNull());
  }
  // RG → TN → the chip again, and back to RG.
  for (const QString& board : {QStringLiteral("TN"), QStringLiteral("NG"), QStringLiteral("RG")}) {
    SCOPED_TRACE(board.toStdString());
    QMenu* menu = clickChip(tag);
    ASSERT_NE(menu, nullptr) << "the chip opened nothing";
    choose(menu, board);
    EXPECT_TRUE(waitUntil([&] { return c->board() == board; })) << c->board().toStdString();
    EXPECT_EQ(view(tag)->picker()->boardButton()->chipText(), board);
  }
  QMenu* menu = clickChip(tag);
  ASSERT_NE(menu, nullptr);
  escape();
  EXPECT_EQ(openPopup(), nullptr);
  closePage(tag);
}

}  // namespace
}  // namespace tiller::test
