// The order packages byte by byte: new, amend and withdraw requests, the
// day's lists and the live notices as the server lays them, the replies'
// snack bars and where each notice goes.
#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/service/parameters_controller.h"
#include "exchange/order_desk.h"
#include "order/order_prefix.h"
#include "order/order_reader.h"
#include "order_fixture.h"

namespace tiller::test {
namespace {


// The texts and most numbers differ from one another, so a field read from the wrong place shows
// up in the row comparison. The volumes agree: 1000 remaining and 500 traded make 1500. The two
// times are one second apart, which tells orderTime from sendTime.
ArrayOrderListModel sampleRow(const QString& orderId = QStringLiteral("1000001"), int status = OrderStatus::Open) {
  ArrayOrderListModel r;
  r.status = status;
  r.orderId = orderId;
  r.amendId = QStringLiteral("A7");
  r.idxId = QStringLiteral("7000001");
  r.orderDate = 20260105;
  r.orderTime = 90503;
  r.sendTime = 90504;
  r.exCode = QStringLiteral("IDX");
  r.board = QStringLiteral("RG");
  r.expiry = OrderExpiry::Session;
  r.command = OrderCommand::Sell;
  r.stockCode = QStringLiteral("BBCA");
  r.price = 9025;
  r.orderVolume = 1500;
  r.remainingVolume = 1000;
  r.tradedVolume = 500;
  r.inputUser = QStringLiteral("ANDI");
  r.ctrParty = QStringLiteral("YP");
  r.sourceId = 5;
  r.sid = QStringLiteral("IDD123");
  return r;
}

class OrderPackages : public SignedInOrderTest {};

// Callers give lots and the wire carries shares, multiplied by the lot size held when the request
// is made. Five lots at the initial size of 100 become 500 shares. The bodies are compared with
// startsWith because the cipher's zero padding follows the last field.
TEST_F(OrderPackages, NewOrderLaysEveryFieldAndSendsSharesOfTheCurrentLotSize) {
  OrderOptions o;
  o.nSplit = 3;
  o.randomSplit = 1;
  o.activPriceStep = 1;
  o.priceStep = 2;
  o.activAutoOrder = 1;
  o.autoOrderPriceStep = 4;
  o.prevSameOrder = 1;
  o.timeOrder = timeOrderValue(9, 5, 3);
  o.splitDelay = 7;
  o.brandomizeDelay = 1;
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::FillOrKill, 1250,
                                       "BBCA", 5, o);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idOf(sent[0]), 128);
  // After the 500 shares come randomSplit and nSplit (1, 3), the price step pair (1, 2), the auto
  // order pair (1, 4) and prevSameOrder (1). FillOrKill follows as 3, then the time 09:05:03 as
  // the number 90503, the split delay 7 and its randomize flag.
  const QByteArray want = u8(0) + u8(0) + wireText("BBCA") + u32(1250) + u64(500) + u8(1) + u32(3) + u8(1) + u32(2) +
                          u8(1) + u32(4) + u8(1) + u8(3) + u32(90503) + u16(7) + u8(1);
  EXPECT_TRUE(afterPrefix(sent[0]).startsWith(want));

  // Defaults, the sell side, other boards, and the lot size of the moment.
  parameters->lotSize.set(500);
  // TN and NG have codes of their own, while ALL goes out as 0 like RG. On the side byte SELL is
  // 1, and AMEND, WITHDRAW and CANCEL fall back to 0, the code of BUY.
  struct Case {
    BoardEnum board;
    TypeTransaction side;
    int boardCode, sideCode;
  } cases[] = {{BoardEnum::TN, TypeTransaction::SELL, 1, 1},   {BoardEnum::NG, TypeTransaction::AMEND, 2, 0},
               {BoardEnum::ALL, TypeTransaction::WITHDRAW, 0, 0}, {BoardEnum::RG, TypeTransaction::CANCEL, 0, 0}};
  for (const Case& c : cases) {
    sent.clear();
    // Two lots at the new size of 500 make 1000 shares. No options are passed, yet their fields
    // are still laid as zeros, so the body keeps one fixed layout whether or not the options are
    // used.
    OrderMessageHandler::reqOrderMessage("A01", c.board, c.side, 0, 1250, "BBCA", 2);
    ASSERT_EQ(sent.size(), 1u);
    const QByteArray plain = u8(c.boardCode) + u8(c.sideCode) + wireText("BBCA") + u32(1250) + u64(1000) +
                             u8(0) + u32(0) + u8(0) + u32(0) + u8(0) + u32(0) + u8(0) + u8(0) + u32(0) + u16(0) +
                             u8(0);
    EXPECT_TRUE(afterPrefix(sent[0]).startsWith(plain)) << textForm(c.board).toStdString();
  }
}

