// The main window end to end: the whole terminal started as a user starts
// it, signed in through the login window against the in-process exchange,
// driven through its real widgets.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "exchange/market_feed.h"
#include "exchange/template_store.h"
#include "shell/frame/connection/connection_widget.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/frame/panic/panic_banner.h"
#include "shell/frame/status_bar/status_bar_controller.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/frame/title_bar/title_bar.h"
#include "shell/login/login_controller.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/routes/root_application.h"
#include "shell/routes/route_navigator.h"
#include "shell/templates/template_name_dialog.h"
#include "core/service/template_controller.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/navigation/navigation_helper.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "support/screen_pixels.h"
#include "ui/ui_events.h"
#include "ui/controls/app_buttons.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/theme/global_style.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "support/colour_contrast.h"
#include "ui/ui_keys.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/window/translucent_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QWindow>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class MainWindow : public ScreenFixture {
 protected:
  Start start() const override { return Start::MainWindow; }
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions options;
    options.marketTick = std::chrono::milliseconds(100);
    return options;
  }
  void SetUp() override {
    MainController::heartbeatPeriod = std::chrono::milliseconds(300);
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(wrapper(), nullptr);
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    MainController::heartbeatPeriod = std::chrono::seconds(60);
  }

  MainScreenWrapper* wrapper() const { return qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()); }
  MainScreen* screen() const { return wrapper() ? wrapper()->screen() : nullptr; }
  void resizeTo(int width, int height = 800) {
    app->window()->resize(width, height);
    spin(50);
  }
};

TEST_F(MainWindow, SignedInTheDeskShowsTheMenusAndTheLiveStatusBar) {
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return screen()->isDesktopShown(); }));
  AppMenuBar* menus = wrapper()->menuBar();
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->menuTitles(), (QStringList{"Account Info", "Index", "Stock", "Broker", "Order", "Advanced Order",
                                              "Template"}));
  // The status bar: the composite index moving, the server and the user.
  ASSERT_TRUE(waitUntil([&] { return screen()->statusBar() != nullptr; }));
  auto* bar = qobject_cast<StatusBarScreen*>(screen()->statusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->hostShown(), app->exchange().hostPort());
  EXPECT_EQ(bar->userShown(), app->loginId());
  StatusBarController* status = bar->controller();
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(waitUntil([&] { return status->composite().lastPrice > 0; }));
  const auto first = status->composite().lastPrice;
  EXPECT_TRUE(waitUntil([&] { return status->composite().lastPrice != first; }));
  EXPECT_FALSE(screen()->connectionOverlay()->isVisible());
}

TEST_F(MainWindow, BelowTwelveHundredPixelsTheSinglePageLayoutTakesOver) {
  resizeTo(1200);
  EXPECT_TRUE(screen()->isDesktopShown());
  EXPECT_NE(wrapper()->menuBar(), nullptr);
  resizeTo(1100);
  EXPECT_FALSE(screen()->isDesktopShown());
  EXPECT_EQ(wrapper()->menuBar(), nullptr);  // the title bar keeps only its label and buttons
  EXPECT_TRUE(wrapper()->titleBar()->isVisible());
  // The drawer holds the whole menu; an entry opened from it becomes the page, titled by its name.
  PhoneLayout* phone = screen()->phone();
  phone->openDrawer();
  EXPECT_TRUE(phone->isDrawerOpen());
  EXPECT_EQ(phone->drawer()->toolbarLabels(), (QStringList{"Grid View", "Edit Favorite Menu"}));
  ASSERT_NE(phone->drawer()->menuArea(), nullptr);
  MainController::find()->menuGroupData->clickMenu("Settings");
  ASSERT_TRUE(waitUntil([&] { return phone->titleShown() == "Settings"; }));
  EXPECT_NE(phone->pages()->topView(), nullptr);
  // The window size is kept for the next start.
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsWidth, 1100);
}

TEST_F(MainWindow, TheServerDroppingShowsTheOverlayAndRetryReconnects) {
  resizeTo(1400);
  ConnectionWidget* overlay = screen()->connectionOverlay();
  dropServer();
  ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return overlay->title() == "DISCONNECT"; }));
  EXPECT_FALSE(overlay->statusText().isEmpty());
  EXPECT_TRUE(waitUntil([&] { return wrapper()->menuBar()->menuTitles().isEmpty(); }));
  serverBack();
  click(overlay->retryButton());
  ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
  EXPECT_TRUE(waitUntil([&] { return !wrapper()->menuBar()->menuTitles().isEmpty(); }));
}

