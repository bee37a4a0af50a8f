#pragma once
// The period pieces the two broker-ranking views share:
//   DialogPeriodSetting  the period dialog: one radio choice per period,
//                        the "From Date" and "To Date" boxes while "Custom"
//                        is chosen, and "Apply"
//   PeriodCard           the title-bar card with the period's dates and a
//                        calendar mark; a click opens the period dialog
// PeriodDialogs::card wires them to a window: the dialog and the two date
// pickers open over the window and keep their ids in the PeriodSetting.

#include "screens/market/broker_ranking/period_setting.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class AppGenerateButton;
class AppWidgetController;
class DatePickerWidget;
class RadioChoice;

class DialogPeriodSetting : public QWidget {
  Q_OBJECT
 public:
  DialogPeriodSetting(PeriodSetting& period, std::function<void()> onApply, std::function<void()> onTapFromDate,
                      std::function<void()> onTapToDate, QWidget* parent = nullptr);

  const std::vector<RadioChoice*>& choices() const { return choices_; }
  DatePickerWidget* fromDateBox() const { return from_; }
  DatePickerWidget* toDateBox() const { return to_; }
  QWidget* customRow() const { return customRow_; }
  AppGenerateButton* applyButton() const { return apply_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void refresh();
  PeriodSetting& period_;
  std::vector<RadioChoice*> choices_;
  QWidget* customRow_;
  DatePickerWidget* from_;
  DatePickerWidget* to_;
  AppGenerateButton* apply_;
  SubscriptionBag subs_;
};

class PeriodCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 200, kHeight = 36;
  PeriodCard(const PeriodSetting& period, std::function<void()> onTap, QWidget* parent = nullptr);
  QString text() const { return period_.titleText(); }
  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  const PeriodSetting& period_;
  std::function<void()> onTap_;
  bool hovered_ = false;
  SubscriptionBag subs_;
};

namespace PeriodDialogs {
// The period card of a window. Apply closes the period dialog and runs apply
// (the window's setDatePeriod).
PeriodCard* card(AppWidgetController& owner, PeriodSetting& period, std::function<void()> apply);
// Opens the period dialog, or a date picker, over the owner's window.
void openPeriodDialog(AppWidgetController& owner, PeriodSetting& period, std::function<void()> apply);
void openFromDatePicker(AppWidgetController& owner, PeriodSetting& period);
void openToDatePicker(AppWidgetController& owner, PeriodSetting& period);
}  // namespace PeriodDialogs

}  // namespace tiller