// The amend call takes the idx id before the order id, but the wire has them the other way round:
// 1000001, then 7000001. Swapping the two arguments compiles without complaint, as both are texts.
// Four lots go out as 400 shares.
TEST_F(OrderPackages, AmendAndWithdrawCarryTheRowsIds) {
  OrderMessageHandler::reqAmendMessage("A01", BoardEnum::TN, TypeTransaction::SELL, "7000001", 1300, 4, "1000001",
                                       "BBRI");
  OrderMessageHandler::reqWithdrawMessage("A01", BoardEnum::RG, TypeTransaction::BUY, "", "", 1300, "BBRI");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(idOf(sent[0]), 129);
  EXPECT_TRUE(afterPrefix(sent[0]).startsWith(u8(1) + u8(1) + wireText("1000001") + wireText("7000001") +
                                              wireText("BBRI") + u32(1300) + u64(400)));
  EXPECT_EQ(idOf(sent[1]), 130);
  // An empty id is laid as a zero 16-bit length with no text after it, so the stock code keeps its
  // place. A withdrawal ends with the price and carries no share count.
  EXPECT_TRUE(
      afterPrefix(sent[1]).startsWith(u8(0) + u8(0) + u16(0) + u16(0) + wireText("BBRI") + u32(1300)));
}

// Each of the five guarded calls is refused by itself and asks for its own snack bar, which is why
// the same text is expected five times.
TEST_F(OrderPackages, GuardedRequestsNeedAPinTheRejectionReasonDoesNot) {
  auth->validatedPin.set(QString());
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, 0, 1250, "BBCA", 1);
  OrderMessageHandler::reqAmendMessage("A01", BoardEnum::RG, TypeTransaction::BUY, "1", 1, 1, "1", "BBCA");
  OrderMessageHandler::reqWithdrawMessage("A01", BoardEnum::RG, TypeTransaction::BUY, "1", "1", 1, "BBCA");
  OrderMessageHandler::reqOrderListMessage("A01");
  OrderMessageHandler::reqTradeListMessage("A01");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(snackbars(), std::vector<QString>(5, "Failed: Missing PIN"));

  OrderMessageHandler::requestrejectedMessage("A01", "1000009");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idOf(sent[0]), 133);
  // The PIN slot of the prefix is empty here but still present, so the account and the client tag
  // after it stay where the server reads them.
  EXPECT_TRUE(bodyOf(sent[0]).startsWith(OrderPrefix::common("ANDI", "", "A01", "TAG1") + wireText("1000009")));
}

// A value that does not fit must stop the whole request, not be cut to size. 5,000,000,000 is
// above the unsigned 32-bit limit of 4,294,967,295, and a price of -1 has no unsigned form. A
// tenth of the qint64 maximum overflows once it is multiplied by the 100 shares of a lot.
TEST_F(OrderPackages, PricesAndVolumesThatDoNotFitAreNotSent) {
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, 0, 5'000'000'000, "BBCA", 1);
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, 0, -1, "BBCA", 1);
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, 0, 1000, "BBCA",
                                       std::numeric_limits<qint64>::max() / 10);
  // A negative count of lots would go out as a huge unsigned share count.
  OrderMessageHandler::reqOrderMessage("A01", BoardEnum::RG, TypeTransaction::BUY, 0, 1000, "BBCA", -1);
  OrderMessageHandler::reqAmendMessage("A01", BoardEnum::RG, TypeTransaction::BUY, "7000001", 1300, -1, "1000001",
                                       "BBRI");
  EXPECT_TRUE(sent.empty());
}