TEST_F(MainWindow, APanicBitFromTheHeartbeatShowsTheBanner) {
  resizeTo(1400);
  EXPECT_EQ(wrapper()->menuBar()->ticker(), nullptr);
  app->exchange().market().heartbeatStatus = 0x0040;
  ASSERT_TRUE(waitUntil([&] { return wrapper()->menuBar()->ticker() != nullptr; }));
  EXPECT_EQ(wrapper()->menuBar()->ticker()->message(), PanicTexts::message(1));
  // In the single-page layout the title alternates with the message.
  resizeTo(1000);
  EXPECT_TRUE(waitUntil([&] { return screen()->phone()->isPanicBannerShown(); }));
  app->exchange().market().heartbeatStatus = 0;
  EXPECT_TRUE(waitUntil([&] { return !screen()->phone()->isPanicBannerShown(); }));
}

TEST_F(MainWindow, LogOutReturnsToTheLoginWindowAndClearsTheUsersData) {
  ASSERT_NE(MainController::find(), nullptr);
  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login"; }));
  spin(50);
  EXPECT_EQ(MainController::find(), nullptr);
  EXPECT_EQ(qobject_cast<MainScreenWrapper*>(app->navigator().currentPage()), nullptr);
  EXPECT_FALSE(AuthService::find()->currentLogin().loginId.has_value());
  EXPECT_NE(LoginController::find(), nullptr);
  // Signing in again builds a fresh main window.
  ASSERT_TRUE(reachMainWindow());
  EXPECT_NE(MainController::find(), nullptr);
}

// Escape as the platform delivers it: to the window, whose key goes to the
// open pop-up when there is one.
void pressEscapeInWindow(QWidget* window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &release);
}

// An open menu or pop-up gets the keys before the main window's Escape:
// Escape closes the menu and leaves the windows; the next one closes the top
// window. In the single-page layout the user menu closes the same way.
TEST_F(MainWindow, EscapeClosesAnOpenMenuBeforeAnyWindow) {
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return screen()->isDesktopShown() && wrapper()->menuBar() != nullptr; }));
  ASSERT_TRUE(showActive(*app->window()));
  // The saved layout arrives after sign-in and replaces the desk's windows:
  // the windows of this test open once it has been laid out.
  auto* templates = ServiceRegistry::instance().find<TemplateController>();
  ASSERT_NE(templates, nullptr);
  ASSERT_TRUE(waitUntil([&] { return templates->templates.find(TemplateController::kDefault) != nullptr; }));
  spin(50);
  MainController* main = MainController::find();
  main->menuGroupData->clickMenu("Holiday");
  main->menuGroupData->clickMenu("Settings");
  auto* desk = main->navigationHelper->mdiNav.get();
  ASSERT_TRUE(waitUntil([&] { return desk->getListWindow().size() == 2; }));

  QMenu* stock = wrapper()->menuBar()->menu("Stock");
  ASSERT_NE(stock, nullptr);
  stock->popup(app->window()->mapToGlobal(QPoint(200, 40)));
  ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == stock; }));
  pressEscapeInWindow(app->window());
  EXPECT_TRUE(waitUntil([&] { return !stock->isVisible(); }));
  spin(50);
  EXPECT_EQ(desk->getListWindow().size(), 2u);  // no window went with it
  pressEscapeInWindow(app->window());
  EXPECT_TRUE(waitUntil([&] { return desk->getListWindow().size() == 1; }));

  // The single-page layout: the user menu, over a page.
  resizeTo(1000);
  ASSERT_TRUE(waitUntil([&] { return !screen()->isDesktopShown(); }));
  main->menuGroupData->clickMenu("Settings");
  ASSERT_TRUE(waitUntil([&] { return screen()->phone()->titleShown() == "Settings"; }));
  auto* user = screen()->phone()->findChild<AppGenerateButton*>("userMenu");
  ASSERT_NE(user, nullptr);
  click(user);
  QMenu* menu = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
  QPointer<QMenu> open = menu;
  pressEscapeInWindow(app->window());
  EXPECT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
  spin(50);
  EXPECT_EQ(screen()->phone()->titleShown(), "Settings");  // the page stays
}

