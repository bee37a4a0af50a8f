// The historical order and trade lists: one request for both, and rows of
// which a rejected order's carries one text more.
#include "exchange/order_desk.h"
#include "order/advanced/history_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

class HistoryPackages : public SignedInOrderTest {};

ArrayHistoricalOrderListModel orderRow(const QString& id, int status, const QString& reason = {}) {
  ArrayHistoricalOrderListModel o;
  o.status = status;
  o.orderId = id;
  o.amendId = "5" + id;
  o.idxId = "8" + id;
  o.orderDate = 20251215;
  o.orderTime = 93015;
  o.sendTime = 93016;
  o.exCode = "IDX";
  o.board = "RG";
  o.expiry = 2;
  o.command = 3;
  o.stockCode = "ASII";
  o.price = 5125;
  o.orderVolume = 2000;
  o.remainingVolume = 500;
  o.tradedVolume = 1500;
  o.inputUser = "ANDI";
  o.ctrParty = "YP";
  o.sourceId = 4;
  o.sid = "IDD00A1001";
  o.unnamedText = "-";  // what the exchange lays there
  o.rejectMessage = reason;
  return o;
}

// As the server lays a row: the order row, then the reason of a rejected one.
QByteArray wireRow(const ArrayHistoricalOrderListModel& o) {
  QByteArray b = exchange::OrderDesk::encodeOrderRow(o);
  if (o.status == OrderStatus::Rejected) b += wireText(o.rejectMessage);
  return b;
}

QByteArray listReply(int id, int count, const QByteArray& rows) {
  return package(id, wireText("h1") + wireText("h2") + wireText("A01") + u32(count) + rows);
}

TEST_F(HistoryPackages, OneRequestForOrdersAndTrades) {
  auth->validatedPin.set(QString());  // not guarded: the window passes its own values
  OrderMessageHandler::reqhistoricalListMessage("A01", 20251201, "ANDI", "654321", 20251231, 0);
  OrderMessageHandler::reqhistoricalListMessage("A01", 20251231, "ANDI", "654321", 20251201, 1);
  OrderMessageHandler::reqhistoricalListMessage("A01", 20251201, "ANDI", "654321", 20251231, 7);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(idOf(sent[0]), 134);
  EXPECT_EQ(idOf(sent[1]), 135);
  EXPECT_EQ(idOf(sent[2]), 135);
  const QByteArray prefix = OrderPrefix::common("ANDI", "654321", "A01", "TAG1");
  EXPECT_EQ(bodyOf(sent[0]), padded(prefix + u32(20251201) + u32(20251231)));
  EXPECT_EQ(bodyOf(sent[1]), padded(prefix + u32(20251231) + u32(20251201)));  // sent as given
  EXPECT_EQ(bodyOf(sent[0]), bodyOf(sent[2]));
}

TEST_F(HistoryPackages, ARejectedRowCarriesItsReason) {
  const auto open = orderRow("1", OrderStatus::Open);
  const auto rejected = orderRow("2", OrderStatus::Rejected, "Not enough Trading Limit");
  const auto rejectedSilently = orderRow("3", OrderStatus::Rejected, "");
  const auto matched = orderRow("4", OrderStatus::Matched);
  // The first row by hand.
  const QByteArray hand = u8(1) + wireText("1") + wireText("51") + wireText("81") + u32(20251215) + u32(93015) +
                          u32(93016) + wireText("IDX") + wireText("RG") + u8(2) + u8(3) + wireText("ASII") +
                          u32(5125) + u64(2000) + u64(500) + u64(1500) + wireText("ANDI") + wireText("YP") + u8(4) +
                          wireText("IDD00A1001") + wireText("-");
  readHeaderOrderInfo(
      listReply(134, 4, hand + wireRow(rejected) + wireRow(rejectedSilently) + wireRow(matched)));
  const HistoricalOrderListModel& got = service->historicalOrderlist();
  ASSERT_TRUE(got.list);
  EXPECT_EQ(*got.list, (std::vector<ArrayHistoricalOrderListModel>{open, rejected, rejectedSilently, matched}));
  // Without the rejected row's reason the rows would not line up: nothing is stored.
  readHeaderOrderInfo(listReply(134, 2, exchange::OrderDesk::encodeOrderRow(rejected) + wireRow(matched)));
  EXPECT_EQ(service->historicalOrderlist().list->size(), 4u);
  readHeaderOrderInfo(listReply(134, 0, {}));
  ASSERT_TRUE(service->historicalOrderlist().list);
  EXPECT_TRUE(service->historicalOrderlist().list->empty());
}

TEST_F(HistoryPackages, TradeRowsKeepTheirSource) {
  ArrayHistoricalTradeListModel t;
  t.orderId = "4";
  t.tradeDate = 20251215;
  t.tradeTime = 93045;
  t.exCode = "IDX";
  t.board = "NG";
  t.expiry = 1;
  t.command = 1;
  t.stockCode = "ASII";
  t.price = 5125;
  t.volume = 1500;
  t.sourceId = 6;
  const QByteArray hand = wireText("4") + wireText("s1") + wireText("s2") + u32(20251215) + u32(93045) +
                          wireText("IDX") + wireText("NG") + u8(1) + u8(1) + wireText("ASII") + u32(5125) +
                          u64(1500) + wireText("s3") + u8(6);
  readHeaderOrderInfo(listReply(135, 2, hand + exchange::OrderDesk::encodeTradeRow(t, 6)));
  ASSERT_TRUE(service->historicalTradelist().list);
  EXPECT_EQ(*service->historicalTradelist().list, (std::vector<ArrayHistoricalTradeListModel>{t, t}));
  EXPECT_EQ(service->historicalTradelist().accountId, "A01");
}

// A window that asks again for the same range must hear of the reply even
// when it repeats the last one word for word.
TEST_F(HistoryPackages, ARepeatedReplyIsAnnouncedAgain) {
  int orderCalls = 0, tradeCalls = 0;
  Subscription a = service->historicalOrderlist.listen([&](const auto&) { ++orderCalls; });
  Subscription b = service->historicalTradelist.listen([&](const auto&) { ++tradeCalls; });
  const QByteArray orders = listReply(134, 1, wireRow(orderRow("1", OrderStatus::Open)));
  ArrayHistoricalTradeListModel t;
  t.orderId = "1";
  t.stockCode = "ASII";
  const QByteArray trades = listReply(135, 1, exchange::OrderDesk::encodeTradeRow(t, 3));
  for (int i = 1; i <= 2; ++i) {
    readHeaderOrderInfo(orders);
    readHeaderOrderInfo(trades);
    EXPECT_EQ(orderCalls, i);
    EXPECT_EQ(tradeCalls, i);
  }
}

}  // namespace
}  // namespace tiller::test