// Order lists are kept per account, under the account id found in the reply, while the trade list
// is a single value. The rows are laid once by hand and once by the desk's encoder, so reader and
// encoder are both held to the same layout.
TEST_F(OrderPackages, ListsAndTheirRequests) {
  OrderMessageHandler::reqOrderListMessage("A01");
  OrderMessageHandler::reqTradeListMessage("A01");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(idOf(sent[0]), 131);
  EXPECT_EQ(idOf(sent[1]), 132);
  // A list request has nothing after the common prefix, so the whole deciphered body can be
  // compared, padding included.
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::common("ANDI", "123456", "A01", "TAG1")));

  // A row laid by hand, then one with empty texts everywhere: the skipped
  // last text keeps the next row aligned.
  const ArrayOrderListModel first = sampleRow();
  const QByteArray hand = u8(1) + wireText("1000001") + wireText("A7") + wireText("7000001") + u32(20260105) +
                          u32(90503) + u32(90504) + wireText("IDX") + wireText("RG") + u8(1) + u8(1) +
                          wireText("BBCA") + u32(9025) + u64(1500) + u64(1000) + u64(500) + wireText("ANDI") +
                          wireText("YP") + u8(5) + wireText("IDD123") + wireText("skipped");
  // Status 9, command 7 and expiry 4 have no names. The row must still be stored with its raw
  // numbers, and the name lookups answer with an empty text.
  ArrayOrderListModel odd;
  odd.status = 9;
  odd.command = 7;
  odd.expiry = 4;
  // Three texts lead the reply, and the third is the account the list is stored under. The 32-bit
  // row count comes next, then the rows with nothing between them, so one misread field would
  // shift all that follow.
  const QByteArray reply = wireText("x") + wireText("y") + wireText("A01") + u32(2) + hand +
                           exchange::OrderDesk::encodeOrderRow(odd);
  readHeaderOrderInfo(package(131, reply));
  ASSERT_TRUE(service->dataOrderList.contains("A01"));
  EXPECT_EQ(*service->dataOrderList.find("A01")->list, (std::vector<ArrayOrderListModel>{first, odd}));
  EXPECT_EQ(OrderStatus::name(9), "");
  EXPECT_EQ(OrderCommand::name(7), "");
  EXPECT_EQ(OrderExpiry::name(4), "");

  // N = 0 is a present, empty list; another account's entry stays; a reply
  // for the same account replaces it whole.
  readHeaderOrderInfo(package(131, wireText("") + wireText("") + wireText("A02") + u32(0)));
  ASSERT_TRUE(service->dataOrderList.contains("A02"));
  EXPECT_TRUE(service->dataOrderList.find("A02")->list->empty());
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 2u);
  readHeaderOrderInfo(package(131, wireText("") + wireText("") + wireText("A01") + u32(1) + hand));
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 1u);
  // A count beyond the rows stores nothing.
  readHeaderOrderInfo(package(131, wireText("") + wireText("") + wireText("A01") + u32(3) + hand));
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 1u);

  ArrayTradeListModel t;
  t.orderId = "1000001";
  t.tradeDate = 20260105;
  t.tradeTime = 100000;
  t.exCode = "IDX";
  t.board = "RG";
  t.expiry = 0;
  t.command = 1;
  t.stockCode = "BBCA";
  t.price = 9025;
  t.volume = 300;
  // The texts s1, s2 and s3 and the last byte 9 have no place in the stored row. They must still
  // be read past, or the encoded row that follows would start at the wrong byte.
  const QByteArray tradeHand = wireText("1000001") + wireText("s1") + wireText("s2") + u32(20260105) + u32(100000) +
                               wireText("IDX") + wireText("RG") + u8(0) + u8(1) + wireText("BBCA") + u32(9025) +
                               u64(300) + wireText("s3") + u8(9);
  readHeaderOrderInfo(package(132, wireText("") + wireText("") + wireText("A09") + u32(2) + tradeHand +
                                       exchange::OrderDesk::encodeTradeRow(t)));
  ASSERT_TRUE(service->dataTradeList().list);
  EXPECT_EQ(*service->dataTradeList().list, (std::vector<ArrayTradeListModel>{t, t}));
}

