#pragma once
// The "Order" window on the desk of a terminal signed in against the
// exchange, with what its tests use: the controller and view, typing the
// PIN into the gate, keys to the window, and the rows of the account.

#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "exchange/accounts.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/common/pin_gate.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_screen.h"
#include "screens/orders/order_screens.h"
#include "support/colour_contrast.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/pin_input.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"

#include <QApplication>
#include <QKeyEvent>

namespace tiller::test {

class OrderWindowTest : public ScreenFixture {
 protected:
  static inline const QString kAccount = QStringLiteral("00A1001");
  static inline const QString kMargin = QStringLiteral("00M1001");

  void SetUp() override {
    ScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    provideOrderScreens();
    // Focus needs the window that holds the desk to be the active one.
    ASSERT_TRUE(showActive(terminal->deskWindow()));
  }

  // The pages of the other groups too, for tests that open windows of several.
  static void provideOtherScreens() {
    provideMarketPages();
    provideAdvancedScreens();
    provideAccountScreens();
  }

  QString openOrder(WindowArguments args = {}, QRectF geometry = QRectF(0, 0, 764, 499)) {
    tag = openPage(QStringLiteral("Order"), std::move(args), Layout::Desk, geometry);
    return tag;
  }
  OrderController* controller() const { return dynamic_cast<OrderController*>(findWindowController(tag)); }
  OrderScreen* view() const { return qobject_cast<OrderScreen*>(terminal->pageView(tag)); }
  AuthService& auth() const { return terminal->auth(); }
  OrderService& orders() const { return *OrderService::find(); }
  QString pin() const { return terminal->exchange().accounts().find(QStringLiteral("ANDI"))->pin; }

  static void typePin(InputPinAccount* field, const QString& digits) {
    ASSERT_NE(field, nullptr);
    for (QChar ch : digits) {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(field, &e);
    }
  }
  // Types the user's PIN into the window's gate and waits for the window to open.
  bool unlock() {
    typePin(view()->gate()->pinField(), pin());
    return waitUntil([&] { return view()->gate()->state() == PinGateState::Open; });
  }
  // Opens a gated page on the desk at the order windows' default size and,
  // when its gate asks, types the PIN; its tag once open, else empty.
  QString openUnlockedPage(const QString& page, QRectF geometry = QRectF(0, 0, 764, 499)) {
    const QString opened = openPage(page, {}, Layout::Desk, geometry);
    QWidget* v = opened.isEmpty() ? nullptr : terminal->pageView(opened);
    auto* gate = v ? v->findChild<PinGate*>() : nullptr;
    if (!gate) return {};
    if (gate->state() == PinGateState::PinEntry) typePin(gate->pinField(), pin());
    return waitUntil([&] { return gate->state() == PinGateState::Open; }) ? opened : QString();
  }
  // The position of a linked account in the account selectors, or -1.
  int accountPosition(const QString& accountId) const {
    const auto accounts = auth().listLinkedAccount();
    const auto it = std::find_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a.accountId == accountId; });
    return it == accounts.end() ? -1 : int(it - accounts.begin());
  }
  // Chooses an account in the account selector of a view, as the user does.
  void chooseAccount(QWidget* in, const QString& accountId) {
    auto* selector = in->findChild<DropdownSelector*>("accountSelector");
    ASSERT_NE(selector, nullptr);
    ASSERT_GE(accountPosition(accountId), 0);
    selector->choose(accountPosition(accountId));
  }
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    return harness::LiveTerminal::waitUntil(condition, timeoutMs);
  }
  static void spin(int ms) { harness::LiveTerminal::spin(ms); }

  QuoteModel marketQuote(const QString& code = QStringLiteral("BBCA")) {
    return *terminal->exchange().market().quote(code);
  }
  static qint64 step(qint64 price) { return exchange::MarketUniverse::priceFraction(price); }
  std::vector<ArrayOrderListModel> rows(const QString& account = kAccount) const {
    const OrderListModel* list = orders().dataOrderList.find(account);
    return list && list->list ? *list->list : std::vector<ArrayOrderListModel>{};
  }
  // The snack bars shown (recorded: no sink is installed) with this title.
  static int snackbars(const QString& title) {
    int n = 0;
    for (const auto& r : NotificationPopup::recorded()) n += r.title == title;
    return n;
  }
  // With the pointer on a bare part of a list panel's header: how well its
  // title stands out there, in the theme in force.
  static double hoveredTitleContrast(QWidget* panel) {
    auto* header = panel ? panel->findChild<AppGenerateButton*>(QStringLiteral("listHeader")) : nullptr;
    auto* title = panel ? panel->findChild<QWidget*>(QStringLiteral("listTitle")) : nullptr;
    if (!header || !title) {
      ADD_FAILURE() << "the panel has no header with a title";
      return 0;
    }
    mouse(header, QEvent::MouseMove, QPoint(header->width() - 60, header->height() / 2));
    EXPECT_TRUE(header->isTinted());
    const QImage shot = header->grab().toImage();
    return inkContrast(shot, QRect(title->mapTo(header, QPoint(0, 0)), title->size()));
  }

  QString tag;
};

}  // namespace tiller::test
