#pragma once
// The holiday list: one row per holiday in stored order, the weekday above
// the date at the left, a divider, the description taking the rest.

#include "shell/holiday/holiday_controller.h"
#include "ui/window/app_widget_view.h"

#include <QDateTime>
#include <QWidget>

namespace tiller {

// One row as it is shown.
struct HolidayRow {
  QString weekday;  // "Wednesday"
  QString date;     // "2025/01/01"
  QString description;

  // The row of a stored holiday: a missing date counts as 0 (today), a missing description shows "-".
  static HolidayRow of(const HolidaysModel& holiday);
};

// The painted list (no widget per row).
class HolidayList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 48;
  static constexpr int kDividerHeight = 2;
  static constexpr int kVerticalPadding = 8;

  explicit HolidayList(QWidget* parent = nullptr);
  void setRows(std::vector<HolidayRow> rows);
  const std::vector<HolidayRow>& rows() const { return rows_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<HolidayRow> rows_;
};

class HolidayScreen : public AppWidgetViewOf<HolidayController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  using AppWidgetViewOf::AppWidgetViewOf;

 protected:
  QWidget* body() override;

 private:
  Subscription holidaysSub_;
};

}  // namespace tiller
