/*
 * Runs the desk without a login window or root application, on services it puts together itself.
 * start() works in a fixed order: exchange and store, services, package readers and request
 * handlers, then the connection, the sign-in and last the window, whose stack holds the desk view
 * and the single-page view. openPage() opens a page in one of the two and returns a tag, by which
 * closePage(), pageWindow() and pageView() find it again. Both readers count the packages that
 * arrive, and openPage() marks that count for waitForLiveData().
 */
#include "harness/live_terminal.h"

#include "core/base/app_utils.h"
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/http/api_http_client.h"
#include "core/masterdata/initialize_service.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/service/stock_ranking_data_service.h"
#include "core/service/stream_data_service.h"
#include "core/service/template_controller.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "market/master_data_packages.h"
#include "market/ranking_packages.h"
#include "market/read_header_market_info.h"
#include "market/stock_group_packages.h"
#include "market/template_packages.h"
#include "order/order_channel.h"
#include "order/order_reader.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/desk/mdi_manager.h"
#include "shell/main/main_controller.h"
#include "shell/navigation/cus_nav.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/navigation/navigation_helper.h"
#include "shell/pages/cus_nav_route.h"

#include <QStackedLayout>
#include <QWidget>

namespace tiller::harness {

QString layoutName(Layout layout) {
  return layout == Layout::Desk ? QStringLiteral("desktop") : QStringLiteral("mobile");
}

LiveTerminal::LiveTerminal(LiveTerminalOptions options) : LiveRun(std::move(options)) {}

LiveTerminal::~LiveTerminal() {
  // The listener uses this object, its window and its views, so it is cancelled before any of them
  // goes.
  layoutSub_.cancel();
  if (main_) MainController::unbind();
  main_ = nullptr;
  deskWindow_.reset();
  spin(10);
  // The registry holds a bare pointer to the connection and shares the user service and the
  // loader, so it is emptied before the members that own them are let go.
  registry().reset();
  loader_.reset();
  users_.reset();
  connection_.reset();
}

// These accessors dereference what start() creates, so they are for use after it: auth() needs the
// user service, the others the bound main controller.
AuthService& LiveTerminal::auth() { return *users_->authService; }
ShellNavigation& LiveTerminal::navigation() { return *main_->navigationHelper; }
MdiControllerWrapper& LiveTerminal::desk() { return *main_->navigationHelper->mdiNav; }
TemplateController& LiveTerminal::templates() { return *main_->templateController; }

bool LiveTerminal::start(QString* error) {
  // Hides the inherited fail() so that each step below gives only its reason.
  const auto fail = [error](const QString& why) { return LiveRun::fail(error, why); };
  if (!startExchange(exchange::ExchangeOptions::forTests(), error)) return false;
  currentHost() = exchange_->hostPort();
  // Not null here: startExchange() has already failed if the accounts lack this user.
  const exchange::UserRecord* user = exchange_->accounts().find(options_.loginId);

  if (!LocalStorage::initLocalStore(dir_.path())) return fail(QStringLiteral("cannot open the local store"));
  LocalStorage::initDb();

  connection_ = std::make_unique<StompConnection>();
  connection_->timings.reconnectDelay = std::chrono::milliseconds(100);
  connection_->timings.connectionTimeout = std::chrono::milliseconds(3000);
  // The deleter does nothing because connection_ stays the owner; the registry's pointer only lets
  // other code find the connection.
  registry().put<StompConnection>(std::shared_ptr<StompConnection>(connection_.get(), [](StompConnection*) {}));
  users_ = std::make_shared<UserService>();
  registry().put<UserService>(users_);
  registry().emplace<HandleStreamDataController>();
  registry().emplace<StockRankingDataService>();
  registry().emplace<ParametersController>();
  registry().put<OrderService>(std::make_shared<OrderService>(users_->authService.get()));
  // The forms of the HTTP service (ask-me, forgotten PIN) go to the exchange's HTTP port.
  ServiceAddress::rest = QStringLiteral("127.0.0.1:%1").arg(exchange_->httpPort());
  registry().emplace<ApiHttpClient>();

  installOrderChannel(connection_.get());
  // Every package that reaches the terminal is counted on its way in.
  connection_->setOrderReader([this](const QByteArray& frame) {
    ++packages_;
    readHeaderOrderInfo(frame);
  });
  connection_->setMarketReader([this](const QByteArray& frame) {
    ++packages_;
    readHeaderMarketInfo(frame);
  });
  installMasterDataRequests();
  installTemplateRequests();
  installStockRanking();
  installWatchlistPackages();
  loader_ = std::make_shared<InitializeService>();
  registry().put<InitializeService>(loader_);
  loader_->onInit();

  // Readers, request handlers and services are all in place before connecting, so the first frames
  // find someone to take them.
  connection_->initConnection();
  if (!waitUntil([&] { return connection_->state() == StompState::CONNECTED; }, options_.timeoutMs))
    return fail(QStringLiteral("the connection to the exchange did not come up"));

  // Without master data to load this is true from the start, and the wait below is for the sign-in
  // alone.
  bool mainReady = !options_.loadMasterData;
  if (options_.loadMasterData)
    auth().onLoginSuccessAction = [this, &mainReady](const LoginOrder&) {
      loader_->initConfig([&mainReady] { mainReady = true; });
    };
  auth().login(user->loginId, user->password);
  // The wait also ends on a login error or a failed load, so true does not yet mean success. If
  // the sign-in passes but the loader fails, signedIn is true and mainReady false, and the second
  // check below gives the reason.
  const bool signedIn = waitUntil(
      [&] { return (auth().isSignedIn() && mainReady) || auth().loginState->isError() || loader_->isFailed(); },
      options_.timeoutMs);
  // The action refers to the local mainReady and must not be there for a later login.
  auth().onLoginSuccessAction = nullptr;
  if (!signedIn || !auth().isSignedIn()) return fail(QStringLiteral("signing in %1 failed").arg(user->loginId));
  if (!mainReady) return fail(QStringLiteral("the master data did not load"));

  // The main route, in the desk layout; its first-time work (the stored
  // layout, the status bar) is the main window's, not the pages'.
  LocalStorage::userPreferencesDB.windowsWidth = options_.deskSize.width();
  // The controller is not owned here: the destructor ends it with unbind(), and a null main_ tells
  // the page methods that there is no desk yet.
  main_ = &MainController::bind();
  main_->isFirstDesktop = false;
  // The chart page is on the exchange's own chart port.
  ServiceAddress::chart = exchange_->chartHostPort();

  deskWindow_ = std::make_unique<QWidget>();
  deskWindow_->setObjectName(QStringLiteral("deskWindow"));
  auto* stack = new QStackedLayout(deskWindow_.get());
  stack->setContentsMargins(0, 0, 0, 0);
  deskView_ = new MdiManager(desk().mdiCtrl());
  singlePageView_ = new CusNav(navigation().cusNav.get());
  // The first widget added to a stacked layout becomes the current one, so the desk shows until
  // the listener switches. The layout also makes both views children of deskWindow_, which deletes
  // them; deskView_ and singlePageView_ only point at them.
  stack->addWidget(deskView_);
  stack->addWidget(singlePageView_);
  layoutSub_ = main_->isDesktopMode.listen([this, stack](bool desktop) {
    stack->setCurrentWidget(desktop ? static_cast<QWidget*>(deskView_) : singlePageView_);
    deskWindow_->resize(desktop ? options_.deskSize : options_.singlePageSize);
  });
  deskWindow_->resize(options_.deskSize);
  deskWindow_->show();
  main_->dialogHost = deskWindow_.get();
  main_->windowShown();
  spin(20);
  return true;
}

// Before start() has bound the main controller this answers Desk.
Layout LiveTerminal::layout() const { return main_ && !main_->isDesktopMode() ? Layout::SinglePage : Layout::Desk; }

void LiveTerminal::setLayout(Layout layout) {
  if (main_) main_->setDesktopMode(layout == Layout::Desk);
}

// Gives the tag of the opened page, or an empty string when the terminal is not started, the name
// is unknown or the page did not turn up in the view asked for. The layout stays switched
// afterwards.
QString LiveTerminal::openPage(const QString& name, WindowArguments arguments, Layout layout,
                               std::optional<QRectF> geometry) {
  if (!main_) return {};
  const CusPage* page = CusNavRoute::getCusPage(name);
  if (!page) return {};
  setLayout(layout);
  // A primary page has one fixed id, and so the same tag each time; other pages get a random id,
  // so several of one kind can be open side by side.
  const QString id = page->isPrimaryID() ? CusPage::kPrimary : AppUtils::randomSeed();
  const QRectF g = geometry.value_or(QRectF(ParameterWindow::kAutoPlace, ParameterWindow::kAutoPlace,
                                            ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
  // The window takes width and height before x and y, while QRectF above is built with x and y
  // first.
  ParameterWindow p(id, page->name(), std::make_shared<WindowArguments>(std::move(arguments)), 382, 250, g.width(),
                    g.height(), g.x(), g.y());
  // Marked before the page opens, so packages that come in while it opens count for it.
  packagesAtOpen_ = packages_;
  navigation().openWidget(p);
  // In the single-page layout the tag is built with the primary id, even for a page that got a
  // random one, and the page counts as open only when it is on top.
  if (layout == Layout::SinglePage) {
    const QString tag = CusPage::generateTag(page->name(), CusPage::kPrimary);
    return navigation().cusNav->isTopPage(tag) ? tag : QString();
  }
  // On the desk the tag carries the page's own id with the desk suffix: the same page has
  // different tags in the two layouts.
  const QString tag = CusPage::generateTag(page->name(), id + MdiControllerWrapper::kDeskSuffix);
  return desk().windowsByTag().contains(tag) ? tag : QString();
}

// The desk is searched first, then the single-page stack, where only the top page can be closed. A
// tag found in neither changes nothing.
void LiveTerminal::closePage(const QString& tag) {
  if (!main_) return;
  if (desk().windowsByTag().contains(tag)) return desk().deleteWindow(tag);
  CusNavController& pages = *navigation().cusNav;
  if (!pages.isTopPage(tag)) return;
  pages.back();
  // Without a home page to go back to, the page is simply taken off.
  if (pages.isTopPage(tag)) pages.onClose();
}

// On the desk this is the window around the page, looked up by the key stored under its tag; a tag
// the desk does not know is looked for in the single-page view.
QWidget* LiveTerminal::pageWindow(const QString& tag) const {
  if (!main_) return nullptr;
  if (const auto* data = main_->navigationHelper->mdiNav->windowsByTag().find(tag))
    return main_->navigationHelper->mdiNav->mdiCtrl()->window((*data)->key);
  return singlePageView_ ? singlePageView_->pageView(tag) : nullptr;
}

QWidget* LiveTerminal::pageView(const QString& tag) const {
  if (main_ && main_->navigationHelper->mdiNav->windowsByTag().contains(tag)) {
    // The cast holds because the tag was just found on the desk, so pageWindow() takes its desk
    // branch. In the single-page layout there is no frame to take off, and both methods give the
    // same widget.
    auto* w = static_cast<ResizableWindow*>(pageWindow(tag));
    return w ? w->content() : nullptr;
  }
  return pageWindow(tag);
}

bool LiveTerminal::waitForLiveData(int timeoutMs) {
  // A package from either reader will do, whether or not it was meant for the page opened last.
  return waitUntil([&] { return packagesSinceOpen() > 0; }, timeoutMs);
}

}  // namespace tiller::harness
