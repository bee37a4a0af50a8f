// A dialog open when the connection comes back with a new client tag closes:
// what it was about belongs to the session that ended. The top one closes,
// as its Escape would close it: the processing notice, which the user may
// not dismiss, stays, and so does the platform's file dialog, the user's own.
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/service/template_controller.h"
#include "core/stomp/stomp_connection.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shell/templates/template_name_dialog.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/notify/notification_dialog.h"
#include "ui/notify/snackbar.h"
#include "ui/ui_events.h"
#include "ui/window/app_widget_controller.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class ReconnectionDialogs : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }

  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }

  // The server drops the socket; the terminal connects again by itself and
  // gets a new client tag.
  ::testing::AssertionResult reconnect() {
    const QString before = GlobalVariables::clientTag();
    run().exchange().dropSockets();
    if (!waitUntil([&] { return !GlobalVariables::clientTag().isEmpty() && GlobalVariables::clientTag() != before &&
                                app->connection().state() == StompState::CONNECTED; },
                   10000))
      return ::testing::AssertionFailure() << "no new client tag";
    spin(50);
    return ::testing::AssertionSuccess();
  }

  static TemplateNameDialog* nameDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TemplateNameDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }
};

TEST_F(ReconnectionDialogs, ANewClientTagClosesTheDialogOnTop) {
  app->window()->resize(1400, 800);
  ASSERT_TRUE(waitUntil([&] { return wrapper()->menuBar() != nullptr && wrapper()->menuBar()->templateMenu(); }));
  TemplateController* templates = MainController::find()->templateController.get();
  ASSERT_TRUE(waitUntil([&] { return templates->templates.find(TemplateController::kDefault) != nullptr; }));
  const QString layout = templates->currentTemplate();

  // The layout name dialog, from the Template menu's "New template".
  TemplateMenu* menu = wrapper()->menuBar()->templateMenu();
  menu->popup(app->window()->mapToGlobal(QPoint(400, 40)));
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
  click(menu->newButton());
  QPointer<TemplateNameDialog> dialog;
  ASSERT_TRUE(waitUntil([&] { return (dialog = nameDialog()) != nullptr; }));
  ASSERT_TRUE(reconnect());
  EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
  EXPECT_EQ(templates->currentTemplate(), layout);  // nothing was saved

  // A notice closes the same way; the processing notice stays.
  NotificationPopup::showWarning(QStringLiteral("Order sent"), QStringLiteral("Order"));
  QPointer<NotificationDialog> warning = app->root().snackbars()->warningDialog();
  ASSERT_TRUE(warning && warning->isVisible());
  ASSERT_TRUE(reconnect());
  EXPECT_TRUE(waitUntil([&] { return !warning || !warning->isVisible(); }));

  NotificationPopup::showLoading();
  QPointer<NotificationDialog> loading = app->root().snackbars()->loadingDialog();
  ASSERT_TRUE(loading && loading->isVisible());
  ASSERT_TRUE(reconnect());
  EXPECT_TRUE(loading && loading->isVisible());
  NotificationPopup::closeLoading();
}

// Dialogs drawn inside a window close the same way: the top one, that of the
// highest window that has one. A wait its user may not dismiss stays, and
// so does what lies under it.
TEST_F(ReconnectionDialogs, ANewClientTagClosesTheTopDialogInsideAWindow) {
  app->window()->resize(1600, 1000);
  MainController* main = MainController::find();
  ASSERT_TRUE(waitUntil([&] { return main->isDesktopMode(); }));
  const auto page = [](const char* name) {
    return dynamic_cast<AppWidgetController*>(ShellNavigation::find()->pageController(QLatin1String(name)));
  };
  main->menuGroupData->clickMenu(QStringLiteral("Settings"));
  ASSERT_TRUE(waitUntil([&] { return page("Settings") != nullptr; }));
  main->menuGroupData->clickMenu(QStringLiteral("Holiday"));
  ASSERT_TRUE(waitUntil([&] { return page("Holiday") != nullptr; }));
  AppWidgetController* below = page("Settings");
  AppWidgetController* above = page("Holiday");  // opened last: on top
  const auto text = [](const char* t) {
    return WidgetDialog([t](const QString&) -> QWidget* { return new QLabel(QLatin1String(t)); });
  };
  const QString lower = below->showWidgetDialog(text("lower"));
  const QString upper = above->showWidgetDialog(text("upper"));
  spin(50);
  ASSERT_TRUE(reconnect());
  EXPECT_FALSE(above->isWidgetDialogIdOpen(upper));
  EXPECT_TRUE(below->isWidgetDialogIdOpen(lower));

  WidgetDialog waiting = text("waiting");
  waiting.isDismissable = false;
  const QString wait = above->showWidgetDialog(waiting);
  ASSERT_TRUE(reconnect());
  EXPECT_TRUE(above->isWidgetDialogIdOpen(wait));
  EXPECT_TRUE(below->isWidgetDialogIdOpen(lower));

  above->closeWidgetDialogId(wait);
  ASSERT_TRUE(reconnect());
  EXPECT_FALSE(below->isWidgetDialogIdOpen(lower));

  // The single page: its own dialog.
  app->window()->resize(1100, 800);
  ASSERT_TRUE(waitUntil([&] { return !main->isDesktopMode(); }));
  main->menuGroupData->clickMenu(QStringLiteral("Settings"));
  AppWidgetController* single = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (single = page("Settings")) != nullptr; }));
  const QString own = single->showWidgetDialog(text("own"));
  ASSERT_TRUE(reconnect());
  EXPECT_FALSE(single->isWidgetDialogIdOpen(own));
}

// Only the dialog on top closes, and never the platform's file dialog.
TEST(TopDialog, OnlyTheTopOneClosesAndTheFileDialogStays) {
  ThemeScope theme;
  QWidget window;
  window.resize(800, 600);
  window.show();
  QPointer<NotificationDialog> below = NotificationDialog::warning("below", "Notice", &window);
  below->show();
  QPointer<NotificationDialog> above = NotificationDialog::warning("above", "Notice", &window);
  above->show();
  RootApplication::closeTopDialog();
  EXPECT_FALSE(above->isVisible());
  EXPECT_TRUE(below->isVisible());

  QFileDialog files(&window, QStringLiteral("Please select an output file:"));
  files.open();
  ASSERT_EQ(QApplication::activeModalWidget(), &files);
  RootApplication::closeTopDialog();
  EXPECT_TRUE(files.isVisible());
  EXPECT_TRUE(below->isVisible());
  files.reject();

  RootApplication::closeTopDialog();
  EXPECT_FALSE(below->isVisible());
  RootApplication::closeTopDialog();  // none left: nothing happens
}

}  // namespace
}  // namespace tiller::test
