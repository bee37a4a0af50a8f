// The login window's ⋮ menu in the whole terminal, by clicks at points of the
// window: it opens as often as the user likes, closed by Escape or by a
// choice between, and on a window system that does not blend windows (an X
// server without a compositing manager) the menu is opaque and shows its
// entries.
#include "shell/login/login_screen.h"
#include "support/screen_fixture.h"
#include "support/system_keys.h"
#include "ui/controls/card_container.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"
#include "ui/window/translucent_windows.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class LoginMenu : public ScreenFixture {
 protected:
  Start start() const override { return Start::LoginWindow; }
  void SetUp() override {
    translucent_windows::setReported(false);
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(app->route(), "/login");
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    translucent_windows::setReported(std::nullopt);
  }

  static QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // A click on ⋮ at its point of the window, and the menu that opened.
  QMenu* clickDots() {
    PopUpMenuButtonCustom* button = app->loginWindow()->menuButton();
    if (!button) return nullptr;
    QWidget* window = app->window();
    harness::click(window, button->mapTo(window, button->rect().center()));
    waitUntil([] { return openPopup() != nullptr; });
    return openPopup();
  }
  static QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget() && w->defaultWidget()->accessibleName() == text)
        return a;
    return nullptr;
  }
  static void escape() {
    systemKey(Qt::Key_Escape);
    spin(50);
  }
};

TEST_F(LoginMenu, TheMenuOpensAgainAfterEscapeAndAfterAChoiceAndIsDrawnWithoutBlending) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QMenu* menu = clickDots();
    ASSERT_NE(menu, nullptr) << "⋮ opened nothing";
    ASSERT_NE(entry(menu, "Generate Log"), nullptr);
    ASSERT_NE(entry(menu, "Clear Cache"), nullptr);
    spin(250);  // past its fade
    EXPECT_FALSE(menu->testAttribute(Qt::WA_TranslucentBackground));
    // Drawn: its panel at the top, opaque, the entries' text on it.
    const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor top = QColor::fromRgba(drawn.pixel(menu->width() / 2, 2));
    EXPECT_EQ(top.alpha(), 255);
    EXPECT_EQ(top.rgb(), GlobalStyle::themeColors().panel.rgb());
    const QRect text = menu->actionGeometry(entry(menu, "Generate Log"));
    int ink = 0;
    for (int x = text.left(); x <= text.right(); ++x)
      if (QColor::fromRgba(drawn.pixel(x, text.center().y())).rgb() != top.rgb()) ++ink;
    EXPECT_GT(ink, 5) << "no text on the entry";
    QPointer<QMenu> closed = menu;
    escape();
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_TRUE(closed.isNull());
  }
  // A choice closes it; it opens again.
  QMenu* menu = clickDots();
  ASSERT_NE(menu, nullptr);
  QAction* clear = entry(menu, "Clear Cache");
  ASSERT_NE(clear, nullptr);
  harness::click(menu, menu->actionGeometry(clear).center());
  spin(50);
  EXPECT_EQ(openPopup(), nullptr);
  ASSERT_NE(clickDots(), nullptr) << "⋮ opened nothing after a choice";
  escape();
  ASSERT_NE(clickDots(), nullptr);
  escape();
  EXPECT_EQ(app->route(), "/login");
}

// The menu is 140 pixels wide, its right edge under the right edge of ⋮, and
// 40 pixels below the button's top.
TEST_F(LoginMenu, TheMenuIs140PixelsWideUnderTheButton) {
  QMenu* menu = clickDots();
  ASSERT_NE(menu, nullptr);
  spin(250);  // past its fade
  EXPECT_EQ(menu->width(), 140);
  QWidget* face = app->loginWindow()->menuButton()->face();
  const QPoint button = face->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(menu->geometry().right(), button.x() + face->width() - 1);
  EXPECT_EQ(menu->y(), button.y() + 40);
  escape();
}

}  // namespace
}  // namespace tiller::test
