// Good-till-cancelled, break and trailing orders: their requests byte by
// byte, and where their answers go.
#include "order/advanced/advanced_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

class AdvancedPackages : public SignedInOrderTest {};

// A "GTC Order" window that notes what the snack bars were when it was called.
struct GtcWindow : QObject, GtcOrderWindow {
  // The note holds the number of snack bars already recorded, which makes the order of snack bar
  // and window call visible: "success after 2" means two were there before the call.
  void onRequestOrderSuccess() override { calls.push_back("success after " + QString::number(snackbarCount())); }
  void onRequestOrderFailed() override { calls.push_back("failed after " + QString::number(snackbarCount())); }
  static qsizetype snackbarCount() { return qsizetype(NotificationPopup::recorded().size()); }
  std::vector<QString> calls;
};

TEST_F(AdvancedPackages, GoodTillCancelledOrderAndCancel) {
  GtcOrderRequest o;
  o.transaction = TypeTransaction::BUY;
  o.dueDate = 20260220;
  o.effectiveDate = 20260105;
  o.price = 500;
  o.priceStep = 0;
  o.stockCode = "BBRI";
  o.lots = 3;
  OrderMessageHandler::reqGTCOrderMessage("A01", o);
  // Automatic ordering on at the window's step, a sell on TN.
  o.autoOrder = true;
  // The request is reused, so the symbol, price, lots and dates stay the same and the second body
  // differs just in the fields changed here.
  o.priceStep = 10;
  o.board = BoardEnum::TN;
  o.transaction = TypeTransaction::SELL;
  OrderMessageHandler::reqGTCOrderMessage("A01", o);
  OrderMessageHandler::reqGTCCancelMessage("A01", "G300001");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(idOf(sent[0]), 136);
  // The effective date goes before the due date.
  EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(0) + u8(0) + wireText("BBRI") + u32(500) + u64(300) + u8(0) + u32(0) +
                                      u32(20260105) + u32(20260220)));
  // Board and side turn from 0 to 1, the automatic flag from 0 to 1 and the step from 0 to 10. The
  // 3 lots travel as 300 shares in 64 bits.
  EXPECT_EQ(bodyOf(sent[1]), bodyWith(u8(1) + u8(1) + wireText("BBRI") + u32(500) + u64(300) + u8(1) + u32(10) +
                                      u32(20260105) + u32(20260220)));
  EXPECT_EQ(idOf(sent[2]), 137);
  EXPECT_EQ(bodyOf(sent[2]), bodyWith(wireText("G300001")));

  sent.clear();
  // With an empty PIN both calls stop before anything is sent, and each shows its own snack bar,
  // hence the two equal texts below.
  auth->validatedPin.set(QString());
  OrderMessageHandler::reqGTCOrderMessage("A01", o);
  OrderMessageHandler::reqGTCCancelMessage("A01", "G300001");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(snackbars(), std::vector<QString>(2, "Failed: Missing PIN"));
}

TEST_F(AdvancedPackages, BreakOrderFields) {
  BreakOrderRequest start;  // the window's starting values
  start.dueDate = 20260110;
  start.effectiveDate = 20260106;
  start.price = 9000;
  start.conditionPrice = 8950;
  start.stockCode = "BBCA";
  start.lots = 4;
  OrderMessageHandler::reqBreakOrderMessage("A01", start);
  BreakOrderRequest b = start;
  b.autoOrder = true;
  b.board = BoardEnum::NG;
  b.transaction = TypeTransaction::SELL;
  b.priceConditionType = 3;
  b.priceComparator = 2;
  b.volumeConditionType = 1;
  b.volumeComparator = 1;
  b.conditionLots = 2;
  OrderMessageHandler::reqBreakOrderMessage("A01", b);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(idOf(sent[0]), 140);
  // Unset conditions are still sent, so the body keeps its layout: price type 0 with comparator 1,
  // and zeros for the volume part. The symbol goes last here, unlike in the GTC order.
  EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(0) + u8(0) + u32(9000) + u64(400) + u8(0) + u8(1) + u32(8950) + u8(0) +
                                      u8(0) + u64(0) + u32(0) + u32(20260106) + u32(20260110) + wireText("BBCA")));
  // Price type 3 and comparator 2 differ, so swapping the two would be noticed. Both volumes are
  // turned into shares, 4 lots to 400 and the condition's 2 lots to 200, and the automatic flag
  // takes 32 bits here.
  EXPECT_EQ(bodyOf(sent[1]), bodyWith(u8(2) + u8(1) + u32(9000) + u64(400) + u8(3) + u8(2) + u32(8950) + u8(1) +
                                      u8(1) + u64(200) + u32(1) + u32(20260106) + u32(20260110) + wireText("BBCA")));
}