// Four success replies are read but the window counts three, because the first arrives before any
// navigation is registered. The snack bar does not depend on the window, so all four appear.
TEST_F(OrderPackages, RepliesReachTheOrderWindowAndShowTheirSnackbars) {
  readHeaderOrderInfo(package(128, {}));  // no window: the snack bar only
  FakeNavigation& nav = installNavigation();
  FakeOrderWindow order;
  // The navigation keeps a plain pointer and does not own the window, so the window has to be
  // alive whenever a frame is read.
  nav.pages[OrderWindow::kPage] = &order;
  readHeaderOrderInfo(package(128, {}));
  readHeaderOrderInfo(package(129, {}));
  readHeaderOrderInfo(package(130, {}));
  EXPECT_EQ(order.successes, 3);
  EXPECT_EQ(snackbars(), (std::vector<QString>{"SUCCESS ORDER: Your order was successful",
                                               "SUCCESS ORDER: Your order was successful",
                                               "SUCCESS AMEND: Your request was successful",
                                               "SUCCESS WITHDRAW: Your order was successful"}));
  NotificationPopup::clearRecorded();
  // The third argument is the header's error code. The window gets the bare text for code 14, and
  // the snack bar shows the same text under the title "Failed".
  readHeaderOrderInfo(PackageEnvelope::buildPlain(130, {}, 14));
  EXPECT_EQ(order.failures, std::vector<QString>{"Withdrawn Order"});
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Withdrawn Order"});
}

// The reader does not store a notice itself: the window that receives it merges the row into the
// order service's list. With no window open the list therefore stays empty, and with both windows
// open the order window alone is told.
TEST_F(OrderPackages, NoticesGoToTheOrderWindowElseTheOrderListElseNowhere) {
  const ArrayOrderListModel r = sampleRow();
  const QByteArray notice = package(34, exchange::OrderDesk::encodeOrderNotice(r, "A01"));
  // The notice's own layout, field by field.
  const QByteArray hand = u8(1) + wireText("1000001") + wireText("A7") + wireText("7000001") + u32(20260105) +
                          u32(90503) + u32(90504) + wireText("IDX") + wireText("RG") + u8(1) + wireText("A01") +
                          wireText("u") + u8(0) + u8(1) + wireText("BBCA") + u32(9025) + u64(1500) + u64(1000) +
                          u64(500) + wireText("ANDI") + wireText("YP") + u8(5) + u8(0) + wireText("IDD123") +
                          wireText("z");
  const OrderNotice decoded = decodeOrderNotice(package(35, hand));
  EXPECT_EQ(decoded.row, r);
  EXPECT_EQ(decoded.accountId, "A01");
  // Dropping one byte cuts into the last text. That text is not kept in the result, yet the notice
  // is refused as a whole when it is incomplete.
  EXPECT_THROW(decodeOrderNotice(package(35, hand.chopped(1))), RangeError);

  readHeaderOrderInfo(notice);  // no navigation
  FakeNavigation& nav = installNavigation();
  readHeaderOrderInfo(notice);  // no window
  EXPECT_TRUE(service->dataOrderList.empty());

  FakeOrderWindow order;
  FakeOrderListWindow list;
  order.account = list.account = "A01";
  nav.pages[OrderListWindow::kPage] = &list;
  // The merge goes into the service's list first, and the window then takes its own copy from
  // there, so a filled copy shows that both steps ran.
  readHeaderOrderInfo(notice);
  EXPECT_EQ(list.notices, 1);
  ASSERT_TRUE(list.copy.list);
  EXPECT_EQ(list.copy.list->size(), 1u);

  nav.pages[OrderWindow::kPage] = &order;
  // This row has a new order id, so it is added beside the first and the list grows to two. The
  // order list window's count stays at 1 although it is still open.
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("1000002"), "A01")));
  EXPECT_EQ(order.notices, 1);
  EXPECT_EQ(list.notices, 1);
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 2u);
  // Another account's notice changes nothing.
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("1000003"), "A02")));
  // The notice for A02 does reach the window, which raises the count to 2. It is the merge that
  // turns it away, because the window shows A01, and no entry for A02 is made.
  EXPECT_EQ(order.notices, 2);
  EXPECT_EQ(service->dataOrderList.size(), 1u);
  EXPECT_TRUE(snackbars().empty());
  // A short notice reaches no window.
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("1000004"), "A01").chopped(3)));
  EXPECT_EQ(order.notices, 2);
}