// "New template" and "Rename" of the Template menu open the name dialog.
TEST_F(MainWindow, TheTemplateMenuOpensTheNameDialogForNewAndRename) {
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return wrapper()->menuBar() != nullptr && wrapper()->menuBar()->templateMenu(); }));
  auto shown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TemplateNameDialog*>(w); d && d->isVisible()) return d;
    return static_cast<TemplateNameDialog*>(nullptr);
  };
  TemplateMenu* menu = wrapper()->menuBar()->templateMenu();
  menu->popup(app->window()->mapToGlobal(QPoint(400, 40)));
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
  click(menu->newButton());
  TemplateNameDialog* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = shown()) != nullptr; }));
  ASSERT_NE(dialog->setDefaultBox(), nullptr);  // a new layout may become the default
  typeInto(dialog->nameField(), "Morning");
  click(dialog->confirmButton());
  TemplateController* templates = MainController::find()->templateController.get();
  EXPECT_TRUE(waitUntil([&] { return templates->currentTemplate() == "Morning"; }));
  EXPECT_TRUE(waitUntil([&] { return shown() == nullptr; }));

  menu->popup(app->window()->mapToGlobal(QPoint(400, 40)));
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
  click(menu->findChild<AppGenerateButton*>("renameTemplate"));
  ASSERT_TRUE(waitUntil([&] { return (dialog = shown()) != nullptr; }));
  EXPECT_EQ(dialog->setDefaultBox(), nullptr);
  EXPECT_EQ(dialog->nameField()->text(), "Morning");
  // A modal dialog gets Escape before the main window: it closes, the layout stays.
  QPointer<TemplateNameDialog> renaming = dialog;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog->nameField(), &escape);
  EXPECT_TRUE(waitUntil([&] { return !renaming || !renaming->isVisible(); }));
  EXPECT_EQ(templates->currentTemplate(), "Morning");
}

// The layout name dialogs stand on the barrier of the other modal dialogs,
// blended or not: it covers the window and dims it. A tap on it closes the
// dialog, as Escape does, and nothing is saved; Confirm saves the typed name
// at the exchange, and a rename renames it there.
TEST_F(MainWindow, TheTemplateNameDialogsStandOnTheBarrierOverTheWindow) {
  struct Unreported {
    ~Unreported() { translucent_windows::setReported(std::nullopt); }
  } unreported;
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return wrapper()->menuBar() != nullptr && wrapper()->menuBar()->templateMenu(); }));
  TemplateController* templates = MainController::find()->templateController.get();
  ASSERT_TRUE(waitUntil([&] { return templates->templates.find(TemplateController::kDefault) != nullptr; }));
  // A layout is stored with its windows: one to keep.
  MainController::find()->menuGroupData->clickMenu("Holiday");
  ASSERT_TRUE(waitUntil([&] { return !MainController::find()->navigationHelper->mdiNav->getListWindow().empty(); }));
  QWidget* window = app->window();
  TemplateMenu* menu = wrapper()->menuBar()->templateMenu();
  const auto open = [&](bool rename) -> TemplateNameDialog* {
    menu->popup(window->mapToGlobal(QPoint(400, 40)));
    if (!waitUntil([&] { return menu->isVisible(); })) return nullptr;
    click(rename ? menu->findChild<AppGenerateButton*>("renameTemplate") : menu->newButton());
    TemplateNameDialog* shown = nullptr;
    waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TemplateNameDialog*>(w); d && d->isVisible()) shown = d;
      return shown != nullptr;
    }, 3000);
    return shown;
  };
  const auto stored = [&](const QString& name) {
    for (const auto& l : run().exchange().templates().layouts(run().loginId()))
      if (l.name == name + ".web") return true;
    return false;
  };

  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    translucent_windows::setReported(blended);
    QPointer<TemplateNameDialog> dialog = open(false);
    ASSERT_TRUE(dialog);
    ASSERT_NE(qobject_cast<BarrierDialog*>(dialog.data()), nullptr) << "no barrier under the name dialog";
    EXPECT_EQ(dialog->geometry(), window->geometry());
    const QPoint corner(8, dialog->height() - 8);
    if (!blended) {
      EXPECT_TRUE(waitUntil([&] { return shownAt(dialog, corner) == dimmedByBarrier(shownAt(window, corner)); }))
          << "the window under the dialog is not dimmed";
    }
    click(dialog, corner);  // a tap on the barrier
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); })) << "a tap on the barrier left it";

    dialog = open(false);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return dialog->nameField()->hasFocus(); }));
    ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); })) << "Escape left it";
    EXPECT_FALSE(stored("New Template 1"));

    const QString name = blended ? QStringLiteral("Evening") : QStringLiteral("Night");
    dialog = open(false);
    ASSERT_TRUE(dialog);
    typeInto(dialog->nameField(), name);
    click(dialog->confirmButton());
    EXPECT_TRUE(waitUntil([&] { return stored(name); })) << "not saved at the exchange";
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));

    dialog = open(true);
    ASSERT_TRUE(dialog);
    ASSERT_NE(qobject_cast<BarrierDialog*>(dialog.data()), nullptr);
    EXPECT_EQ(dialog->nameField()->text(), name);
    typeInto(dialog->nameField(), name + " Desk");
    click(dialog->confirmButton());
    EXPECT_TRUE(waitUntil([&] { return stored(name + " Desk") && !stored(name); })) << "not renamed at the exchange";
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
  }
}

