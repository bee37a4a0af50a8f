// The good-till-cancelled, break and trailing lists: their requests, their
// rows field by field, and how a reply replaces the stored list.
#include "exchange/trading/advanced_orders.h"
#include "order/advanced/advanced_list_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

using exchange::AdvancedOrders;

// Needs the signed-in fixture because these senders take just an account and a status; login, PIN
// and tag come from the session.
class AdvancedListPackages : public SignedInOrderTest {};

// The count is separate from the rows so that a test can announce more rows than it sends.
QByteArray listReply(int id, const QString& account, int count, const QByteArray& rows) {
  return package(id, wireText("h1") + wireText("h2") + wireText(account) + u32(count) + rows);
}

// The seven one-byte fields hold the values 1 to 7, each once, so two of them read in the wrong
// order cannot go unnoticed. The three volumes differ for the same reason.
ArrayGTCOrderListModel gtcRow() {
  ArrayGTCOrderListModel g;
  g.gtcId = "G300001";
  g.subsDate = 20260105;
  g.subsTime = 91502;
  g.effectiveDate = 20260106;
  g.dueDate = 20260130;
  g.sessionId = 2;
  g.gtcFlag = 3;
  g.unnamedText = "u";
  g.board = "TN";
  g.expiry = 1;
  g.command = 4;
  g.stockCode = "BBRI-R";
  g.price = 125;
  g.orderVolume = 5000;
  g.remainingVolume = 3000;
  g.tradedVolume = 2000;
  g.autoPriceStep = 10;
  g.status = 5;
  g.sourceId = 6;
  g.cancelSourceId = 7;
  g.inputUser = "ANDI";
  g.cancelInputUser = "SITI";
  g.complianceId = "CMP-1";
  return g;
}

// The start date, 20260104, lies before the order date and the send date, so the row shows which
// of the three the reader stored as the start.
ArrayBreakOrderList breakRow() {
  ArrayBreakOrderList b;
  b.orderId = "B300002";
  b.command = 1;
  b.board = "RG";
  b.stockCode = "BBCA";
  b.price = 9000;
  b.volume = 400;
  b.autoPriceStep = 1;
  b.priceType = 3;
  b.priceCriteria = 2;
  b.targetPrice = 8950;
  b.volumeType = 2;
  b.volumeCriteria = 1;
  b.targetVolume = 200;
  b.status = 2;
  b.orderDate = 20260105;
  b.orderTime = 100001;
  b.sendDate = 20260106;
  b.sendTime = 100002;
  b.startDate = 20260104;
  b.dueDate = 20260110;
  b.inputUser = "ANDI";
  b.withdrawBy = "W";
  b.description = "D";
  b.resultNote = "R";
  return b;
}

// The start date equals the order date here; the test that decodes a handwritten row sets it to
// 20260104 to match the bytes. execPrice is small because it has a single byte on the wire, while
// the other prices have 32 bits.
ArrayTrailingOrderListModel trailingRow() {
  ArrayTrailingOrderListModel t;
  t.orderId = "T300003";
  t.command = 0;
  t.board = "NG";
  t.stockCode = "TLKM";
  t.execPrice = 4;
  t.volume = 700;
  t.autoPriceStep = 1;
  t.dropPrice = 3050;
  t.trailingType = 2;
  t.trailingStep = 3;
  t.stopPrice = 3080;
  t.trailingPrice = 3070;
  t.executedPrice = 3090;
  t.status = 1;
  t.orderDate = 20260105;
  t.orderTime = 100001;
  t.sendDate = 20260106;
  t.sendTime = 100002;
  t.startDate = 20260105;
  t.dueDate = 20260110;
  t.inputUser = "ANDI";
  t.withdrawBy = "W";
  t.description = "D";
  t.resultNote = "R";
  return t;
}

TEST_F(AdvancedListPackages, RequestsEndWithTheStatusTheGtcOneWithoutASource) {
  OrderMessageHandler::reqGTCOrderListMessage("A01", 0);
  OrderMessageHandler::reqBreakOrderListMessage("A01", 4);
  OrderMessageHandler::reqTrailingOrderListMessage("A01", 2);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(idOf(sent[0]), 138);
  // Built with withoutSource, whereas the break and trailing requests below use the prefix that
  // includes the source. Sharing one prefix among the three would shift the status byte.
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::withoutSource("ANDI", "123456", "A01", "TAG1") + u8(0)));
  EXPECT_EQ(idOf(sent[1]), 144);
  EXPECT_EQ(bodyOf(sent[1]), bodyWith(u8(4)));
  EXPECT_EQ(idOf(sent[2]), 145);
  EXPECT_EQ(bodyOf(sent[2]), bodyWith(u8(2)));
  // Only the good-till-cancelled list is guarded.
  sent.clear();
  // With no validated PIN the guarded request is stopped and reported, while the other two still
  // go out with an empty PIN in their prefix. That leaves two packages, the first with id 144.
  auth->validatedPin.set(QString());
  OrderMessageHandler::reqGTCOrderListMessage("A01", 1);
  OrderMessageHandler::reqBreakOrderListMessage("A01", 1);
  OrderMessageHandler::reqTrailingOrderListMessage("A01", 1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(idOf(sent[0]), 144);
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::common("ANDI", "", "A01", "TAG1") + u8(1)));
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Missing PIN"});
}

