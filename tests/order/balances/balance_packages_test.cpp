// Trading limits and stock balances: the three requests byte by byte, their
// replies as the server lays them, and how OrderService keeps them.
#include "order/balances/balance_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

// Checks both directions of the balance traffic: requests made through OrderMessageHandler are
// compared as captured bytes, and replies built by hand go to readHeaderOrderInfo. What a reply
// leaves behind is then read from the service that the fixture holds. The order of the packages
// within a test matters, because later ones replace, add to or leave alone what earlier ones
// stored.
class BalancePackages : public SignedInOrderTest {};

// No expectation mentions these two texts: the decoders only have to step over them to reach the
// account id.
const QByteArray kHead = wireText("h1") + wireText("h2");

TEST_F(BalancePackages, RequestsCarryTheStockInsideThePrefixOrAfterIt) {
  OrderMessageHandler::requestTradingLimit("A01", "BBCA");
  OrderMessageHandler::requestStockBalance("A01");
  OrderMessageHandler::requestSingleStockbalance("A01", BoardEnum::TN, "BBRI-R");
  OrderMessageHandler::requestSingleStockbalance("A01", BoardEnum::ALL, "BBRI");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(idOf(sent[0]), 4);
  // The stock sits between the account and the tag here, so bodyWith, which puts a request's own
  // fields after the prefix, cannot build this body.
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::clientIp() + wireText("ANDI") + wireText("123456") +
                                    wireText("A01") + wireText("BBCA") + wireText("TAG1") + OrderPrefix::source()));
  EXPECT_EQ(idOf(sent[1]), 5);
  EXPECT_EQ(bodyOf(sent[1]), bodyWith({}));
  EXPECT_EQ(idOf(sent[2]), 27);
  EXPECT_EQ(bodyOf(sent[2]), bodyWith(u8(1) + wireText("BBRI-R")));
  EXPECT_EQ(bodyOf(sent[3]), bodyWith(u8(0) + wireText("BBRI")));

  sent.clear();
  // Without a PIN each of the three requests stops before sending and shows its own snack bar,
  // hence three equal texts below.
  auth->validatedPin.set(QString());
  OrderMessageHandler::requestTradingLimit("A01", "BBCA");
  OrderMessageHandler::requestStockBalance("A01");
  OrderMessageHandler::requestSingleStockbalance("A01", BoardEnum::RG, "BBCA");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(snackbars(), std::vector<QString>(3, "Failed: Missing PIN"));
}

TEST_F(BalancePackages, TradingLimitKeepsOneRecordPerAccountAndStock) {
  // Every unused field has a value of its own: reading a neighbour shows.
  const auto reply = [](const QString& account, const QString& stock, qint64 cash, qint64 ratio, qint64 rtl) {
    return package(4, kHead + wireText(account) + wireText(stock) + wireText("unused") + u64(-11) + u64(-12) +
                          u64(cash) + u32(ratio) + u64(-13) + u64(rtl));
  };
  readHeaderOrderInfo(reply("A01", "BBCA", 10'000'000, 2500, 25'000'000));
  readHeaderOrderInfo(reply("A01", "TLKM", 7, 1, 8));
  // Same account and stock as the first reply, so it overwrites record 0 and the size stays 2. The
  // cash of -5 shows that the sign is kept, and 3,000,000,000,000 would not survive a 32-bit read.
  readHeaderOrderInfo(reply("A01", "BBCA", -5, 10000, 3'000'000'000'000));
  const auto& limits = service->listTradingLimitData.value();
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[0], (TradingLimitModel{"A01", "BBCA", -5, 10000, 3'000'000'000'000}));
  EXPECT_EQ(limits[1], (TradingLimitModel{"A01", "TLKM", 7, 1, 8}));
  // Short: nothing stored.
  readHeaderOrderInfo(reply("A03", "ASII", 1, 2, 3).chopped(1));
  // A03 has no earlier record, so storing even a part of the cut reply would raise the size to 3.
  EXPECT_EQ(service->listTradingLimitData.size(), 2u);
}

TEST_F(BalancePackages, StockBalancesReplaceTheAccountsRows) {
  ArrayStockBalanceModel bbca{"BBCA", 9025, 50000, 45000, 1'250'000};
  ArrayStockBalanceModel loss{"TLKM", 3120, 100, 0, -987'654'321};
  // 8800 and the closing 500 have no place in the model but must still be read past: without the
  // last four bytes the next row would start too early.
  const QByteArray bbcaRow =
      wireText("BBCA") + u32(8800) + u32(9025) + u64(50000) + u64(45000) + u64(1'250'000) + u32(500);
  const QByteArray lossRow = wireText("TLKM") + u32(1) + u32(3120) + u64(100) + u64(0) + u64(-987'654'321) + u32(2);
  readHeaderOrderInfo(package(5, kHead + wireText("A01") + u32(2) + bbcaRow + lossRow));
  readHeaderOrderInfo(package(5, kHead + wireText("A02") + u32(1) + bbcaRow));
  ASSERT_EQ(service->listStockBalanceData.size(), 2u);
  EXPECT_EQ(service->getListStockBalance("A01")->rows, (std::vector<ArrayStockBalanceModel>{bbca, loss}));
  EXPECT_LT(service->getListStockBalance("A01")->rows[1].gainLoss, 0);
  // N = 0 empties the account's rows; a row count beyond the rows stores nothing.
  readHeaderOrderInfo(package(5, kHead + wireText("A01") + u32(0)));
  // Three rows are announced and two arrive. The two complete ones are not taken either, so A02
  // keeps the single row it had.
  readHeaderOrderInfo(package(5, kHead + wireText("A02") + u32(3) + bbcaRow + lossRow));
  EXPECT_TRUE(service->getListStockBalance("A01")->rows.empty());
  EXPECT_EQ(service->getListStockBalance("A02")->rows, std::vector<ArrayStockBalanceModel>{bbca});
  // A reply without an account id is ignored.
  readHeaderOrderInfo(package(5, kHead + wireText("") + u32(1) + bbcaRow));
  EXPECT_EQ(service->listStockBalanceData.size(), 2u);
}

TEST_F(BalancePackages, SingleStockBalanceIsStoredByAccountThenStock) {
  const auto reply = [](const QString& account, const QString& stock, qint64 balance) {
    return package(27, kHead + wireText(account) + u8(2) + wireText(stock) + u64(-77) + u64(balance));
  };
  readHeaderOrderInfo(reply("A01", "BBCA", 45000));
  readHeaderOrderInfo(reply("A01", "TLKM", 300));
  // The later TLKM reply has the same account; this record survives it because the stock is part
  // of the key.
  EXPECT_EQ(service->getSingleStockBalance("A01", "BBCA"), (SingleStockBalanceModel{"A01", "BBCA", 45000}));
  EXPECT_EQ(service->getSingleStockBalance("A01", "TLKM")->balance, 300);
  EXPECT_FALSE(service->getSingleStockBalance("A02", "BBCA"));
  // A refusal of package 27 is dropped without a trace.
  readHeaderOrderInfo(PackageEnvelope::buildPlain(27, {}, 2));
  EXPECT_TRUE(snackbars().empty());
}

}  // namespace
}  // namespace tiller::test
