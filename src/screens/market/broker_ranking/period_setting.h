#pragma once
// The period of the two broker-ranking windows, without widgets: the chosen
// entry of GlobalVariables::periods ("Last 1 Day", "Last 7 Days", "Last 1
// Month", "Custom"), the from and to dates as "yyyy/MM/dd" texts, and the ids
// of the period dialog and its two date pickers.
//
// The server has the day's figures from 17:00 local time: until then a
// period ends yesterday, from then on today. A preset of n days spans n
// calendar days ending on that day.
//
// LatestReplyGate tells the reply to a window's latest request from replies
// to its earlier ones: the ranking replies carry no request id, but they
// repeat the period (and stock and board) that they answer.

#include "core/base/hook.h"
#include "core/base/rx.h"
#include "ui/inputs/text_controller.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tiller {

class AppWidgetController;

class PeriodSetting {
 public:
  // The local clock (tests set another before a window opens).
  inline static Hook<QDateTime()> clock{"PeriodSetting::clock", [] { return QDateTime::currentDateTime(); }};
  static constexpr int kCustom = 3;
  static constexpr int kEndsTodayFromHour = 17;
  inline static const QString kFormat = QStringLiteral("yyyy/MM/dd");

  Rx<QString> fromDateDialogId;
  Rx<QString> toDateDialogId;
  Rx<QString> periodDialogId;
  Rx<int> periodIndex{0};
  TextController fromDateText;
  TextController toDateText;
  Rx<bool> isSameDay{false};
  // The local hour was later than 16 at the last date computation.
  bool endsToday = false;

  // The first dates: both the last day of a period ("Last 1 Day").
  void initDates();
  // Applies periodIndex: the dates of a preset (from the clock), or the
  // picked ones for "Custom". True when the window should request.
  bool setDatePeriod();
  // A radio choice: the index is taken; "Custom" moves the from date 30 days back at once.
  void onPeriodChanged(std::optional<int> index);
  bool isSameDaySelected() const { return fromDateText.text() == toDateText.text(); }
  // The title-bar text: one date when both are the same, else "from - to".
  QString titleText() const;

  // The dates as yyyymmdd numbers (what the requests carry); 0 when unreadable.
  qint64 fromDate() const { return toNumber(fromDateText.text()); }
  qint64 toDate() const { return toNumber(toDateText.text()); }
  QDate fromQDate() const { return QDate::fromString(fromDateText.text(), kFormat); }
  QDate toQDate() const { return QDate::fromString(toDateText.text(), kFormat); }
  // The pickers' ranges: from 1 January 2000 to the to date, and from the from date to today.
  QDate fromFirst() const { return QDate(2000, 1, 1); }
  QDate fromLast() const { return toQDate(); }
  QDate toFirst() const { return fromQDate(); }
  QDate toLast() const { return clock().date(); }
  // A date picked in a picker.
  void pickFromDate(QDate date) { fromDateText.setText(date.toString(kFormat)); }
  void pickToDate(QDate date) { toDateText.setText(date.toString(kFormat)); }

  // Escape: closes the from picker, else the to picker, else the period
  // dialog, whichever is open first; true when one was closed.
  bool closeOnEscape(AppWidgetController& owner);

  static qint64 toNumber(const QString& text);

 private:
  QDate lastDay();
};

// What a ranking request asked, or what a reply says it answers.
struct RankingRequest {
  qint64 from = 0;
  qint64 to = 0;
  int board = 255;
  QString stockCode;
  bool operator==(const RankingRequest&) const = default;
};

class LatestReplyGate {
 public:
  // A request went out: only its reply may show from now on.
  void sent(const RankingRequest& request) {
    latest_ = request;
    ++owed_;
  }
  // Whether a reply is the one to show. A reply that repeats its period is
  // taken when it answers the latest request; one that does not is taken
  // when no later request is still owed a reply. Nothing is taken before a
  // request (a record left in the store by someone else's).
  bool take(const RankingRequest& answered);
  int owed() const { return owed_; }

 private:
  RankingRequest latest_;
  int owed_ = 0;
};

}  // namespace tiller
