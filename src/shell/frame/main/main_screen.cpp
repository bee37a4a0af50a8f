/*
 * Puts the main window together from three nested widgets. MainScreenWrapper holds the title bar
 * and the MainScreen; MainScreen keeps a desk layout and a PhoneLayout side by side in a stack,
 * under the connection overlay. The window's width decides at both levels against the same
 * kDesktopWidth: which layout shows, and whether the title bar holds a menu bar. The data belongs
 * to MainController, and the widgets subscribe to its values and rebuild the row concerned. The
 * wrapper gets the controller through find(), so it must be bound before the page is made.
 */
#include "shell/frame/main/main_screen.h"

#include "core/base/global_variables.h"
#include "core/service/app_service.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk/mdi_manager.h"
#include "shell/frame/connection/connection_widget.h"
#include "shell/frame/drawer/app_drawer.h"
#include "shell/frame/main/theme_toggle.h"
#include "shell/frame/menu_bar/app_menu_bar.h"
#include "shell/frame/panic/panic_banner.h"
#include "shell/frame/status_bar/status_bar_screen.h"
#include "shell/frame/title_bar/title_bar.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/frame/window/window_control.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace tiller {

namespace {

// The upper limit of the drawer's width; a narrower window gets a drawer as wide as itself.
constexpr int kDrawerWidth = 320;

// Gives an empty string when there is no AuthService or the login has no id, so callers need no
// check of their own.
QString signedInId() {
  AuthService* auth = AuthService::find();
  return auth ? auth->currentLogin().loginId.value_or(QString()) : QString();
}

// An icon of the frame as a QIcon for the user menu, in the theme's text colour.
QIcon menuIcon(IconKind kind) {
  // The colour is fixed into the pixmap here. The user menu calls this each time it opens, which
  // is how its icons follow the theme.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  Icons::paint(p, QRectF(4, 4, 24, 24), kind, withOpacity(GlobalStyle::themeColors().textPrimary, 85));
  // The painter has to be finished with the pixmap before the pixmap is copied into the icon.
  p.end();
  return QIcon(pm);
}

// The chip of one favourite: its label centred on two lines at most, in the
// primary colour when it is the page on top.
class FavouriteChip : public QWidget {
 public:
  // The chip keeps its own copy of the entry, so it does not depend on the favourites list it was
  // made from. isCurrent is asked at each paint rather than stored.
  FavouriteChip(MenuEntity entry, std::function<bool()> isCurrent)
      : entry_(std::move(entry)), isCurrent_(std::move(isCurrent)) {
    // Rounded up, because cutting off the fraction would make the chip narrower than chipWidth()
    // asks for.
    setFixedSize(int(std::ceil(PhoneLayout::chipWidth(entry_.name))), 70);
    setCursor(Qt::PointingHandCursor);
    setToolTip(entry_.name);
  }
  const QString& name() const { return entry_.name; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = GlobalStyle::theme().dark ? font() : font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(isCurrent_() ? GlobalStyle::theme().primary : withOpacity(GlobalStyle::themeColors().textPrimary, 60));
    p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, entry_.name);
  }
  void mouseReleaseEvent(QMouseEvent*) override { entry_.onTriggerClick(); }

 private:
  MenuEntity entry_;
  std::function<bool()> isCurrent_;
};

}  // namespace

// ----------------------------------------------------------------- PhoneLayout

double PhoneLayout::chipWidth(const QString& label) {
  // The label wraps at spaces, so only its longest word counts. "Open Orders" has six letters at
  // most in a word: at text scale 1 that is 16 + 6 * 11 * 0.7 = 62.2, which the chip rounds up to
  // 63. An empty label gives 16.
  qsizetype longest = 0;
  for (const QString& word : label.split(QLatin1Char(' '))) longest = std::max(longest, word.size());
  return 16 + double(longest) * 11 * GlobalVariables::textScale * 0.7;
}

