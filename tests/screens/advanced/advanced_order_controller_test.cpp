// The break and trailing windows' controllers without a view or a
// connection: the condition drop-downs, the fields as numbers, the snapshot
// that the confirmation shows and Confirm sends, the automatic-order step,
// the dates and the keys.
#include "screens/advanced/break_order/break_order_controller.h"
#include "screens/advanced/trailing_order/trailing_order_controller.h"
#include "support/day_number.h"

#include <QKeyEvent>
#include <QWidget>  // the focus nodes hold their widgets

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

const QDate kToday(2026, 2, 16);

TEST(CtrlBreakOrder, NoneAsVolumeTypePutsTheComparatorAndVolumeBack) {
  CtrlBreakOrder c("Break Order.Primary.mdi");
  c.setVolumeType(BreakCondition::TradedVolume);
  c.volumeComparator = BreakCondition::VolumeAtLeast;
  c.conditionVolumeCtrl.setText("500");
  c.setVolumeType(BreakCondition::TradedVolume);  // the same type again changes nothing
  EXPECT_EQ(c.volumeComparator(), BreakCondition::VolumeAtLeast);
  EXPECT_EQ(c.conditionVolumeCtrl.text(), "500");
  c.setVolumeType(BreakCondition::VolumeNone);
  EXPECT_EQ(c.volumeComparator(), BreakCondition::VolumeAtMost);
  EXPECT_EQ(c.conditionVolumeCtrl.text(), "0");
  EXPECT_EQ(CtrlBreakOrder::priceArrow(BreakCondition::PriceBelow), CtrlBreakOrder::kLeftArrow);
  EXPECT_EQ(CtrlBreakOrder::priceArrow(BreakCondition::PriceAbove), CtrlBreakOrder::kRightArrow);
  EXPECT_EQ(CtrlBreakOrder::volumeArrow(BreakCondition::VolumeAtLeast), CtrlBreakOrder::kRightArrow);
}

TEST(CtrlBreakOrder, TheSnapshotHoldsWhatTheFormShowsAndBothSidesShareIt) {
  CtrlBreakOrder c("Break Order.Primary.mdi");
  c.today = [] { return kToday; };
  c.setEffectiveDate(kToday);
  c.setDueDate(kToday.addDays(5));
  struct Case {
    const char* text;
    qint64 value;
  };
  for (const Case& k : {Case{"1,000", 1000}, Case{"", 0}, Case{"abc", 0}, Case{"9,575", 9575}}) {
    c.priceInputCtrl.setText(k.text);
    c.lotInputCtrl.setText(k.text);
    EXPECT_EQ(c.orderPrice(), k.value) << k.text;
    EXPECT_EQ(c.orderLots(), k.value) << k.text;
  }
  c.lotInputCtrl.setText("12");
  c.priceType = ConditionPrice::Average;
  c.priceComparator = BreakCondition::PriceAbove;
  c.conditionPriceCtrl.setText("9,550");
  c.setVolumeType(BreakCondition::BestBidVolume);
  c.conditionVolumeCtrl.setText("2,500");
  c.setAutoOrder(true);
  c.stepInputCtrl.setText("25");
  // Switching sides keeps every value.
  c.onSwitchTab(AdvancedOrderController::SellTab);
  c.onSwitchTab(AdvancedOrderController::BuyTab);
  c.onSwitchTab(AdvancedOrderController::SellTab);
  EXPECT_EQ(c.orderSide(), TypeTransaction::SELL);
  c.showOrderConfirmationDialog();
  EXPECT_TRUE(c.isWidgetDialogIdOpen(c.confirmDialogId));
  const BreakOrderRequest& r = c.pendingRequest;
  EXPECT_EQ(r.transaction, TypeTransaction::SELL);
  EXPECT_EQ(r.price, 9575);
  EXPECT_EQ(r.lots, 12);
  EXPECT_EQ(r.priceConditionType, ConditionPrice::Average);
  EXPECT_EQ(r.priceComparator, BreakCondition::PriceAbove);
  EXPECT_EQ(r.conditionPrice, 9550);
  EXPECT_EQ(r.volumeConditionType, BreakCondition::BestBidVolume);
  EXPECT_EQ(r.conditionLots, 2500);
  EXPECT_TRUE(r.autoOrder);
  EXPECT_EQ(c.pending.autoStep, 25);
  EXPECT_EQ(r.effectiveDate, dayNumber(kToday));
  EXPECT_EQ(r.dueDate, dayNumber(kToday.addDays(5)));
  // Later edits leave the snapshot alone; without the quote of its stock, Confirm waits.
  c.lotInputCtrl.setText("99");
  EXPECT_EQ(c.pendingRequest.lots, 12);
  EXPECT_FALSE(c.canConfirm());
  c.confirmOrder();
  EXPECT_TRUE(c.isWidgetDialogIdOpen(c.confirmDialogId));
}

