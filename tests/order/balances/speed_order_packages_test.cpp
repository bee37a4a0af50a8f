// The speed-order book: its request and live updates, and the moves and
// withdrawals of whole price levels, byte by byte.
#include "order/balances/speed_order_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

// Follows a speed-order book from request to stored model, and checks the bytes of the requests
// that move or withdraw price levels. A full reply (package 32) and a live update (package 65)
// share the body made by book(), but only the reply has the header texts and the final flag. The
// reply sets the whole book, while an update changes just the rows of a book already held through
// getRxSpeedOrderData. The tests read the result from the service's map or from the observable.
class SpeedOrderPackages : public SignedInOrderTest {
 protected:
  // From the account id to the rows: the update's body and the middle of the reply.
  static QByteArray book(const QString& account, qint64 rtl, const std::vector<ArraySpeedOrderBook>& rows) {
    QByteArray b = wireText(account) + u8(2) + wireText("BBCA") + u64(-1) + u64(rtl) + u64(-2) + u32(rows.size());
    // Each row takes 36 bytes, a 32-bit price and four 64-bit quantities, so the count written
    // before the rows decides where the final flag of a reply is found.
    for (const auto& r : rows) b += u32(r.price) + u64(r.bidQty1) + u64(r.bidQty2) + u64(r.offerQty1) + u64(r.offerQty2);
    return b;
  }
  static QByteArray reply(const QByteArray& book, int finalFlag) {
    return package(32, wireText("h1") + wireText("h2") + book + u8(finalFlag));
  }
  // Looks with find, so that asking adds no entry to the map. A missing entry and an entry that
  // holds no book yet both give nullopt.
  std::optional<SpeedOrderBookModel> stored(const QString& account = "A01") {
    auto it = service->mapRxSpeedOrderData.find(account + "-BBCA");
    return it == service->mapRxSpeedOrderData.end() ? std::nullopt : it->second->value();
  }
};

// One level has only bids and the other only offers, with four different quantities, so swapped
// columns would show.
const ArraySpeedOrderBook kLevel1{9025, 500, 1000, 0, 0};
const ArraySpeedOrderBook kLevel2{9000, 0, 0, 300, 700};

TEST_F(SpeedOrderPackages, BookRequestBindsUnbindsAndNeedsAnAccountAndAStock) {
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("A01", BoardEnum::NG, BindType::BIND, "BBCA");
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("A01", BoardEnum::RG, BindType::REQUESTONLY, "BBCA");
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("A01", BoardEnum::TN, BindType::UNBIND, "BBCA");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(idOf(sent[0]), 32);
  EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(2) + wireText("BBCA") + u8(1)));
  // REQUESTONLY puts the same closing 1 on the wire as BIND; only UNBIND sends 0.
  EXPECT_EQ(bodyOf(sent[1]), bodyWith(u8(0) + wireText("BBCA") + u8(1)));
  EXPECT_EQ(bodyOf(sent[2]), bodyWith(u8(1) + wireText("BBCA") + u8(0)));

  sent.clear();
  // The PIN is still valid here, so the silence comes from the empty stock or account alone. The
  // missing PIN further down does show a snack bar.
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("A01", BoardEnum::RG, BindType::BIND, "");
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("", BoardEnum::RG, BindType::BIND, "BBCA");
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(snackbars().empty());
  auth->validatedPin.set(QString());
  OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest("A01", BoardEnum::RG, BindType::BIND, "BBCA");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Missing PIN"});
}

TEST_F(SpeedOrderPackages, ABookIsStoredOnlyWithItsFinalFlag) {
  readHeaderOrderInfo(reply(book("A01", 5000, {kLevel1}), 0));
  EXPECT_FALSE(stored());
  readHeaderOrderInfo(reply(book("A01", 25'000'000, {kLevel1, kLevel2}), 1));
  ASSERT_TRUE(stored());
  EXPECT_EQ(*stored(), (SpeedOrderBookModel{"A01", "BBCA", 25'000'000, {kLevel1, kLevel2}}));
  // An unsubscribe's answer leaves it; a new book with N = 0 has no rows.
  readHeaderOrderInfo(reply(book("A01", 1, {}), 0));
  EXPECT_EQ(stored()->rows.size(), 2u);
  readHeaderOrderInfo(reply(book("A01", 2, {}), 1));
  EXPECT_EQ(*stored(), (SpeedOrderBookModel{"A01", "BBCA", 2, {}}));
  // Short: nothing.
  readHeaderOrderInfo(reply(book("A01", 3, {kLevel1}), 1).chopped(1));
  // The byte cut off is the final flag itself. The rows are complete, yet without the flag the
  // book stays as the reply before left it, with an RTL of 2.
  EXPECT_EQ(stored()->rtl, 2);
}