PhoneLayout::PhoneLayout(MainController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("singlePageLayout"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The controller is used here without a check, so the caller must pass one. nav may be null, and
  // the back buttons and the subscription below test for it.
  CusNavController* nav = controller->navigationHelper ? controller->navigationHelper->cusNav.get() : nullptr;

  // App bar: menu or back, the page title (with the panic banner), the user menu.
  auto* appBar = new FillBox([] { return GlobalStyle::theme().appBar.background; });
  appBar->setObjectName(QStringLiteral("appBar"));
  appBar->setFixedHeight(kAppBarHeight);
  auto* bar = new QHBoxLayout(appBar);
  bar->setContentsMargins(4, 0, 8, 0);
  bar->setSpacing(4);
  leading_ = new QWidget;
  leading_->setFixedSize(40, 40);
  new QHBoxLayout(leading_);
  leading_->layout()->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(leading_);
  titleSlot_ = new QWidget;
  new QHBoxLayout(titleSlot_);
  titleSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(titleSlot_, 1);

  // The menu is built anew at each click, so the id, the icons and the theme entry show the state
  // at that moment.
  auto* user = AppButtons::circleButton(new IconView(IconKind::User, 20, FrameColors::textPrimary(85)), [this] {
    auto* menu = new QMenu(this);
    // Deletes the menu when it closes; otherwise each click would leave another one behind as a
    // child of this layout.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFixedWidth(180);
    auto* head = new QWidget;
    head->setFixedHeight(48);
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(10, 4, 10, 4);
    auto* avatar = new FillBox(FrameColors::primary(), 14);
    avatar->setFixedSize(28, 28);
    auto* al = new QHBoxLayout(avatar);
    al->setContentsMargins(0, 0, 0, 0);
    auto* initials = new ThemedText(StringFormatters::initialName(signedInId()), 11, 700, [] { return QColor(Qt::white); });
    initials->setAlignment(Qt::AlignCenter);
    al->addWidget(initials);
    hl->addWidget(avatar);
    auto* id = new ThemedText(signedInId(), 12, 600, FrameColors::textPrimary());
    id->setMaxLines(2);
    hl->addWidget(id, 1);
    auto* headAction = new QWidgetAction(menu);
    headAction->setDefaultWidget(head);
    // The disabled action shows the user's id as a heading that cannot be chosen.
    headAction->setEnabled(false);
    menu->addAction(headAction);
    menu->addSeparator();
    // The route's controller is looked up when an item runs: the menu may outlive it.
    const auto open = [](const QString& name) {
      return [name] {
        MainController* c = MainController::find();
        if (c && c->menuGroupData) c->menuGroupData->clickMenu(name);
      };
    };
    menu->addAction(menuIcon(IconKind::Account), QStringLiteral("Account Info"), open(QStringLiteral("Account Info")));
    const bool dark = ThemeToggle::isDark();
    menu->addAction(menuIcon(dark ? IconKind::Moon : IconKind::Sun),
                    dark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode"), [] {
                      if (MainController* c = MainController::find()) c->changeTheme();
                    });
    menu->addAction(menuIcon(IconKind::Settings), QStringLiteral("Settings"), open(QStringLiteral("Settings")));
    menu->addAction(menuIcon(IconKind::Logout), QStringLiteral("Log Out"), open(MenuGroupData::kLogOut));
    // popup() returns at once instead of waiting for a choice. The menu is 180 wide and starts 190
    // from the right edge, so 10 pixels stay free: in a window of 400 it covers 210 to 390.
    menu->popup(mapToGlobal(QPoint(width() - 190, kAppBarHeight)));
  }, 36);
  user->setObjectName(QStringLiteral("userMenu"));
  bar->addWidget(user);
  column->addWidget(appBar);
  column->addWidget(FrameDivider::horizontal());

  pages_ = new CusNav(nav);
  column->addWidget(pages_, 1);
  column->addWidget(FrameDivider::horizontal());

  // Bottom bar: back, then the favourites.
  auto* bottom = new FillBox([] { return GlobalStyle::theme().appBar.background; });
  bottom->setFixedHeight(kBottomBarHeight);
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(8, 0, 8, 0);
  bl->setSpacing(6);
  auto* back = AppButtons::circleButton(new IconView(IconKind::Back, 20, FrameColors::primary()), [nav] {
    if (nav) nav->back();
  }, 40);
  back->setObjectName(QStringLiteral("backButton"));
  bl->addWidget(back);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The row is stretched to the width of the scroll area, and scrolls sideways once its
  // fixed-width chips need more than that.
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Makes the scroll area and its content see-through, so the bar's own background colour shows
  // behind the chips.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  favourites_ = new QWidget;
  auto* fl = new QHBoxLayout(favourites_);
  fl->setContentsMargins(0, 0, 0, 0);
  fl->setSpacing(0);
  scroll->setWidget(favourites_);
  bl->addWidget(scroll, 1);
  column->addWidget(bottom);

  // The drawer slides over the page from the left, a scrim behind it.
  scrim_ = new TapBox([this] { closeDrawer(); }, this);
  scrim_->setAttribute(Qt::WA_StyledBackground);
  scrim_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90);"));
  scrim_->hide();
  drawer_ = new AppDrawer(controller, [] {}, this);
  drawer_->hide();

  // A page change affects both rows: the title and leading button, and which favourite is drawn as
  // the current one.
  if (nav) subs_.add(nav->changed.listen([this] {
    refreshAppBar();
    refreshFavourites();
  }));
  subs_.add(GlobalVariables::panicMode.listen([this](int) { refreshAppBar(); }));
  if (controller->menuController)
    subs_.add(controller->menuController->selectedMenu.listen([this](const auto&) { refreshFavourites(); }));
  refreshAppBar();
  refreshFavourites();
}

