// The GTC Order window's controller without a view or a connection: the
// rows each filter keeps, the date rules against a fixed today, the checks
// before a confirmation and the replies it did not wait for.
#include "core/bridge/notification.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"

#include <QWidget>  // the focus nodes hold their widgets

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

ArrayGTCOrderListModel row(const char* id, int command) {
  ArrayGTCOrderListModel r;
  r.gtcId = QString::fromLatin1(id);
  r.command = command;
  return r;
}

QStringList ids(const std::vector<ArrayGTCOrderListModel>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.gtcId;
  return out;
}

TEST(GtcOrderController, TheFilterKeepsBuyOrSellCommandsInTheServersOrder) {
  GtcOrderController c("GTC Order.Primary.mdi");
  const std::vector<ArrayGTCOrderListModel> rows = {row("a", 1), row("b", 0), row("c", 4), row("d", 3),
                                                    row("e", 2), row("f", 7), row("g", -1)};
  struct Case {
    int filter;
    QStringList kept;
  };
  const Case cases[] = {{0, {"b", "c", "e"}}, {1, {"a", "d"}}, {2, {}}, {-1, {}}};
  for (const Case& k : cases) {
    c.listFilter = k.filter;
    EXPECT_EQ(ids(c.filterGTCDataList(rows)), k.kept) << k.filter;
    EXPECT_TRUE(c.filterGTCDataList(std::nullopt).empty());
  }
  // No service: nothing listed.
  EXPECT_TRUE(c.listedRows().empty());
}

TEST(GtcOrderController, TheDatesStayInTheirRanges) {
  GtcOrderController c("GTC Order.Primary.mdi");
  const QDate today(2026, 2, 16);
  c.today = [today] { return today; };
  c.setEffectiveDate(today);
  c.setDueDate(today.addDays(1));
  EXPECT_EQ(c.firstEffectiveDate(), today);
  EXPECT_EQ(c.lastEffectiveDate(), today.addDays(29));
  EXPECT_EQ(c.lastDueDate(), today.addDays(30));

  // The due date: from the day after the effective date to 30 days ahead.
  struct Case {
    int due;
    int want;
  };
  c.setEffectiveDate(today.addDays(4));
  for (const Case& k : {Case{10, 10}, Case{4, 5}, Case{-2, 5}, Case{30, 30}, Case{31, 30}, Case{90, 30}}) {
    c.setDueDate(today.addDays(k.due));
    EXPECT_EQ(c.dueDate(), today.addDays(k.want)) << k.due;
  }
  c.setDueDate(QDate());  // an invalid pick changes nothing
  EXPECT_EQ(c.dueDate(), today.addDays(30));

  // What is sent: dates that have passed since they were picked become today.
  c.setEffectiveDate(today);
  c.setDueDate(today.addDays(1));
  c.today = [today] { return today.addDays(3); };
  const PendingGtcOrder o = c.currentOrder();
  EXPECT_EQ(o.effectiveDate, today.addDays(3));
  EXPECT_EQ(o.dueDate, today.addDays(3));
}

TEST(GtcOrderController, ChecksRefuseZeroPriceAndLotsAndRepliesItDidNotWaitForCloseNothing) {
  NotificationPopup::clearRecorded();
  GtcOrderController c("GTC Order.Primary.mdi");
  struct Case {
    const char* price;
    const char* lots;
    bool ok;
  };
  const Case cases[] = {{"1,000", "1", true}, {"0", "1", false}, {"1,000", "0", false},
                        {"abc", "2", false},  {"1000", "-3", false}, {"", "", false}};
  for (const Case& k : cases) {
    c.priceInputCtrl.setText(QString::fromLatin1(k.price));
    c.lotInputCtrl.setText(QString::fromLatin1(k.lots));
    EXPECT_EQ(c.validateOrder(), k.ok) << k.price << " " << k.lots;
  }
  // Automatic order: ticking fills the step, unticking empties it and keeps it.
  EXPECT_EQ(c.autoStep(), 10);
  c.setAutoOrder(true);
  EXPECT_EQ(c.stepInputCtrl.text(), "10");
  c.stepInputCtrl.setText("25");
  c.setAutoOrder(false);
  EXPECT_EQ(c.stepInputCtrl.text(), "");
  EXPECT_EQ(c.autoStep(), 25);
  c.setAutoOrder(true);
  EXPECT_EQ(c.stepInputCtrl.text(), "25");
  c.setAutoOrder(false);
  c.stepInputCtrl.setText("7");
  EXPECT_EQ(c.currentOrder().autoStep, 0);  // off: no step goes out
  c.setAutoOrder(true);
  EXPECT_EQ(c.currentOrder().autoStep, 7);

  // Nothing waited for: the replies change no state of the window.
  EXPECT_FALSE(c.isRequestWaiting());
  c.onRequestOrderSuccess();
  c.onRequestOrderFailed();
  EXPECT_FALSE(c.isRequestWaiting());
  EXPECT_FALSE(c.isWidgetDialogOpen());
}

}  // namespace
}  // namespace tiller::test
