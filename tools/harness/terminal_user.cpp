/*
 * Works the signed-in terminal as a user would: it finds menus, buttons and drawer entries in the
 * widget tree, clicks them through PointerDevice and asks the screen and its controllers what came
 * of it. The accessors start from mainWindow(), which is null away from the main route, so they
 * look things up again on each call and turn null after a log-out. Steps made of clicks return
 * false with a reason in why. openByName(), closePage() and closeDrawer() skip the pointer and
 * call the terminal's own objects.
 */
#include "harness/terminal_user.h"

#include "harness/event_wait.h"
#include "harness/live_app.h"
#include "harness/pointer.h"

#include "core/base/app_utils.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk/resizable_window.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/main_screen.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/routes/route_navigator.h"
#include "ui/menu/sidebar_scroller_menu.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace tiller::harness {

namespace {
// Lets a caller set the reason and return false in one statement; why may be null when the caller
// does not want it.
bool failed(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}
}  // namespace

MainScreenWrapper* TerminalUser::mainWindow() const {
  return app_.route() == QLatin1String("/main") ? qobject_cast<MainScreenWrapper*>(app_.navigator().currentPage())
                                                 : nullptr;
}
MainScreen* TerminalUser::screen() const { return mainWindow() ? mainWindow()->screen() : nullptr; }
MainController* TerminalUser::main() const { return mainWindow() ? MainController::find() : nullptr; }
MdiControllerWrapper* TerminalUser::desk() const {
  MainController* m = main();
  return m && m->navigationHelper ? m->navigationHelper->mdiNav.get() : nullptr;
}
CusNavController* TerminalUser::pages() const {
  MainController* m = main();
  return m && m->navigationHelper ? m->navigationHelper->cusNav.get() : nullptr;
}
QWidget* TerminalUser::window() const { return app_.window(); }

bool TerminalUser::setLayout(Layout layout) {
  if (!screen()) return false;
  const bool desktop = layout == Layout::Desk;
  // The two widths lie on either side of the 1200 pixels where the main window changes its layout.
  window()->resize(desktop ? QSize(1600, 1000) : QSize(480, 900));
  const auto switched = [&] {
    // Both the screen and the controller must have switched: stopping at the first would let the
    // next step run while the two disagree. screen() is asked again on each poll, as it may go
    // away meanwhile.
    return screen() && screen()->isDesktopShown() == desktop && main()->isDesktopMode() == desktop;
  };
  if (!waitUntil(switched)) return false;
  spin(20);
  return true;
}

// Without a main window the answer is Desk, so check main() first where that difference matters.
Layout TerminalUser::layout() const {
  return screen() && !screen()->isDesktopShown() ? Layout::SinglePage : Layout::Desk;
}

// The match is on the exact page name. An empty result means either not signed in or not in the
// menu.
QString TerminalUser::menuGroupOf(const QString& page) const {
  MainController* m = main();
  if (!m || !m->menuGroupData) return {};
  for (const GroupMenu& g : m->menuGroupData->menuData())
    for (const MenuEntity& e : g.menus)
      if (e.name == page) return g.name;
  return {};
}

// Clicks only if expected, or a child of it such as a label, is what lies at the point; a widget
// covering it makes this fail instead of taking the click. expected must be inside top, as mapTo()
// requires. A separate window in front is not noticed here, since childAt() sees top's own
// children. True means the widget was in place, not that the click had an effect.
bool TerminalUser::clickAt(QWidget* top, QWidget* expected, QPoint inExpected, QString* why) {
  const QPoint at = expected->mapTo(top, inExpected);
  QWidget* under = top->childAt(at);
  if (!under) under = top;
  if (under != expected && !expected->isAncestorOf(under))
    return failed(why, QStringLiteral("a %1 is where %2 should be")
                           .arg(QString::fromLatin1(under->metaObject()->className()),
                                QString::fromLatin1(expected->metaObject()->className())));
  PointerDevice::click(top, at);
  return true;
}

// path holds the title in the bar first, then one entry per menu level, as in {group, page}. It
// must not be empty.
bool TerminalUser::clickMenuBar(const QStringList& path, QString* why) {
  AppMenuBar* bar = mainWindow() ? mainWindow()->menuBar() : nullptr;
  QMenuBar* menus = bar ? bar->findChild<QMenuBar*>() : nullptr;
  if (!menus) return failed(why, QStringLiteral("no menu bar"));
  QAction* title = nullptr;
  for (QAction* a : menus->actions())
    if (a->menu() && a->text() == path.first()) title = a;
  if (!title) return failed(why, QStringLiteral("no menu ") + path.first());
  if (!clickAt(window(), menus, menus->actionGeometry(title).center(), why)) return false;
  QMenu* open = title->menu();
  for (const QString& step : path.mid(1)) {
    // A menu opens through events, and its entries can be clicked only once it is on screen.
    if (!waitUntil([&] { return open->isVisible(); }))
      return failed(why, QStringLiteral("the menu before %1 did not open").arg(step));
    QAction* entry = nullptr;
    for (QAction* a : open->actions())
      if (a->text() == step) entry = a;
    if (!entry) return failed(why, QStringLiteral("no entry ") + step);
    if (!entry->isEnabled()) return failed(why, step + QStringLiteral(" is disabled"));
    // An open menu is a window of its own, so the point is given in the menu's coordinates and not
    // checked against the main window as clickAt() does.
    PointerDevice::click(open, open->actionGeometry(entry).center());
    open = entry->menu();
    // An entry without a submenu ends the walk.
    if (!open) break;
  }
  return true;
}

