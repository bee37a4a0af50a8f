#pragma once
// The date card that the order and history forms open to pick a date, and
// the hour-minute-second spinner of the order form's time choice.

#include "core/base/rx.h"

#include <QDate>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QCalendarWidget;
class QLabel;

namespace tiller {

class AppGenerateButton;

class AppDatePicker : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 300;

  AppDatePicker(const QString& title, std::function<void(QDate)> onConfirm, std::function<void()> onCancel,
                QDate initialDate, QDate firstDate, QDate lastDate, QWidget* parent = nullptr);
  // The picker of one end of a From/To range of the history windows: From
  // between 1 January 2000 and To, To between From and today. Named
  // "fromDatePicker" or "toDatePicker".
  static AppDatePicker* rangeEnd(bool from, const QString& title, QDate fromDate, QDate toDate,
                                 std::function<void(QDate)> onConfirm, std::function<void()> onCancel);

  QDate selectedDate() const { return selected_; }
  // What the footer shows: dd/MM/yyyy.
  QString selectedText() const;
  QCalendarWidget* calendar() const { return calendar_; }
  AppGenerateButton* okButton() const { return ok_; }
  AppGenerateButton* cancelButton() const { return cancel_; }
  // A day chosen in the calendar; days outside the first and last date are refused.
  bool chooseDay(QDate day);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void markDaysOutOfRange();
  QDate selected_;
  QDate first_, last_;
  QCalendarWidget* calendar_;
  QLabel* selectedLabel_;
  AppGenerateButton* ok_;
  AppGenerateButton* cancel_;
  Subscription themeSub_;
};

// One column of the spinner: the value in the middle row is the chosen one.
class SpinnerColumn : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 44;
  SpinnerColumn(int count, int value, std::function<void(int)> onChanged, QWidget* parent = nullptr);
  int value() const { return value_; }
  void setValue(int value);
  QSize sizeHint() const override { return QSize(64, kRowHeight * 3); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void settle();
  int count_;
  int value_;
  double drag_ = 0;  // pixels the column is pulled from its value
  double pressY_ = 0;
  std::function<void(int)> onChanged_;
};

class AppTimePickerSpinner : public QWidget {
  Q_OBJECT
 public:
  AppTimePickerSpinner(std::optional<QTime> initialTime, std::function<void(QTime)> onTimeChange,
                       QWidget* parent = nullptr);
  QTime time() const;
  SpinnerColumn* column(int i) const { return columns_[i]; }

 private:
  SpinnerColumn* columns_[3];
  std::function<void(QTime)> onTimeChange_;
};

}  // namespace tiller