// The snack bar comes from the order window's merge, not from the reader, so the same rejected row
// is silent when the order list window takes it.
TEST_F(OrderPackages, TheOrderWindowAnnouncesARejectedRowTheOrderListDoesNot) {
  FakeNavigation& nav = installNavigation();
  FakeOrderWindow order;
  FakeOrderListWindow list;
  order.account = list.account = "A01";
  nav.pages[OrderListWindow::kPage] = &list;
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("1", OrderStatus::Rejected), "A01")));
  EXPECT_TRUE(snackbars().empty());
  nav.pages[OrderWindow::kPage] = &order;
  // The first row of an empty list is stored without a snack bar; later rows are announced.
  service->dataOrderList.clear();
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("2", OrderStatus::Rejected), "A01")));
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 1u);
  EXPECT_TRUE(snackbars().empty());
  // Order 3 arrives when the list already holds order 2, so it is announced, and the text names
  // the stock rather than the order id. One snack bar in total confirms that orders 1 and 2 stayed
  // silent.
  readHeaderOrderInfo(package(34, exchange::OrderDesk::encodeOrderNotice(sampleRow("3", OrderStatus::Rejected), "A01")));
  EXPECT_EQ(service->dataOrderList.find("A01")->list->size(), 2u);
  EXPECT_EQ(snackbars(), std::vector<QString>(1, "REJECTED: Order BBCA is rejected"));
}

TEST_F(OrderPackages, TradedNoticesAreReadAndOnlyTellTheOrderWindow) {
  exchange::DeskOrder d;
  d.accountId = "A01";
  d.row = sampleRow();
  ArrayTradeListModel t;
  t.orderId = "1000001";
  const QByteArray body = exchange::OrderDesk::encodeTradedNotice(d, t, "9000001");
  // The decoder is called directly here because the reader drops a malformed frame without letting
  // the exception out, which would hide the range check.
  EXPECT_NO_THROW(tradedorderrealtimePKG(package(36, body)));
  EXPECT_THROW(tradedorderrealtimePKG(package(36, body.chopped(1))), RangeError);
  readHeaderOrderInfo(package(36, body));
  EXPECT_TRUE(snackbars().empty());
  EXPECT_TRUE(service->dataOrderList.empty());

  // An open order window hears of the account's trade (its cash and limit moved).
  FakeNavigation& nav = installNavigation();
  FakeOrderWindow order;
  nav.pages[OrderWindow::kPage] = &order;
  readHeaderOrderInfo(package(36, body));
  // The window is told the account id and nothing else. A trade does not pass through the row
  // merge, so the notice count stays 0 and the order list stays empty.
  EXPECT_EQ(order.traded, std::vector<QString>{"A01"});
  EXPECT_EQ(order.notices, 0);
  EXPECT_TRUE(service->dataOrderList.empty());
}

TEST_F(OrderPackages, RejectionReasonIsAnInformationSnackbar) {
  // Three texts come before the stock code and do not appear in the snack bar. The stock code ends
  // the title and the text after it is the message. With an empty stock code the title keeps its
  // trailing space.
  const QByteArray head = wireText("a") + wireText("b") + wireText("c");
  readHeaderOrderInfo(package(133, head + wireText("BBCA") + wireText("Price off the step")));
  readHeaderOrderInfo(package(133, head + wireText("") + wireText("No reason")));
  ASSERT_EQ(NotificationPopup::recorded().size(), 2u);
  const SnackbarRequest& first = NotificationPopup::recorded()[0];
  EXPECT_EQ(first.type, SnackbarType::INFO);
  EXPECT_EQ(first.title, "Reject Message BBCA");
  EXPECT_EQ(first.message, "Price off the step");
  EXPECT_EQ(first.durationMs, 4000);
  EXPECT_FALSE(first.withIcon);
  EXPECT_EQ(NotificationPopup::recorded()[1].title, "Reject Message ");
  // Refused: the error path's snack bar only.
  NotificationPopup::clearRecorded();
  // With error code 2 the body is not decoded, so an empty one will do and no information snack
  // bar is added to the failure.
  readHeaderOrderInfo(PackageEnvelope::buildPlain(133, {}, 2));
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Record Not Found"});
}

}  // namespace
}  // namespace tiller::test