bool TerminalUser::openDrawer(QString* why) {
  PhoneLayout* phone = screen() ? screen()->phone() : nullptr;
  if (!phone || !phone->isVisible()) return failed(why, QStringLiteral("the single page is not shown"));
  if (phone->isDrawerOpen()) return true;
  // The menu button shows on the start page: back to it first, as the user goes.
  for (int i = 0; i < 10; ++i) {
    // Looked up anew on each turn, because going back changes the app bar. The limit of ten keeps
    // a back button that stays visible from holding the run forever.
    auto* back = phone->findChild<QWidget*>(QStringLiteral("appBarBack"));
    if (!back || !back->isVisible()) break;
    if (!clickAt(window(), back, back->rect().center(), why)) return false;
    spin(20);
  }
  auto* button = phone->findChild<QWidget*>(QStringLiteral("drawerButton"));
  if (!button || !button->isVisible()) return failed(why, QStringLiteral("no menu button in the app bar"));
  if (!clickAt(window(), button, button->rect().center(), why)) return false;
  if (!waitUntil([&] { return phone->isDrawerOpen(); })) return failed(why, QStringLiteral("no drawer"));
  return true;
}

bool TerminalUser::pickFromDrawer(const QString& page, QString* why) {
  if (!openDrawer(why)) return false;
  PhoneLayout* phone = screen()->phone();
  // Null when the menu area holds some other widget than the list.
  auto* list = qobject_cast<SidebarScrollerMenu*>(phone->drawer()->menuArea());
  if (!list) return failed(why, QStringLiteral("the drawer shows no list"));
  int group = -1;
  for (int i = 0; i < int(list->groups().size()); ++i)
    for (const MenuEntity& e : list->groups()[size_t(i)].menus)
      if (e.name == page) group = i;
  if (group < 0) return failed(why, QStringLiteral("no entry in the drawer"));
  // The group buttons are stacked with one pixel between them: with a button height of H, group 2
  // starts at 2H + 2.
  const QRect groupButton(0, group * (SidebarScrollerMenu::kGroupButtonHeight + 1),
                          SidebarScrollerMenu::kGroupColumnWidth, SidebarScrollerMenu::kGroupButtonHeight);
  if (!clickAt(window(), list->groupColumn(), groupButton.center(), why)) return false;
  // The entry's rectangle is read after the list has come to rest; taken during the scroll, it
  // would be out of date by the time of the click. If the wait runs out, the click is tried all
  // the same, and clickAt() still checks the spot.
  waitUntil([&] { return !list->isScrolling(); });
  return clickAt(window(), list->entryList(), list->entryRect(page).center(), why);
}

void TerminalUser::closeDrawer() {
  if (screen() && screen()->phone()->isDrawerOpen()) screen()->phone()->closeDrawer();
}

QStringList TerminalUser::deskTags() const {
  QStringList out;
  if (MdiControllerWrapper* d = desk())
    for (const QString& tag : d->windowsByTag().keys()) out << tag;
  return out;
}

QWidget* TerminalUser::pageView(const QString& tag) const {
  MdiControllerWrapper* d = desk();
  if (!d) return nullptr;
  // Desk windows are looked up first; any other tag is taken for a page of the single-page layout.
  if (const auto* data = d->windowsByTag().find(tag)) {
    auto* w = static_cast<ResizableWindow*>(d->mdiCtrl()->window((*data)->key));
    return w ? w->content() : nullptr;
  }
  // desk() is not null only while the main window exists, so screen() can be used here without
  // another check.
  return screen()->phone()->pages()->pageView(tag);
}

// Same lookup as pageView(), but a desk window is returned with its frame. A single page has no
// frame, so there the view itself comes back.
QWidget* TerminalUser::pageFrame(const QString& tag) const {
  MdiControllerWrapper* d = desk();
  if (!d) return nullptr;
  if (const auto* data = d->windowsByTag().find(tag)) return d->mdiCtrl()->window((*data)->key);
  return screen()->phone()->pages()->pageView(tag);
}

QString TerminalUser::openByName(const QString& name) {
  MainController* m = main();
  const CusPage* page = CusNavRoute::getCusPage(name);
  if (!m || !page) return {};
  // A page with a primary ID has one fixed id, so opening it twice gives the same tag; other pages
  // get a random id and so a tag of their own each time.
  const QString id = page->isPrimaryID() ? CusPage::kPrimary : AppUtils::randomSeed();
  m->navigationHelper->openWidget(ParameterWindow(id, page->name(), std::make_shared<WindowArguments>(), 382, 250,
                                                  ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  if (layout() == Layout::SinglePage) {
    // Here the tag is built with the primary id even if the page was asked for with a random one,
    // unlike on the desk, where the id and the desk suffix both go into it.
    const QString tag = CusPage::generateTag(page->name(), CusPage::kPrimary);
    return pages()->isTopPage(tag) ? tag : QString();
  }
  const QString tag = CusPage::generateTag(page->name(), id + MdiControllerWrapper::kDeskSuffix);
  // What opened is read back from the desk, so a refused opening gives an empty tag.
  return desk()->windowsByTag().contains(tag) ? tag : QString();
}

void TerminalUser::closePage(const QString& tag) {
  MdiControllerWrapper* d = desk();
  CusNavController* p = pages();
  if (!d || !p) return;
  if (d->windowsByTag().contains(tag)) return d->deleteWindow(tag);
  // In the single page only the page on top can be closed; a tag further down is left alone.
  if (!p->isTopPage(tag)) return;
  p->back();
  // Without a home page to go back to, the page is simply taken off.
  if (p->isTopPage(tag)) p->onClose();
}

}  // namespace tiller::harness
