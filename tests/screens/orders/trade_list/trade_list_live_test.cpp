// The trade list window's controller end to end: it asks for the trades of
// its account once a PIN is valid and again on every account choice, and
// it never shows a reply that was asked for another account.
#include "order/live_order_fixture.h"
#include "screens/orders/trade_list/ctrl_trade_list_widget.h"

namespace tiller::test {
namespace {

class TradeListLive : public LiveOrderTest {
 protected:
  static inline const QString kOther = QStringLiteral("00M1001");

  void TearDown() override {
    if (list) unregisterWindowController(list->tag);
    list.reset();
    LiveOrderTest::TearDown();
  }
  void open() {
    list = std::make_shared<CtrlTradeListWidget>(QStringLiteral("Trade List.Primary"));
    registerWindowController(list);
  }
  // A buy at the best offer of `lots` lots for account, traded at once.
  void trade(const QString& account, qint64 lots) {
    const size_t before = exchange->orders().tradeList(account).size();
    OrderMessageHandler::reqOrderMessage(account, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder,
                                         marketQuote().offerPrice, kBBCA, lots);
    ASSERT_TRUE(waitUntil([&] { return exchange->orders().tradeList(account).size() > before; }));
  }
  static qint64 volume(const std::vector<ArrayTradeListModel>& rows) {
    qint64 v = 0;
    for (const auto& r : rows) v += r.volume;
    return v;
  }
  LinkAccount account(const QString& id) const { return *auth->getLinkAccountFromId(id); }

  std::shared_ptr<CtrlTradeListWidget> list;
};

TEST_F(TradeListLive, ShowsTheTradesOfItsAccountOnly) {
  ASSERT_NO_FATAL_FAILURE(trade(kAccount, 1));
  ASSERT_NO_FATAL_FAILURE(trade(kOther, 3));
  open();
  // The PIN is valid: asked at once.
  ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().list.has_value(); }));
  EXPECT_EQ(volume(list->rows()), 100);

  // Another window asks for the other account: not shown under this one.
  OrderMessageHandler::reqTradeListMessage(kOther);
  ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().accountId == kOther; }));
  EXPECT_EQ(volume(*service->dataTradeList().list), 300);
  EXPECT_TRUE(list->rows().empty());

  // Choosing the account shown asks again.
  list->onSwitchAccount(account(kAccount));
  ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().accountId == kAccount; }));
  EXPECT_EQ(volume(list->rows()), 100);

  // Choosing the other account shows its trades.
  list->onSwitchAccount(account(kOther));
  EXPECT_TRUE(list->rows().empty());  // the reply for the old account is not the new one's
  ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().accountId == kOther; }));
  EXPECT_EQ(volume(list->rows()), 300);
}

TEST_F(TradeListLive, WithoutPinNothingIsAskedAndTheTableStaysEmpty) {
  auth->validatedPin.set(QString());
  NotificationPopup::clearRecorded();
  open();
  EXPECT_TRUE(list->rows().empty());
  list->requestTradeList();
  EXPECT_EQ(recordedSnackbars(), std::vector<QString>{"Failed: Missing PIN"});
  // A PIN validated later asks at once.
  auth->validatePin(std::nullopt, exchange->accounts().find("ANDI")->pin);
  ASSERT_TRUE(waitUntil([&] { return service->dataTradeList().list.has_value(); }));
  EXPECT_EQ(service->dataTradeList().accountId, kAccount);
  EXPECT_TRUE(list->rows().empty());
}

}  // namespace
}  // namespace tiller::test
