/*
 * Shows the holidays as one hand-painted list inside a vertical scroll area. body() builds the
 * widgets, turns each HolidaysModel into a HolidayRow of ready texts and hands the rows to
 * HolidayList, first from the controller's present list and then at each change it reports. The
 * list fixes its height from the row count, so sizeHint and paintEvent must step through rows and
 * dividers by the same amounts.
 */
#include "shell/holiday/holiday_screen.h"

#include "core/text/string_formatters.h"
#include "ui/theme/global_style.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller {

namespace {

constexpr int kSidePadding = 14;
constexpr int kDateColumn = 88;
constexpr int kDividerBox = 24;
constexpr int kDividerLine = 2;
constexpr int kDividerHigh = 32;

}  // namespace

// The fixed English locale keeps the texts independent of the system language: 1 January 2025
// gives "Wednesday" and "2025/01/01". A missing date goes in as 0, and a missing description
// becomes "-".
HolidayRow HolidayRow::of(const HolidaysModel& holiday) {
  const QDate day = StringFormatters::yyyymmddtoDatetime(holiday.date.value_or(0)).date();
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return {english.toString(day, QStringLiteral("dddd")), english.toString(day, QStringLiteral("yyyy/MM/dd")),
          holiday.desc.value_or(QStringLiteral("-"))};
}

HolidayList::HolidayList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("holidayList"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HolidayList::setRows(std::vector<HolidayRow> rows) {
  rows_ = std::move(rows);
  // The vertical size policy is Fixed, so the new height is set here for the scroll area to
  // follow. The update is still needed when the row count, and so the height, stays the same.
  setFixedHeight(sizeHint().height());
  update();
}

QSize HolidayList::sizeHint() const {
  const int n = int(rows_.size());
  // Dividers stand only between rows: three rows have two, and max keeps an empty list from
  // counting -1.
  const int h = 2 * kVerticalPadding + n * kRowHeight + std::max(0, n - 1) * kDividerHeight;
  return QSize(300, h);
}

void HolidayList::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const Theme& t = GlobalStyle::theme();
  const QColor divider = t.canvas;
  const QFont weekdayFont = TextStyle{std::nullopt, 13, 400}.font();
  const QFont dateFont = TextStyle{std::nullopt, 13, 600}.font();
  const TextStyle descStyle = t.displayMedium.withSize(12.5).withWeight(400);
  const QFont descFont = descStyle.font();
  int y = kVerticalPadding;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const HolidayRow& r = rows_[i];
    const QRect row(0, y, width(), kRowHeight);
    // Rows outside the exposed area skip the costly text work, but y still advances past them
    // below.
    if (row.intersects(e->rect())) {
      // Weekday above the date, 2 pixels apart, centred in the row.
      const int lineH = 16;
      const int top = row.top() + (kRowHeight - (2 * lineH + 2)) / 2;
      p.setFont(weekdayFont);
      p.setPen(t.primary);
      p.drawText(QRect(kSidePadding, top, kDateColumn, lineH), Qt::AlignLeft | Qt::AlignVCenter, r.weekday);
      p.setFont(dateFont);
      p.setPen(t.bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary));
      p.drawText(QRect(kSidePadding, top + lineH + 2, kDateColumn, lineH), Qt::AlignLeft | Qt::AlignVCenter, r.date);
      // The divider between the date and the description.
      const int dx = kSidePadding + kDateColumn + (kDividerBox - kDividerLine) / 2;
      // dx is 14 + 88 + (24 - 2) / 2 = 113, which leaves 11 pixels free on each side of the line.
      p.fillRect(QRect(dx, row.top() + (kRowHeight - kDividerHigh) / 2, kDividerLine, kDividerHigh), divider);
      const QRect desc(kSidePadding + kDateColumn + kDividerBox, row.top() + 2,
                       width() - (kSidePadding + kDateColumn + kDividerBox) - kSidePadding, kRowHeight - 4);
      p.setFont(descFont);
      p.setPen(descStyle.colorOr(GlobalStyle::themeColors().textPrimary));
      const QFontMetrics fm(descFont);
      // Two lines at most, the second cut with an ellipsis.
      QString text = r.description;
      if (fm.boundingRect(desc, Qt::TextWordWrap, text).height() > desc.height()) {
        // Drops one character at a time and measures with the ellipsis included, so the added mark
        // can't push the text over again. Stopping at one character ends the loop even when
        // nothing fits.
        while (text.size() > 1 && fm.boundingRect(desc, Qt::TextWordWrap, text + QStringLiteral("…")).height() >
                                      desc.height())
          text.chop(1);
        text = text.trimmed() + QStringLiteral("…");
      }
      p.drawText(desc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }
    y += kRowHeight;
    if (i + 1 < rows_.size()) {
      p.fillRect(QRect(0, y, width(), kDividerHeight), divider);
      y += kDividerHeight;
    }
  }
}

QWidget* HolidayScreen::body() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("holidayScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new HolidayList;
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(list);
  column->addStretch(1);
  scroll->setWidget(holder);
  // Has to follow setWidget, which turns on the holder's background fill; both fills are off so
  // that what lies behind shows through.
  scroll->viewport()->setAutoFillBackground(false);
  holder->setAutoFillBackground(false);
  if (HolidayController* c = controller()) {
    auto show = [list](const std::vector<HolidaysModel>& holidays) {
      std::vector<HolidayRow> rows;
      rows.reserve(holidays.size());
      for (const HolidaysModel& h : holidays) rows.push_back(HolidayRow::of(h));
      list->setRows(std::move(rows));
    };
    show(c->holidays());
    // show holds a bare pointer to the list, so the listener asks this guard first in case the
    // list has been deleted.
    QPointer<HolidayList> guard(list);
    holidaysSub_ = c->holidays.listen([guard, show](const std::vector<HolidaysModel>& v) {
      if (guard) show(v);
    });
  }
  return scroll;
}

}  // namespace tiller
