/*
 * Turns the chosen period into from and to texts, and decides whether a ranking reply may be
 * shown. The texts are the stored form of the dates: numbers, title and isSameDay are derived from
 * them. The gate is separate and works by counting the replies still owed.
 */
#include "screens/market/broker_ranking/period_setting.h"

#include "ui/window/app_widget_controller.h"

namespace tiller {

namespace {

// Indexed by periodIndex, so the number of entries must equal PeriodSetting::kCustom, the first
// index after the presets.
constexpr int kPresetDays[] = {1, 7, 30};

}  // namespace

qint64 PeriodSetting::toNumber(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('/'));
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  return ok ? v : 0;
}

QDate PeriodSetting::lastDay() {
  // One clock reading serves both hour and date, so they cannot straddle midnight.
  const QDateTime now = clock();
  endsToday = now.time().hour() >= kEndsTodayFromHour;
  return endsToday ? now.date() : now.date().addDays(-1);
}

void PeriodSetting::initDates() {
  const QString last = lastDay().toString(kFormat);
  fromDateText.setText(last);
  toDateText.setText(last);
  isSameDay = isSameDaySelected();
}

bool PeriodSetting::setDatePeriod() {
  const int index = periodIndex();
  if (index >= 0 && index < kCustom) {
    const QDate last = lastDay();
    // Both end days count: 7 days ending on the 20th start on the 14th, 6 days earlier.
    fromDateText.setText(last.addDays(-(kPresetDays[index] - 1)).toString(kFormat));
    toDateText.setText(last.toString(kFormat));
  } else if (index != kCustom) {
    return false;
  }
  // Custom dates are taken as picked, from and to not compared.
  isSameDay = isSameDaySelected();
  return true;
}

void PeriodSetting::onPeriodChanged(std::optional<int> index) {
  if (!index) return;
  periodIndex = *index;
  if (*index == kCustom) fromDateText.setText(clock().addDays(-30).date().toString(kFormat));
}

QString PeriodSetting::titleText() const {
  if (isSameDay()) return toDateText.text();
  return fromDateText.text() + QStringLiteral(" - ") + toDateText.text();
}

bool PeriodSetting::closeOnEscape(AppWidgetController& owner) {
  for (Rx<QString>* id : {&fromDateDialogId, &toDateDialogId, &periodDialogId}) {
    const QString open = (*id)();
    if (open.isEmpty() || !owner.isWidgetDialogIdOpen(open)) continue;
    owner.closeWidgetDialogId(open);
    *id = QString();
    return true;
  }
  return false;
}

bool LatestReplyGate::take(const RankingRequest& answered) {
  if (owed_ == 0) return false;
  if (answered.from != 0 || answered.to != 0) {
    if (answered == latest_) {
      owed_ = 0;
      return true;
    }
    // An earlier request's: it is no longer owed, the latest still is.
    if (owed_ > 1) --owed_;
    return false;
  }
  return --owed_ == 0;
}

}  // namespace tiller
