#pragma once
// A terminal signed in as ANDI, PIN validated, on the real connection to an
// in-process exchange: the order service, the trading parameters, the
// live-data store and a navigation with no window open yet.

#include "core/service/parameters_controller.h"
#include "core/service/stream_data_service.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "market/market_info_message_handler.h"
#include "order/order_fixture.h"
#include "support/live_exchange.h"

namespace tiller::test {

class LiveOrderTest : public LiveExchange {
 protected:
  static inline const QString kAccount = QStringLiteral("00A1001");
  static inline const QString kBBCA = QStringLiteral("BBCA");

  void SetUp() override {
    LiveExchange::SetUp();
    prepareLiveTerminal(connection.get());
    parameters = &registry().emplace<ParametersController>();
    store = &registry().emplace<HandleStreamDataController>();
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    service = &registry().put<OrderService>(std::make_shared<OrderService>(auth));
    auto nav = std::make_shared<FakeNavigation>();
    navigation = nav.get();
    registry().put<NavigationHelper>(nav);
    installOrderChannel(connection.get());
    installMarketReader(*connection);
    ASSERT_TRUE(connectAndWait());

    const exchange::UserRecord andi = *exchange->accounts().find("ANDI");
    ASSERT_TRUE(signIn(*auth, andi.loginId, andi.password));
    auth->validatePin(std::nullopt, andi.pin);
    ASSERT_TRUE(waitUntil([&] { return auth->isPinValid(); }));
    ASSERT_EQ(auth->selectedAccount().accountId, kAccount);
  }
  void TearDown() override {
    registry().reset();
    users.reset();
    LocalStorage::reset();
    LiveExchange::TearDown();
  }

  QuoteModel marketQuote(const QString& code = QStringLiteral("BBCA")) { return *exchange->market().quote(code); }
  static qint64 step(qint64 price) { return exchange::MarketUniverse::priceFraction(price); }
  // n price steps up or down from a price.
  static qint64 stepsUp(qint64 price, int n) {
    for (int i = 0; i < n; ++i) price += step(price);
    return price;
  }
  static qint64 stepsDown(qint64 price, int n) {
    for (int i = 0; i < n; ++i) price -= step(price - 1);
    return price;
  }
  // The day's order rows of the account, top first.
  std::vector<ArrayOrderListModel> rows() const {
    const OrderListModel* list = service->dataOrderList.find(kAccount);
    return list && list->list ? *list->list : std::vector<ArrayOrderListModel>{};
  }

  ParametersController* parameters = nullptr;
  HandleStreamDataController* store = nullptr;
  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  OrderService* service = nullptr;
  FakeNavigation* navigation = nullptr;
};

}  // namespace tiller::test