PhoneLayout::~PhoneLayout() = default;

void PhoneLayout::refreshAppBar() {
  CusNavController* nav = controller_ && controller_->navigationHelper ? controller_->navigationHelper->cusNav.get()
                                                                       : nullptr;
  const QString page = nav ? nav->currentPage() : QString();
  // Leading: the drawer on the home page, back elsewhere.
  clearLayout(leading_->layout());
  // An empty page name, as when there is no navigation controller, counts as home, so the drawer
  // button is offered rather than a back button with nowhere to go.
  const bool home = page.isEmpty() || page == CusNavController::kRootPage;
  auto* lead = AppButtons::circleButton(
      new IconView(home ? IconKind::List : IconKind::Back, 20, FrameColors::textPrimary(85)),
      [this, home, nav] {
        if (home)
          openDrawer();
        else if (nav)
          nav->back();
      },
      40);
  lead->setObjectName(home ? QStringLiteral("drawerButton") : QStringLiteral("appBarBack"));
  leading_->layout()->addWidget(lead);

  // Title, alternating with the panic message while a panic mode is in force.
  clearLayout(titleSlot_->layout());
  const TextStyle value = GlobalStyle::valueTextStyle();
  // title_ is replaced on each refresh, while its colour function looks up the style again
  // whenever it is called.
  title_ = new ThemedText(page, 18, value.weight, [] { return GlobalStyle::valueTextStyle().colorOr(Qt::white); });
  title_->setSingleLine(true);
  // Any mode other than 0 wraps the title in the banner. title_ keeps pointing at the inner text,
  // so titleShown() works in both cases, and isPanicBannerShown() goes by the type of titleHost_.
  if (GlobalVariables::panicMode() != 0)
    titleHost_ = new HeaderPanicMode(title_);
  else
    titleHost_ = title_;
  titleSlot_->layout()->addWidget(titleHost_);
}

void PhoneLayout::refreshFavourites() {
  auto* fl = static_cast<QHBoxLayout*>(favourites_->layout());
  clearLayout(fl);
  if (!controller_ || !controller_->menuController) return;
  bool first = true;
  for (const MenuEntity& entry : controller_->menuController->selectedMenu.value()) {
    // Dividers go between chips only, so three favourites get two of them.
    if (!first) fl->addWidget(FrameDivider::vertical(9, 30));
    first = false;
    // The chip holds the page name and no controller pointer. The controller is looked up at each
    // paint, and if none is bound the chip is simply not the current one.
    fl->addWidget(new FavouriteChip(entry, [name = entry.name] {
      MainController* c = MainController::find();
      return c && c->navigationHelper && c->navigationHelper->cusNav &&
             c->navigationHelper->cusNav->currentPage() == name;
    }));
  }
  // Takes up the spare width, so a few chips stay together at the left.
  fl->addStretch(1);
}

QString PhoneLayout::titleShown() const { return title_ ? title_->text() : QString(); }
bool PhoneLayout::isPanicBannerShown() const { return qobject_cast<HeaderPanicMode*>(titleHost_) != nullptr; }

QStringList PhoneLayout::favouritesShown() const {
  QStringList out;
  // Dividers are passed over by the cast. It has to be dynamic_cast, as FavouriteChip has no
  // Q_OBJECT macro and qobject_cast needs one.
  for (QWidget* w : favourites_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* chip = dynamic_cast<FavouriteChip*>(w)) out << chip->name();
  return out;
}