TEST_F(SpeedOrderPackages, UpdatesReplaceTheRowsOfABookSomebodyAskedFor) {
  readHeaderOrderInfo(package(65, book("A01", 1, {kLevel1})));  // nobody asked: dropped
  EXPECT_FALSE(stored());
  auto observable = service->getRxSpeedOrderData("A01", "BBCA");
  int heard = 0;
  const Subscription s = observable->listen([&](const std::optional<SpeedOrderBookModel>&) { ++heard; });
  // Cleared after listen, so that only the packages below are counted, whether or not listening
  // itself calls the listener.
  heard = 0;
  readHeaderOrderInfo(reply(book("A01", 777, {kLevel1}), 1));
  readHeaderOrderInfo(package(65, book("A01", 999, {kLevel2, kLevel1})));
  // The rows and their order come from the update, but the RTL stays 777 from the reply although
  // the update carries 999.
  EXPECT_EQ(*observable->value(), (SpeedOrderBookModel{"A01", "BBCA", 777, {kLevel2, kLevel1}}));
  readHeaderOrderInfo(package(65, book("A01", 999, {})));
  EXPECT_TRUE(observable->value()->rows.empty());
  EXPECT_EQ(heard, 3);
  // Decoding alone does return the update's RTL, here 4, so it is dropped later, when the update
  // is merged into the stored book.
  EXPECT_EQ(decodeSpeedOrderBookUpdate(package(65, book("A02", 4, {kLevel2}))),
            (SpeedOrderBookModel{"A02", "BBCA", 4, {kLevel2}}));
}

TEST_F(SpeedOrderPackages, MovesAndWithdrawalsOfWholeLevels) {
  // One buy level from 1,000 to 1,005: not guarded.
  auth->validatedPin.set(QString());
  OrderMessageHandler::reqAmendSpeedOrderMessage("A01", {{1000, 1005}}, BoardEnum::RG, {}, "BBCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idOf(sent[0]), 146);
  // The request goes out with an empty PIN text. After the stock come the buy moves, a count and
  // then old and new price, and last the count of sell moves, here 0.
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::common("ANDI", "", "A01", "TAG1") + u8(0) + wireText("BBCA") +
                                    u32(1) + u32(1000) + u32(1005) + u32(0)));
  // Withdrawals are guarded.
  OrderMessageHandler::reqwithdrawSpeedorderMessage("A01", {}, BoardEnum::RG, TypeTransaction::SELL, {510}, "BBCA");
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Missing PIN"});
  auth->validatedPin.set("123456");
  sent.clear();

  // A side byte (2 sell, 1 buy, 0 for AMEND) is followed by the counted bid prices and then the
  // counted offer prices. An empty list still sends its count of 0.
  struct Case {
    TypeTransaction side;
    std::vector<qint64> bids, offers;
    QByteArray fields;
  } cases[] = {
      {TypeTransaction::SELL, {}, {510, 515, 520}, u8(2) + u32(0) + u32(3) + u32(510) + u32(515) + u32(520)},
      {TypeTransaction::BUY, {505}, {}, u8(1) + u32(1) + u32(505) + u32(0)},
      {TypeTransaction::AMEND, {}, {}, u8(0) + u32(0) + u32(0)},
  };
  for (const Case& c : cases) {
    OrderMessageHandler::reqwithdrawSpeedorderMessage("A01", c.bids, BoardEnum::TN, c.side, c.offers, "BBCA");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(idOf(sent[0]), 147);
    EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(1) + wireText("BBCA") + c.fields));
    sent.clear();
  }
  OrderMessageHandler::reqAmendSpeedOrderMessage("A01", {}, BoardEnum::NG, {{520, 515}, {525, 510}}, "BBCA");
  EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(2) + wireText("BBCA") + u32(0) + u32(2) + u32(520) + u32(515) + u32(525) +
                                      u32(510)));
  sent.clear();
  // A price that does not fit its field sends nothing, and says so.
  OrderMessageHandler::reqAmendSpeedOrderMessage("A01", {{1000, 5'000'000'000}}, BoardEnum::RG, {}, "BBCA");
  // A price field has 32 bits and holds at most 4,294,967,295, so 5,000,000,000 is too large, and
  // -1 has no unsigned form.
  OrderMessageHandler::reqwithdrawSpeedorderMessage("A01", {-1}, BoardEnum::RG, TypeTransaction::BUY, {}, "BBCA");
  EXPECT_TRUE(sent.empty());

  readHeaderOrderInfo(package(146, {}));
  readHeaderOrderInfo(package(147, {}));
  // Clearing sent does not clear the snack bars, so the list still begins with the PIN message
  // from the guarded withdrawal.
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Failed: Missing PIN", "Failed: Request not sent: price out of range",
                                               "Failed: Request not sent: price out of range",
                                               "SUCCESS AMEND: Your Amending was successful",
                                               "SUCCESS WITHDRAW: Your order has been successfully withdrawn"}));
}

}  // namespace
}  // namespace tiller::test
