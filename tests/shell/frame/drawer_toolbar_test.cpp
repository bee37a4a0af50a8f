// The drawer's toolbar in the whole terminal, by clicks at points of the main
// window: each control rebuilds the toolbar it sits in, and every one of them
// works again and again.
#include "core/store/local_storage.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/main/main_controller.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/grid_menu_widget.h"
#include "ui/menu/sidebar_scroller_menu.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class DrawerToolbar : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }

  MainScreen* screen() const {
    auto* wrapper = qobject_cast<MainScreenWrapper*>(app->navigator().currentPage());
    return wrapper ? wrapper->screen() : nullptr;
  }
  AppDrawer* drawer() const { return screen()->phone()->drawer(); }
  QStringList labels() const { return drawer()->toolbarLabels(); }

  // A click at the point of the main window where the control stands.
  void clickAt(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QWidget* window = app->window();
    harness::click(window, control->mapTo(window, control->rect().center()));
  }
  // A click on the toolbar button of that label; then the toolbar shows `after`.
  void clickTool(const QString& label, const QStringList& after) {
    SCOPED_TRACE(label.toStdString());
    clickAt(drawer()->toolbarButton(label));
    EXPECT_TRUE(waitUntil([&] { return labels() == after; }))
        << "toolbar: " << labels().join(", ").toStdString();
    spin(20);  // a deferred delete of the old buttons runs too
  }
  bool gridShown() const { return qobject_cast<GridMenuWidget*>(drawer()->menuArea()) != nullptr; }
};

TEST_F(DrawerToolbar, EveryToolbarControlWorksTwiceAndAgain) {
  app->window()->resize(1000, 760);
  ASSERT_TRUE(waitUntil([&] { return screen() && !screen()->isDesktopShown(); }));
  PhoneLayout* phone = screen()->phone();
  clickAt(phone->findChild<QWidget*>(QStringLiteral("drawerButton")));
  ASSERT_TRUE(waitUntil([&] { return phone->isDrawerOpen(); }));
  AppMenuController* menus = MainController::find()->menuController.get();
  ASSERT_NE(menus, nullptr);
  ASSERT_FALSE(menus->isGridMode());
  const QStringList list{"Grid View", "Edit Favorite Menu"};
  const QStringList grid{"List View", "Edit Favorite Menu"};
  const QStringList editing{"Back", "Save", "Reset"};
  ASSERT_EQ(labels(), list);

  // The view toggle, four times: each click inverts the view and stores it.
  for (int i = 0; i < 2; ++i) {
    clickTool("Grid View", grid);
    EXPECT_TRUE(waitUntil([&] { return gridShown(); }));
    EXPECT_TRUE(LocalStorage::userPreferencesDB.isSidebarModeGrid);
    clickTool("List View", list);
    EXPECT_TRUE(waitUntil([&] { return !gridShown(); }));
    EXPECT_FALSE(LocalStorage::userPreferencesDB.isSidebarModeGrid);
  }
  // Editing the favourites: "Reset" twice, "Back", then again with "Save".
  for (const QString& leave : {QStringLiteral("Back"), QStringLiteral("Save")}) {
    clickTool("Edit Favorite Menu", editing);
    EXPECT_TRUE(menus->isEditMode());
    EXPECT_TRUE(waitUntil([&] { return gridShown(); }));
    clickTool("Reset", editing);
    clickTool("Reset", editing);
    clickTool(leave, list);
    EXPECT_FALSE(menus->isEditMode());
    EXPECT_TRUE(waitUntil([&] { return !gridShown(); })) << "the stored list view again";
  }
  EXPECT_TRUE(phone->isDrawerOpen());
}

}  // namespace
}  // namespace tiller::test