void PhoneLayout::openDrawer() {
  // The geometry is set before showing, so both appear at the right size. The drawer is raised
  // after the scrim: it must lie on top, while a tap beside it reaches the scrim and closes it.
  scrim_->setGeometry(rect());
  drawer_->setGeometry(0, 0, std::min(kDrawerWidth, width()), height());
  scrim_->show();
  scrim_->raise();
  drawer_->show();
  drawer_->raise();
}

void PhoneLayout::closeDrawer() {
  drawer_->hide();
  scrim_->hide();
}

// Also false while the phone layout itself is hidden, since isVisible() takes the parents into
// account.
bool PhoneLayout::isDrawerOpen() const { return drawer_->isVisible(); }

void PhoneLayout::resizeEvent(QResizeEvent*) {
  // Both are kept in step with the window even while hidden, as no layout does it for them.
  scrim_->setGeometry(rect());
  drawer_->setGeometry(0, 0, std::min(kDrawerWidth, width()), height());
}

// ----------------------------------------------------------------- MainScreen

MainScreen::MainScreen(MainController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("mainScreen"));
  auto* stack = new QStackedLayout(this);
  // StackAll keeps all the stack's widgets visible at once, which lets the overlay lie over the
  // layouts. The inner stack, layouts_, keeps the default and shows one layout at a time.
  stack->setStackingMode(QStackedLayout::StackAll);

  // One container for both layouts gives the overlay a single source to cover, whichever layout is
  // current.
  auto* layouts = new QWidget;
  layouts_ = new QStackedLayout(layouts);
  desk_ = new QWidget;
  desk_->setObjectName(QStringLiteral("deskLayout"));
  auto* dl = new QVBoxLayout(desk_);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->setSpacing(0);
  MdiControllerWrapper* mdi = controller->navigationHelper ? controller->navigationHelper->mdiNav.get() : nullptr;
  // Without a navigation helper or its mdiNav the desk has no window area, only the place for the
  // status bar.
  if (mdi) dl->addWidget(new MdiManager(mdi->mdiCtrl()), 1);
  deskBottom_ = new QWidget;
  new QVBoxLayout(deskBottom_);
  deskBottom_->layout()->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(deskBottom_);
  // Both layouts are made once and kept, so crossing the width limit switches between them without
  // losing their state.
  layouts_->addWidget(desk_);
  phone_ = new PhoneLayout(controller);
  layouts_->addWidget(phone_);

  StompConnection* connection = registry().find<StompConnection>();
  // Made inside the screen: shown while the connection is down, it would
  // otherwise come up as a window of its own until the stack takes it.
  overlay_ = new ConnectionWidget(
      connection, layouts,
      [] {
        // The user changed the server while signed in: sign in again there.
        MainController* c = MainController::find();
        if (!c || !c->menuGroupData) return;
        if (const auto entry = c->menuGroupData->getMenu(MenuGroupData::kLogOut)) entry->onTriggerClick();
      },
      this);
  stack->addWidget(layouts);
  stack->addWidget(overlay_);
  // The first widget added is the stack's current one, and a StackAll layout keeps that in front
  // of those added later. Without this call the overlay would lie behind the layouts.
  overlay_->raise();

  subs_.add(controller->statusBarTag.listen([this](const QString& tag) { followStatusBar(tag); }));
  // Called once by hand for the tag already set, so the bar is there from the start and later
  // changes come through the subscription.
  followStatusBar(controller->statusBarTag());
  applyWidth();
}

MainScreen::~MainScreen() = default;

bool MainScreen::isDesktopShown() const { return layouts_->currentWidget() == desk_; }

void MainScreen::followStatusBar(const QString& tag) {
  // The old bar goes first in every case. An empty tag, an unregistered page or a builder that
  // returns null then leaves the place empty rather than showing a bar for the wrong tag.
  if (statusBar_) {
    deskBottom_->layout()->removeWidget(statusBar_);
    delete statusBar_;
    statusBar_ = nullptr;
  }
  if (tag.isEmpty()) return;
  // The bar is made by the page registered for the status bar, with the tag handed to its builder,
  // so a changed tag means a new widget.
  const CusPage* page = CusNavRoute::getCusPage(MainController::kStatusBar);
  statusBar_ = page ? page->viewBuilder(tag) : nullptr;
  if (!statusBar_) return;
  statusBar_->setFixedHeight(StatusBarScreen::kHeight);
  deskBottom_->layout()->addWidget(statusBar_);
}