// Log-out does not take the size the login window gives the window for the
// user's: the next sign-in opens at the size the user left.
TEST_F(MainWindow, LogOutKeepsTheWindowSizeTheUserChose) {
  resizeTo(1300, 760);
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsWidth, 1300);
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsHeight, 760);
  AuthService::find()->logOut();
  ASSERT_TRUE(waitUntil([&] { return app->route() == "/login"; }));
  spin(100);
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsWidth, 1300);
  EXPECT_EQ(LocalStorage::userPreferencesDB.windowsHeight, 760);
  ASSERT_TRUE(reachMainWindow());
  EXPECT_TRUE(waitUntil([&] { return app->window()->size() == QSize(1300, 760); }));
  EXPECT_TRUE(waitUntil([&] { return screen()->isDesktopShown(); }));
}

// The desk's scroll bars are thumbs alone: beside a thumb, and in the corner
// where the two bars meet, the screen shows the desk's floor, also in the
// light theme where nothing blends the terminal's translucent window.
TEST_F(MainWindow, TheDesksScrollBarsShowTheFloorBesideTheirThumbsWithoutBlending) {
  resizeTo(1400);
  ASSERT_TRUE(waitUntil([&] { return screen()->isDesktopShown(); }));
  QWidget* window = app->window();
  auto* desk = window->findChild<QAbstractScrollArea*>(QStringLiteral("desk"));
  ASSERT_NE(desk, nullptr);
  // A window past the desk's right and bottom edges: both bars show.
  MainController::find()->navigationHelper->openWidget(
      ParameterWindow(QStringLiteral("Primary"), QStringLiteral("Holiday"), std::make_shared<WindowArguments>(), 382,
                      250, 382, 499, desk->width() + 300, desk->height() + 300));
  QScrollBar* across = desk->horizontalScrollBar();
  QScrollBar* down = desk->verticalScrollBar();
  ASSERT_TRUE(waitUntil([&] { return across->isVisible() && down->isVisible(); }));
  // The status bar's theme switch, to the light theme.
  auto* themeSwitch = screen()->statusBar()->findChild<QWidget*>(QStringLiteral("themeSwitch"));
  ASSERT_NE(themeSwitch, nullptr);
  const bool wasDark = AppTheme::isDark();
  if (wasDark) click(themeSwitch);
  ASSERT_FALSE(AppTheme::isDark());
  const int thickness = int(GlobalStyle::theme().scrollBar.thickness);
  ASSERT_TRUE(waitUntil([&] { return across->height() == thickness && down->width() == thickness; }))
      << "the bars kept the dark theme's thickness";
  const QRgb floor = GlobalStyle::theme().pageBackground.rgb();
  // The far end of each bar (its thumb stands at the start) and the corner.
  const auto inWindow = [&](QWidget* w, const QRect& r) { return QRect(w->mapTo(window, r.topLeft()), r.size()); };
  const struct {
    const char* what;
    QRect area;
  } strips[] = {
      {"the bottom bar's track", inWindow(across, QRect(across->width() - 40, 0, 40, across->height()))},
      {"the right bar's track", inWindow(down, QRect(0, down->height() - 40, down->width(), 40))},
      {"the corner", inWindow(desk, QRect(down->mapTo(desk, QPoint(0, 0)).x(), across->mapTo(desk, QPoint(0, 0)).y(),
                                          down->width(), across->height()))},
  };
  for (const auto& s : strips) {
    ASSERT_FALSE(s.area.isEmpty()) << s.what;
    int off = 0;
    EXPECT_TRUE(waitUntil([&] {
      const QImage shown = shownOf(window, s.area);
      off = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) off += shown.pixel(x, y) != floor;
      return off == 0;
    })) << s.what << ": " << off << " pixels are not the floor";
  }
  if (wasDark) click(themeSwitch);
}