TEST_F(AdvancedPackages, TrailingOrderFields) {
  TrailingOrderRequest t;  // the window's starting values
  t.transaction = TypeTransaction::SELL;
  t.dueDate = 20260110;
  t.effectiveDate = 20260106;
  t.stockCode = "TLKM";
  t.lots = 7;
  OrderMessageHandler::reqTrailingOrderMessage("A01", t);
  t.transaction = TypeTransaction::BUY;
  t.startPriceOffset = 5;
  t.dropPrice = 3050;
  t.trailingStep = 4;
  t.autoOrder = true;
  t.board = BoardEnum::TN;
  OrderMessageHandler::reqTrailingOrderMessage("A01", t);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(idOf(sent[0]), 141);
  // The 3 is the starting trailing step, and the 5 after it is a starting value too, as neither
  // request sets it.
  EXPECT_EQ(bodyOf(sent[0]), bodyWith(u8(0) + u8(1) + u8(0) + u64(700) + u32(0) + u32(3) + u8(5) + u32(0) +
                                      u32(20260106) + u32(20260110) + wireText("TLKM")));
  // Board and side are now 1 and 0 where the first body has 0 and 1, which pins down their order.
  // Offset 5, drop price 3050 and step 4 replace the starting values.
  EXPECT_EQ(bodyOf(sent[1]), bodyWith(u8(1) + u8(0) + u8(5) + u64(700) + u32(3050) + u32(4) + u8(5) + u32(1) +
                                      u32(20260106) + u32(20260110) + wireText("TLKM")));
}

TEST_F(AdvancedPackages, BreakAndTrailingAreSentWithoutAPinAndTheirCancelsDifferOnlyInTheirId) {
  auth->validatedPin.set(QString());
  // Both cancels name the same order id so that their whole bodies can be compared.
  OrderMessageHandler::reqBreakCancelMessage("A01", "B300007");
  OrderMessageHandler::reqTrailingCancelMessage("A01", "B300007");
  BreakOrderRequest b;
  b.stockCode = "BBCA";
  OrderMessageHandler::reqBreakOrderMessage("A01", b);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(idOf(sent[0]), 142);
  EXPECT_EQ(idOf(sent[1]), 143);
  EXPECT_EQ(bodyOf(sent[0]), bodyOf(sent[1]));
  // The PIN's place in the prefix is kept and filled with an empty text, so the fields after it do
  // not move.
  EXPECT_EQ(bodyOf(sent[0]), padded(OrderPrefix::common("ANDI", "", "A01", "TAG1") + wireText("B300007")));
  EXPECT_TRUE(snackbars().empty());
  // Fields that do not fit are not sent.
  sent.clear();
  // 4294967296 is one more than 32 bits can hold and would be cut to 0. The LL matters, because
  // shifting a 32-bit int by 32 is undefined.
  b.conditionPrice = 1LL << 32;
  OrderMessageHandler::reqBreakOrderMessage("A01", b);
  TrailingOrderRequest t;
  // As an unsigned 32-bit field, -1 would read 4294967295. The refusal uses the same price text as
  // above, although this field is a step.
  t.trailingStep = -1;
  OrderMessageHandler::reqTrailingOrderMessage("A01", t);
  EXPECT_TRUE(sent.empty());
  // ...and the user is told, never left with an order dropped in silence.
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Failed: Request not sent: price out of range",
                                               "Failed: Request not sent: price out of range"}));
}

TEST_F(AdvancedPackages, AnswersGoToTheGtcWindowAfterTheirSnackbars) {
  readHeaderOrderInfo(package(137, {}));  // no window: the snack bar all the same
  FakeNavigation& nav = installNavigation();
  GtcWindow window;
  nav.pages[GtcOrderWindow::kPage] = &window;
  readHeaderOrderInfo(package(136, {}));
  readHeaderOrderInfo(package(137, {}));
  // Built with 9 as its last argument, this answer counts as a failure and gives the fourth snack
  // bar.
  readHeaderOrderInfo(PackageEnvelope::buildPlain(136, {}, 9));
  // The answer before the window existed left one snack bar, so the first call comes after two. A
  // success is told after its own snack bar, but the failure before it: three were there at the
  // call and the fourth followed.
  EXPECT_EQ(window.calls, (std::vector<QString>{"success after 2", "success after 3", "failed after 3"}));
  EXPECT_EQ(snackbars(), (std::vector<QString>{"SUCCESS CANCEL: Your GTC order has been successfully canceled",
                                               "SUCCESS ORDER: Your GTC order was successful",
                                               "SUCCESS CANCEL: Your GTC order has been successfully canceled",
                                               "Failed: Not enough Trading Limit"}));
  // Break and trailing answers: snack bars for placing, nothing for cancels.
  NotificationPopup::clearRecorded();
  for (int id : {140, 141, 142, 143}) readHeaderOrderInfo(package(id, {}));
  EXPECT_EQ(snackbars(), (std::vector<QString>{"SUCCESS ORDER: Your Break order was successful",
                                               "SUCCESS ORDER: Your Trailing order was successful"}));
  // Still the three calls from before, so break and trailing answers do not reach this window.
  EXPECT_EQ(window.calls.size(), 3u);
}

}  // namespace
}  // namespace tiller::test