void MainScreen::applyWidth() {
  // The layout follows the width at once; the controller only once the window is shown.
  const bool desktop = width() >= kDesktopWidth;
  layouts_->setCurrentWidget(desktop ? desk_ : static_cast<QWidget*>(phone_));
  if (controller_) controller_->onScreenWidth(width());
}

void MainScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyWidth();
}

// ----------------------------------------------------------------- MainScreenWrapper

MainScreenWrapper::MainScreenWrapper(QWidget* parent) : QWidget(parent), controller_(MainController::find()) {
  setObjectName(QStringLiteral("mainWindow"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The host goes into the title bar empty. placeMenuBar() fills it later, once the width is
  // known.
  menuHost_ = new QWidget;
  new QHBoxLayout(menuHost_);
  menuHost_->layout()->setContentsMargins(0, 0, 0, 0);
  titleBar_ = new AppTittleBar(menuHost_, WindowControl::find());
  column->addWidget(titleBar_);
  // Without a bound controller the page consists of the title bar alone.
  if (controller_) {
    screen_ = new MainScreen(controller_);
    column->addWidget(screen_, 1);
  }
  prepareWindow();
}

MainScreenWrapper::~MainScreenWrapper() {
  // Stops the window's events from being sent to this object while it is being taken apart.
  if (window_) window_->removeEventFilter(this);
}

void MainScreenWrapper::prepareWindow() {
  WindowControl* control = WindowControl::find();
  // Without a WindowControl the page can still be built, but the window is not shown from here and
  // windowShown() is not called.
  if (!control) return;
  window_ = control->window();
  const UserPreferencesModel& prefs = LocalStorage::userPreferencesDB;
  WindowControl::Options options;
  // The same two preferences that eventFilter() writes when the window is resized, which is how
  // the size carries over to the next start.
  options.size = QSize(prefs.windowsWidth, prefs.windowsHeight);
  options.minimumSize = QSize(kMinWidth, kMinHeight);
  options.title = QCoreApplication::applicationName();
  QPointer<WindowControl> ctl = control;
  QPointer<MainScreenWrapper> self = this;
  // The callback may run after this method has returned, when the window control or this page may
  // be gone, so it holds guarded pointers and tests them first.
  control->waitUntilReadyToShow(options, [ctl, self] {
    if (!ctl || !self) return;
    ctl->show();
    // Comes after show(), so the controller is told only when the window is really up.
    if (self->controller_) self->controller_->windowShown();
    ctl->focus();
    // The filter goes on last, so resize events delivered while the window is being opened are not
    // saved as the user's choice.
    if (self->window_) self->window_->installEventFilter(self);
  });
}

bool MainScreenWrapper::eventFilter(QObject* o, QEvent* e) {
  const WindowControl* control = WindowControl::find();
  // The isVisible() test leaves out resizes that happen while this page is not on screen.
  if (o == window_ && e->type() == QEvent::Resize && isVisible() && !(control && control->isSizing())) {
    // The next start opens the window at the size the user gave it; not at
    // one the program sets (the login window shaping it at log-out).
    LocalStorage::userPreferencesDB.windowsWidth = width();
    LocalStorage::userPreferencesDB.windowsHeight = height();
    LocalStorage::saveUserPreference();
  }
  // The base class returns false, so the event goes on to the window: the filter watches and does
  // not consume.
  return QWidget::eventFilter(o, e);
}

void MainScreenWrapper::placeMenuBar() {
  const bool wide = width() >= MainScreen::kDesktopWidth;
  // Nothing to do while the presence of the bar already matches the width. This makes the method
  // cheap enough to call at every resize.
  if (wide == (menuBar_ != nullptr)) return;
  // Past the check above, an existing bar means the window has become too narrow. It is deleted,
  // not hidden, and a later wide window builds a new one.
  if (menuBar_) {
    menuHost_->layout()->removeWidget(menuBar_);
    delete menuBar_;
    menuBar_ = nullptr;
    return;
  }
  if (!controller_) return;
  // The navigation and the connection may be null here; they are passed on as found.
  menuBar_ = new AppMenuBar(controller_->menuGroupData, controller_->templateController.get(),
                            controller_->navigationHelper ? controller_->navigationHelper->mdiNav.get() : nullptr,
                            registry().find<StompConnection>());
  menuHost_->layout()->addWidget(menuBar_);
}

void MainScreenWrapper::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeMenuBar();
}

void MainScreenWrapper::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Covers a page that is shown without a change of size; after a resize that already placed the
  // bar, the call returns early.
  placeMenuBar();
}

}  // namespace tiller