namespace {
// How far the ink of an area stands out from the colour at its corner.
double inkContrast(const QImage& image, const QRect& area) {
  const QColor ground = image.pixelColor(area.topLeft() + QPoint(2, 2));
  double most = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) most = std::max(most, contrast(image.pixelColor(x, y), ground));
  return most;
}
}  // namespace

// The drawer of the single-page layout: its tool buttons show their labels,
// and its list view stands on the surface, header and border roles, with
// the entries that open nothing yet told apart, in both themes.
TEST_F(MainWindow, TheDrawerShowsItsLabelsAndReadsInBothThemes) {
  resizeTo(1000);
  ASSERT_TRUE(waitUntil([&] { return !screen()->isDesktopShown(); }));
  PhoneLayout* phone = screen()->phone();
  phone->openDrawer();
  AppDrawer* drawer = phone->drawer();
  MainController::find()->menuController->isGridMode.set(false);
  spin(50);
  for (const QString& label : drawer->toolbarLabels()) {
    auto* text = drawer->toolbarButton(label)->findChild<ThemedText*>();
    ASSERT_NE(text, nullptr) << label.toStdString();
    EXPECT_TRUE(text->isVisible()) << label.toStdString();
    EXPECT_GE(text->width(), QFontMetrics(text->textFont()).horizontalAdvance(label)) << label.toStdString();
  }
  auto* list = qobject_cast<SidebarScrollerMenu*>(drawer->menuArea());
  ASSERT_NE(list, nullptr);
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    AppTheme::setDark(dark);
    spin(50);
    const ThemeColors c = GlobalStyle::themeColors();
    const QImage entries = list->entryList()->grab().toImage();
    const QRect enabled = list->entryRect("Holiday");
    const QRect disabled = list->entryRect("Portfolio");  // no screen in this program
    ASSERT_FALSE(enabled.isEmpty());
    ASSERT_FALSE(disabled.isEmpty());
    EXPECT_EQ(entries.pixelColor(enabled.center().x(), enabled.top() + 3), c.header);
    EXPECT_EQ(list->groupColumn()->grab().toImage().pixelColor(50, 200), c.surface);
    const double on = inkContrast(entries, enabled);
    const double off = inkContrast(entries, disabled);
    EXPECT_GE(on, 4.5);
    EXPECT_LT(off * 1.5, on) << off << " against " << on;
    EXPECT_GE(off, 1.5);
  }
  AppTheme::setDark(true);
}

// Every part of the terminal comes up inside its one window: as it starts
// (its server not yet reached, the master data loading) and signs in, nothing
// shows as a window of its own beside it, even for a moment.
TEST(TerminalWindow, NothingComesUpBesideIt) {
  struct Windows : QObject {
    QStringList shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
        shown << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
      return false;
    }
  } windows;
  qApp->installEventFilter(&windows);
  {
    harness::LiveApp app;
    QString error;
    ASSERT_TRUE(app.start(&error)) << error.toStdString();
    ASSERT_TRUE(app.signIn(&error)) << error.toStdString();
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("QWidget \"tillerWindow\"")});
  }
  qApp->removeEventFilter(&windows);
}

}  // namespace
}  // namespace tiller::test
