#include "core/bridge/notification.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/form_label.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>

using namespace tiller;

TEST(FormLabel, InformationMarkNeedsTitleAndMessageAndShowsThemAsASnackBar) {
  test::ThemeScope theme;
  FormLabel::Options titled;
  titled.infoTitle = "Price";
  FormLabel titleOnly("Price", new QLineEdit, titled);
  EXPECT_EQ(titleOnly.infoButton(), nullptr);
  NotificationPopup::installSink(nullptr);
  NotificationPopup::clearRecorded();
  FormLabel::Options info;
  info.infoTitle = "Auto Price";
  info.infoMessage = "Steps the price for you";
  FormLabel both("Auto Price", new QLineEdit, info);
  ASSERT_NE(both.infoButton(), nullptr);
  both.resize(400, 40);
  both.show();
  test::click(both.infoButton());
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::INFO);
  EXPECT_EQ(NotificationPopup::recorded()[0].title, "Auto Price");
  EXPECT_EQ(NotificationPopup::recorded()[0].message, "Steps the price for you");
  NotificationPopup::clearRecorded();
}

TEST(FormLabel, SplitsTheRowThreeToTenOrGivesTheLabelItsWidth) {
  test::ThemeScope theme;
  FormLabel shared("Lot", new QLineEdit);
  shared.resize(530 + 4, 40);
  shared.show();
  EXPECT_NEAR(shared.labelPart()->width(), 530 * 3 / 13, 1);
  EXPECT_NEAR(shared.field()->width(), 530 * 10 / 13, 1);
  FormLabel::Options narrow;
  narrow.labelWidth = 80;
  FormLabel fixed("Lot", new QLineEdit, narrow);
  fixed.resize(300, 40);
  fixed.show();
  EXPECT_EQ(fixed.labelPart()->width(), 80);
  EXPECT_EQ(fixed.field()->width(), 300 - 80 - 4);
  EXPECT_EQ(fixed.contentsMargins().bottom(), 0);
  EXPECT_EQ(fixed.layout()->contentsMargins().bottom(), 4);
}

TEST(AppDatePicker, ReportsTheChosenDayOrTheInitialOneWithinItsRange) {
  test::ThemeScope theme;
  std::vector<QDate> confirmed;
  int cancelled = 0;
  const QDate initial(2024, 1, 5), first(2024, 1, 2), last(2024, 3, 29);
  AppDatePicker picker("Expiry Date", [&](QDate d) { confirmed.push_back(d); }, [&] { ++cancelled; }, initial, first,
                       last);
  EXPECT_EQ(picker.width(), 300);
  EXPECT_EQ(picker.selectedText(), "05/01/2024");
  picker.resize(picker.sizeHint());
  picker.show();
  test::click(picker.okButton());
  EXPECT_EQ(confirmed, std::vector<QDate>{initial});
  EXPECT_FALSE(picker.chooseDay(QDate(2024, 1, 1)));
  EXPECT_FALSE(picker.chooseDay(QDate(2024, 3, 30)));
  EXPECT_EQ(picker.selectedText(), "05/01/2024");
  EXPECT_TRUE(picker.chooseDay(QDate(2024, 2, 9)));
  EXPECT_EQ(picker.selectedText(), "09/02/2024");
  Q_EMIT picker.calendar()->clicked(QDate(2024, 3, 1));
  EXPECT_EQ(picker.selectedText(), "01/03/2024");
  test::click(picker.okButton());
  test::click(picker.cancelButton());
  EXPECT_EQ(confirmed, (std::vector<QDate>{initial, QDate(2024, 3, 1)}));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(picker.calendar()->minimumDate(), first);
  EXPECT_EQ(picker.calendar()->maximumDate(), last);
}

TEST(AppTimePickerSpinner, DraggingAColumnChangesTheTime) {
  test::ThemeScope theme;
  std::vector<QTime> seen;
  AppTimePickerSpinner spinner(QTime(9, 30, 5), [&](QTime t) { seen.push_back(t); });
  EXPECT_EQ(spinner.time(), QTime(9, 30, 5));
  spinner.show();
  SpinnerColumn* minutes = spinner.column(1);
  const int row = SpinnerColumn::kRowHeight;
  // Pulled up by two rows: two minutes later.
  test::mouse(minutes, QEvent::MouseButtonPress, QPoint(20, 2 * row));
  test::mouse(minutes, QEvent::MouseMove, QPoint(20, 0));
  test::mouse(minutes, QEvent::MouseButtonRelease, QPoint(20, 0));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back(), QTime(9, 32, 5));
  // Never past the ends.
  spinner.column(0)->setValue(30);
  EXPECT_EQ(spinner.time().hour(), 23);
  spinner.column(2)->setValue(-4);
  EXPECT_EQ(spinner.time(), QTime(23, 32, 0));
}