TEST(TrailingOrderCtrl, LevelsPriceTypesAndTheStepKeptAcrossAnUntick) {
  EXPECT_EQ(TrailingOrderCtrl::levelTexts(TypeTransaction::BUY),
            (QStringList{"Best Offer Price", "Best Offer Price +1", "Best Offer Price +2", "Best Offer Price +3",
                         "Best Offer Price +4", "Best Offer Price +5"}));
  EXPECT_EQ(TrailingOrderCtrl::levelTexts(TypeTransaction::SELL).at(3), "Best Bid Price +3");
  EXPECT_EQ(TrailingOrderCtrl::priceTypeTexts(),
            (QStringList{"Best Bid Price", "Best Offer Price", "Last Price", "Avg Price", "High Price", "Lowest Price"}));

  TrailingOrderCtrl c("Trailing Order.Primary.mdi");
  c.setAutoOrder(true);
  EXPECT_EQ(c.stepInputCtrl.text(), "10");
  c.stepInputCtrl.setText("7");
  c.setAutoOrder(false);
  EXPECT_EQ(c.stepInputCtrl.text(), "");
  EXPECT_EQ(c.autoStep(), 7);
  c.setAutoOrder(true);
  EXPECT_EQ(c.stepInputCtrl.text(), "7");

  // A buy carries the price type it was never shown; the drop price and an emptied step.
  c.dropPriceCtrl.setText("1,250");
  c.trailingStepCtrl.setText("");
  c.buySellAt = 4;
  c.showOrderConfirmationDialog();
  const TrailingOrderRequest& r = c.pendingRequest;
  EXPECT_EQ(r.transaction, TypeTransaction::BUY);
  EXPECT_EQ(r.dropPrice, 1250);
  EXPECT_EQ(r.trailingStep, 0);
  EXPECT_EQ(r.startPriceOffset, 4);
  EXPECT_EQ(r.priceType, ConditionPrice::Lowest);
  EXPECT_TRUE(r.autoOrder);
}

TEST(TrailingOrderCtrl, EscapeClosesTheDialogsThenTheSearchAndOtherKeysWaitBehindADialog) {
  TrailingOrderCtrl c("Trailing Order.Primary.mdi");
  c.today = [] { return kToday; };
  auto press = [&](int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    return c.keyboardHandler(e);
  };
  c.isSearchOpen = true;
  c.showEffectiveDatePicker();
  c.showDueDatePicker();
  EXPECT_TRUE(press(Qt::Key_A, "a"));  // swallowed behind a dialog
  EXPECT_FALSE(press(Qt::Key_Return));  // Enter is the dialog's
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_TRUE(c.isWidgetDialogOpen());
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(c.isWidgetDialogOpen());
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(c.isSearchOpen());
  EXPECT_FALSE(press(Qt::Key_Escape));  // the application's own Escape
  EXPECT_FALSE(press(Qt::Key_A, "a"));

  // The dates: the effective date to 29 days ahead, so that the due date keeps a day.
  c.setEffectiveDate(kToday);
  c.setDueDate(kToday.addDays(3));
  c.setEffectiveDate(kToday.addDays(30));
  EXPECT_EQ(c.effectiveDate(), kToday.addDays(29));
  EXPECT_EQ(c.dueDate(), kToday.addDays(30));
  EXPECT_LE(c.firstDueDate(), c.lastDueDate());
}

}  // namespace
}  // namespace tiller::test
