/*
 * Builds form labels and date and time pickers directly, drives them with simulated mouse input or
 * direct calls, and checks both what they show and what their callbacks receive. Snack bars are
 * read back from a static recorded list, so the label test empties it before and after use. The
 * check on days out of range works on pixels: the picker is grabbed as an image and the ink
 * contrast of its day cells is compared. Each test creates its ThemeScope before any widget, so
 * the theme is in place when the widget is built.
 */
#include "core/bridge/notification.h"
#include "support/colour_contrast.h"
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
#include <QTableView>

#include <algorithm>
#include <map>

using namespace tiller;

TEST(FormLabel, InformationMarkNeedsTitleAndMessageAndShowsThemAsASnackBar) {
  test::ThemeScope theme;
  FormLabel::Options titled;
  titled.infoTitle = "Price";
  FormLabel titleOnly("Price", new QLineEdit, titled);
  EXPECT_EQ(titleOnly.infoButton(), nullptr);
  // The assertions read the recorded list, so no sink is set and leftovers are dropped before the
  // click; an earlier entry would break the count of one.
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
  // The extra 4 pixels are the gap between label and field, which leaves 530 to share 3 to 10: 530
  // * 3 / 13 gives 122 and 530 * 10 / 13 gives 407. The tolerance of 1 absorbs the rounding.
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
  // The text is day, month, year: 5 January, not 1 May.
  EXPECT_EQ(picker.selectedText(), "05/01/2024");
  picker.resize(picker.sizeHint());
  picker.show();
  test::click(picker.okButton());
  EXPECT_EQ(confirmed, std::vector<QDate>{initial});
  // One day before the first and one day after the last: a refused day returns false and leaves
  // the selection alone.
  EXPECT_FALSE(picker.chooseDay(QDate(2024, 1, 1)));
  EXPECT_FALSE(picker.chooseDay(QDate(2024, 3, 30)));
  EXPECT_EQ(picker.selectedText(), "05/01/2024");
  EXPECT_TRUE(picker.chooseDay(QDate(2024, 2, 9)));
  EXPECT_EQ(picker.selectedText(), "09/02/2024");
  // Emits the calendar's own signal, so the path from the grid to the picker is covered as well as
  // chooseDay().
  Q_EMIT picker.calendar()->clicked(QDate(2024, 3, 1));
  EXPECT_EQ(picker.selectedText(), "01/03/2024");
  test::click(picker.okButton());
  test::click(picker.cancelButton());
  // 9 February is absent because 1 March replaced it before OK was pressed; a choice is reported
  // on OK only, and Cancel adds nothing.
  EXPECT_EQ(confirmed, (std::vector<QDate>{initial, QDate(2024, 3, 1)}));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(picker.calendar()->minimumDate(), first);
  EXPECT_EQ(picker.calendar()->maximumDate(), last);
}

namespace {

// The cells of the days of the month the calendar shows, found as a user
// reads them: from the first "1" of the grid on.
std::map<int, QRect> dayCells(QWidget* picker, QCalendarWidget* calendar) {
  // Qt's internal object name for the grid. If it is not found the map stays empty and the
  // caller's size assertion fails, instead of a null view being used.
  auto* view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
  std::map<int, QRect> cells;
  if (!view) return cells;
  QAbstractItemModel* m = view->model();
  int ones = 0;  // the month runs from the first "1" to the next
  // Row 0 holds the weekday names, so the days start at row 1.
  for (int r = 1; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const int day = m->data(m->index(r, c)).toInt();
      // The grid also shows the end of the month before and the start of the next. For March, ones
      // is 0 on the February days, 1 from 1 to 31 March and 2 from 1 April on.
      if (day == 1) ++ones;
      if (ones != 1) continue;
      const QRect cell = view->visualRect(m->index(r, c));
      // Moved from viewport to picker coordinates, because the image is grabbed from the whole
      // picker.
      cells[day] = QRect(view->viewport()->mapTo(picker, cell.topLeft()), cell.size());
    }
  return cells;
}

}  // namespace

TEST(AppDatePicker, DaysOutsideTheRangeLookDisabledInBothThemes) {
  for (bool dark : {true, false}) {
    test::ThemeScope theme(dark);
    const QDate first(2024, 3, 10), last(2024, 3, 20);
    AppDatePicker picker("Start Date", nullptr, nullptr, QDate(2024, 3, 15), first, last);
    picker.resize(picker.sizeHint());
    picker.show();
    const std::map<int, QRect> cells = dayCells(&picker, picker.calendar());
    // Stops here if a day is missing, since cells.at() below would throw.
    ASSERT_EQ(cells.size(), 31u);
    const QImage image = picker.grab().toImage();
    // Days the picker takes stand out; the days before and after the range
    // are dimmed like a disabled control.
    for (int day : {10, 12, 18, 20}) {
      // 10 and 20 are the ends of the range and belong to it, while 9 and 21 lie just outside.
      for (int off : {9, 3, 21, 28})
        EXPECT_GT(test::inkContrast(image, cells.at(day)), 2 * test::inkContrast(image, cells.at(off)))
            << (dark ? "dark" : "light") << " day " << day << " against " << off;
    }
    EXPECT_FALSE(picker.chooseDay(QDate(2024, 3, 21)));
    // On the next month's page every day is out of range.
    picker.calendar()->setCurrentPage(2024, 4);
    const QImage april = picker.grab().toImage();
    const std::map<int, QRect> next = dayCells(&picker, picker.calendar());
    ASSERT_EQ(next.size(), 30u);
    // Back to March, because the rectangles in cells were measured on that page.
    picker.calendar()->setCurrentPage(2024, 3);
    const QImage march = picker.grab().toImage();
    EXPECT_GT(test::inkContrast(march, cells.at(12)), 2 * test::inkContrast(april, next.at(12)))
        << (dark ? "dark" : "light");
  }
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
  // The drag covers two row heights, so 30 becomes 32. The callback is expected once for the whole
  // press, move and release.
  test::mouse(minutes, QEvent::MouseMove, QPoint(20, 0));
  test::mouse(minutes, QEvent::MouseButtonRelease, QPoint(20, 0));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back(), QTime(9, 32, 5));
  // Never past the ends.
  spinner.column(0)->setValue(30);
  EXPECT_EQ(spinner.time().hour(), 23);
  // The hour 30 was held to 23 and the second -4 is held to 0; the minute stays at 32 from the
  // drag.
  spinner.column(2)->setValue(-4);
  EXPECT_EQ(spinner.time(), QTime(23, 32, 0));
}