TEST_F(AdvancedListPackages, GtcRowsFieldByField) {
  // Written out field by field, so the reader is checked against bytes that do not come from
  // encodeGtcRow. The nearly blank row after it does come from the encoder, and it decodes
  // correctly if the first row was read to its exact end.
  const QByteArray hand = wireText("G300001") + u32(20260105) + u32(91502) + u32(20260106) + u32(20260130) + u8(2) +
                          u8(3) + wireText("u") + wireText("TN") + u8(1) + u8(4) + wireText("BBRI-R") + u32(125) +
                          u64(5000) + u64(3000) + u64(2000) + u32(10) + u8(5) + u8(6) + u8(7) + wireText("ANDI") +
                          wireText("SITI") + wireText("CMP-1");
  ArrayGTCOrderListModel blank;
  blank.status = 9;  // outside the table: kept as it is
  readHeaderOrderInfo(listReply(138, "A01", 2, hand + AdvancedOrders::encodeGtcRow(blank)));
  const GTCOrderListModel& got = service->dataGTCOrderList();
  ASSERT_TRUE(got.list);
  EXPECT_EQ(*got.list, (std::vector<ArrayGTCOrderListModel>{gtcRow(), blank}));
  EXPECT_EQ(got.accountId, "A01");
  // A status outside the table has an empty name, while the number itself stays in the row.
  EXPECT_EQ(AdvancedOrderStatus::name(9), "");
}

TEST_F(AdvancedListPackages, BreakAndTrailingRowsKeepTheirFirstDay) {
  // Break and trailing rows end alike, so both use this tail: order, send, start and due dates
  // with their times, two skipped bytes (8 and 9), three texts, a skipped text and the result
  // note. Neither record has a member for the skipped values.
  const QByteArray tail = u32(20260105) + u32(100001) + u32(20260106) + u32(100002) + u32(20260104) +
                          u32(20260110) + u8(8) + u8(9) + wireText("ANDI") + wireText("W") + wireText("D") +
                          wireText("skipped") + wireText("R");
  const QByteArray breakHand = wireText("B300002") + u8(1) + wireText("RG") + wireText("BBCA") + u32(9000) +
                               u64(400) + u32(1) + u8(3) + u8(2) + u32(8950) + u8(2) + u8(1) + u64(200) + u8(2) + tail;
  // An all-empty row still reads its skipped bytes and text.
  ArrayBreakOrderList empty;
  empty.status = AdvancedOrderStatus::Unsubscribe;  // a row never lacks a status byte
  // The empty row stands between two full ones: the third comes out right if the second, with its
  // empty texts, was read to its exact length.
  readHeaderOrderInfo(listReply(144, "A01", 3, breakHand + AdvancedOrders::encodeBreakRow(empty) + breakHand));
  ASSERT_TRUE(service->dataBreakOrderList().list);
  EXPECT_EQ(*service->dataBreakOrderList().list, (std::vector<ArrayBreakOrderList>{breakRow(), empty, breakRow()}));

  // Its fixed part differs from the break row: the first price field is the single byte 4, and the
  // four later prices surround a type and a step.
  const QByteArray trailingHand = wireText("T300003") + u8(0) + wireText("NG") + wireText("TLKM") + u8(4) + u64(700) +
                                  u32(1) + u32(3050) + u8(2) + u32(3) + u32(3080) + u32(3070) + u32(3090) + u8(1) +
                                  tail;
  ArrayTrailingOrderListModel t = trailingRow();
  t.startDate = 20260104;
  ArrayTrailingOrderListModel emptyTrailing;
  emptyTrailing.status = AdvancedOrderStatus::Unsubscribe;
  // Here the empty row comes first, so the handwritten row has to be found after it.
  readHeaderOrderInfo(
      listReply(145, "A02", 2, AdvancedOrders::encodeTrailingRow(emptyTrailing) + trailingHand));
  ASSERT_TRUE(service->dataTrailingOrderList().list);
  EXPECT_EQ(*service->dataTrailingOrderList().list, (std::vector<ArrayTrailingOrderListModel>{emptyTrailing, t}));
  EXPECT_EQ(service->dataTrailingOrderList().accountId, "A02");
}

TEST_F(AdvancedListPackages, EachReplyReplacesTheWholeListWhateverItsAccount) {
  readHeaderOrderInfo(listReply(144, "A01", 1, AdvancedOrders::encodeBreakRow(breakRow())));
  readHeaderOrderInfo(listReply(144, "A02", 0, {}));
  ASSERT_TRUE(service->dataBreakOrderList().list);  // a present, empty list
  // The row stored for A01 is gone although this reply names A02: one list is kept, not one for
  // each account.
  EXPECT_TRUE(service->dataBreakOrderList().list->empty());
  EXPECT_EQ(service->dataBreakOrderList().accountId, "A02");
  // A row count beyond the rows stores nothing; neither does a refusal.
  readHeaderOrderInfo(listReply(144, "A01", 2, AdvancedOrders::encodeBreakRow(breakRow())));
  readHeaderOrderInfo(PackageEnvelope::buildPlain(144, {}, 1));
  // The list is still the empty one from A02. The reply that announced two rows held one complete
  // row, and even that was not stored.
  EXPECT_TRUE(service->dataBreakOrderList().list->empty());
  // One message, from the refusal with code 1. The reply with too few rows is dropped without one.
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: DB Error"});

  readHeaderOrderInfo(listReply(138, "A01", 1, AdvancedOrders::encodeGtcRow(gtcRow())));
  readHeaderOrderInfo(listReply(138, "A01", 1, AdvancedOrders::encodeGtcRow(ArrayGTCOrderListModel{})));
  // Two replies with one row each leave one row, and its id is the blank one of the second reply,
  // so the list was replaced and not extended.
  EXPECT_EQ(service->dataGTCOrderList().list->size(), 1u);
  EXPECT_EQ(service->dataGTCOrderList().list->front().gtcId, "");
}

}  // namespace
}  // namespace tiller::test
