/*
 * Builds a card for choosing a date and a three-column spinner for choosing a time. In
 * AppDatePicker the calendar's signals go through chooseDay(), which keeps selected_, the footer
 * and the calendar in step; the owner hears of the date only when OK passes selected_ on. In
 * SpinnerColumn dragging and the wheel both change the value through setValue(), which clamps it
 * and reports a real change. AppTimePickerSpinner joins three such columns and reports the whole
 * time whenever one of them changes.
 */
#include "ui/inputs/date_time_pickers.h"

#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tiller {

namespace {

// The label is made without a parent; it gets its owner when the layout it is added to belongs to
// a widget.
QLabel* text(const QString& s, double size, int weight, ThemedColor color) {
  auto* l = new QLabel(s);
  l->setFont(TextStyle{std::nullopt, size, weight}.font());
  setTextColor(l, color);
  return l;
}

// A band in the theme's primary colour (the title bar and the footer of the date card).
class Band : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), GlobalStyle::theme().primary); }
};

// The colours go into the sheet as plain text, so a sheet once built does not follow the theme and
// has to be built again after a change.
QString calendarSheet() {
  const Theme& t = GlobalStyle::theme();
  const ThemeColors c = GlobalStyle::themeColors();
  return QStringLiteral(
             "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }"
             "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; padding: 4px 8px;"
             " font-weight: 600; }"
             "QCalendarWidget QToolButton:hover { background-color: %3; border-radius: 4px; }"
             "QCalendarWidget QMenu { background-color: %1; color: %2; }"
             "QCalendarWidget QSpinBox { background: transparent; color: %2; border: none; }"
             "QCalendarWidget QAbstractItemView:enabled { background-color: %1; color: %2;"
             " selection-background-color: %4; selection-color: #F0F0F0; outline: 0; }"
             "QCalendarWidget QAbstractItemView:disabled { color: %5; }")
      .arg(cssColor(c.card), cssColor(c.textPrimary), cssColor(withOpacity(t.primary, 30)), cssColor(t.primary),
           cssColor(withOpacity(c.textPrimary, 30)));
}

}  // namespace

// -------------------------------------------------------------- AppDatePicker

AppDatePicker* AppDatePicker::rangeEnd(bool from, const QString& title, QDate fromDate, QDate toDate,
                                       std::function<void(QDate)> onConfirm, std::function<void()> onCancel) {
  // Each end limits the other. With From on 5 March and To on 10 March, the From picker opens on
  // the 5th and allows nothing after the 10th, while the To picker opens on the 10th and allows
  // nothing before the 5th. The picker has no parent yet, so the caller takes ownership.
  auto* picker = from ? new AppDatePicker(title, std::move(onConfirm), std::move(onCancel), fromDate,
                                          QDate(2000, 1, 1), toDate)
                      : new AppDatePicker(title, std::move(onConfirm), std::move(onCancel), toDate, fromDate,
                                          QDate::currentDate());
  picker->setObjectName(from ? QStringLiteral("fromDatePicker") : QStringLiteral("toDatePicker"));
  return picker;
}

// initialDate goes into selected_ as given, since only chooseDay() checks the range; the caller
// passes a date between firstDate and lastDate.
AppDatePicker::AppDatePicker(const QString& title, std::function<void(QDate)> onConfirm,
                             std::function<void()> onCancel, QDate initialDate, QDate firstDate, QDate lastDate,
                             QWidget* parent)
    : QWidget(parent), selected_(initialDate), first_(firstDate), last_(lastDate) {
  setFixedWidth(kWidth);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(1, 1, 1, 1);
  col->setSpacing(0);
  const ThemedColor headerText = [] { return GlobalStyle::theme().datePicker.headerText; };

  auto* head = new Band(this);
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(14, 10, 14, 10);
  hl->addWidget(text(title, 14, 600, headerText));
  col->addWidget(head);

  calendar_ = new QCalendarWidget(this);
  calendar_->setGridVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  calendar_->setDateRange(firstDate, lastDate);
  calendar_->setSelectedDate(initialDate);
  // The sheet, the arrow icons and the header format all hold fixed colours, so they are set
  // together, now and after each theme change.
  const auto restyle = [this] {
    // Its inner fields, menu and table take the theme's rules from it, under its own.
    calendar_->setStyleSheet(AppTheme::styleSheet(GlobalStyle::theme()) + calendarSheet());
    const QColor arrow = GlobalStyle::themeColors().textPrimary;
    // These are object names from inside QCalendarWidget. Should a Qt release not have them,
    // findChild() gives null and the button keeps its own arrow.
    if (auto* prev = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
      prev->setIcon(Icons::icon(IconKind::ChevronLeft, arrow, 18));
    if (auto* next = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
      next->setIcon(Icons::icon(IconKind::ChevronRight, arrow, 18));
    QTextCharFormat header;
    header.setForeground(withOpacity(arrow, 60));
    calendar_->setHeaderTextFormat(header);
  };
  // Qt draws weekends in red by default; Monday's format makes them look like the other days.
  QTextCharFormat weekend = calendar_->weekdayTextFormat(Qt::Monday);
  calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
  calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
  restyle();
  markDaysOutOfRange();
  themeSub_ = AppTheme::onChanged([this, restyle] {
    restyle();
    markDaysOutOfRange();
  });
  // Only the days around the page on show are dimmed, so turning to another month needs a new
  // pass.
  connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int, int) { markDaysOutOfRange(); });
  // clicked comes from the mouse, activated from the Enter key or a double click. One day may
  // arrive through both, which does no harm because choosing the same day again gives the same
  // state.
  connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) { chooseDay(d); });
  connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) { chooseDay(d); });
  col->addWidget(calendar_);

  auto* foot = new Band(this);
  auto* fl = new QVBoxLayout(foot);
  fl->setContentsMargins(14, 10, 14, 12);
  fl->setSpacing(4);
  fl->addWidget(text(QStringLiteral("Selected Date"), 12, 400, headerText));
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  selectedLabel_ = text(selectedText(), 18, 600, headerText);
  row->addWidget(selectedLabel_, 1);
  auto* buttons = new QWidget(foot);
  buttons->setFixedWidth(160);
  auto* bl = new QHBoxLayout(buttons);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(4);
  cancel_ = AppButtons::hollowWhiteButton(AppButtons::label(QStringLiteral("Cancel"), headerText), 32,
                                          [onCancel = std::move(onCancel)] {
                                            if (onCancel) onCancel();
                                          });
  // selected_ is read when the button is pressed, not when it is built, so the callback gets the
  // latest choice.
  ok_ = AppButtons::hollowWhiteButton(AppButtons::label(QStringLiteral("OK"), headerText), 32,
                                      [this, onConfirm = std::move(onConfirm)] {
                                        if (onConfirm) onConfirm(selected_);
                                      });
  bl->addWidget(cancel_, 1);
  bl->addWidget(ok_, 1);
  row->addWidget(buttons);
  fl->addLayout(row);
  col->addWidget(foot);
}

// Setting a format for a null date clears the formats of all dates. This comes first, so that days
// dimmed for an earlier page or in an earlier theme's colour do not stay behind.
void AppDatePicker::markDaysOutOfRange() {
  // The calendar refuses the days outside the range but draws them like the
  // others: dimmed like a disabled control, they no longer look selectable.
  calendar_->setDateTextFormat(QDate(), QTextCharFormat());
  QTextCharFormat dim;
  dim.setForeground(withOpacity(GlobalStyle::themeColors().textPrimary, 30));
  // The page shows up to six weeks, from the week of the 1st on.
  const QDate month(calendar_->yearShown(), calendar_->monthShown(), 1);
  // A week is added at both ends to cover the neighbouring months' days on the page: for March
  // 2024 the loop runs from 23 February to 19 April.
  for (QDate d = month.addDays(-7); d <= month.addDays(6 * 7 + 7); d = d.addDays(1))
    if (d < first_ || d > last_) calendar_->setDateTextFormat(d, dim);
}

QString AppDatePicker::selectedText() const { return selected_.toString(QStringLiteral("dd/MM/yyyy")); }

// A refused day changes nothing and gives false. Setting the calendar's date matters when the call
// does not come from the calendar itself; it emits neither clicked nor activated, so it does not
// lead back here.
bool AppDatePicker::chooseDay(QDate day) {
  if (!day.isValid() || day < first_ || day > last_) return false;
  selected_ = day;
  selectedLabel_->setText(selectedText());
  calendar_->setSelectedDate(day);
  return true;
}

void AppDatePicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The card with the default border; the bands inside are clipped to its corners by the margin.
  GlobalStyle::cardDecoration(std::nullopt, 8).paint(p, QRectF(rect()));
}

// -------------------------------------------------------------- SpinnerColumn

SpinnerColumn::SpinnerColumn(int count, int value, std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), count_(count), value_(std::clamp(value, 0, count - 1)), onChanged_(std::move(onChanged)) {
  setCursor(Qt::OpenHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
}

// The value is stored before the callback runs, so a callback that reads value() sees the new one.
// A value that clamps to the present one is not reported: with 60 values and 59 chosen,
// setValue(60) does nothing.
void SpinnerColumn::setValue(int value) {
  value = std::clamp(value, 0, count_ - 1);
  if (value == value_) return;
  value_ = value;
  update();
  if (onChanged_) onChanged_(value_);
}

void SpinnerColumn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(TextStyle{std::nullopt, 28, 400}.font());
  const QColor chosen = palette().color(QPalette::WindowText);
  const QColor other = withOpacity(GlobalStyle::themeColors().textPrimary, 10);
  const double middle = height() / 2.0;
  // Values around the chosen one, shifted by the drag.
  const int shift = int(std::lround(drag_ / kRowHeight));
  // Two rows on each side, and more by the rows already dragged. With value 10 and drag_ at 44,
  // shift is 1 and d runs from -3 to 3; the row of d = -1, the 9, now lies in the middle.
  for (int d = -2 - std::abs(shift); d <= 2 + std::abs(shift); ++d) {
    const int v = value_ + d;
    // The column does not wrap round: the places before 0 and after the last value stay empty.
    if (v < 0 || v >= count_) continue;
    const double y = middle + d * kRowHeight + drag_ - kRowHeight / 2.0;
    // A row counts as the middle one while its centre is less than 22 pixels, half a row, from the
    // column's. Halfway between two values neither is highlighted.
    const bool centre = std::abs(y + kRowHeight / 2.0 - middle) < kRowHeight / 2.0;
    p.setPen(centre ? chosen : other);
    p.drawText(QRectF(0, y, width(), kRowHeight), Qt::AlignCenter, QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')));
  }
}

void SpinnerColumn::mousePressEvent(QMouseEvent* e) {
  pressY_ = e->position().y();
  setCursor(Qt::ClosedHandCursor);
}

void SpinnerColumn::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  // Not past the first or the last value.
  const double pulled = e->position().y() - pressY_;
  // Pulling down makes drag_ positive and brings up smaller values. With 60 values and 58 chosen
  // it stays between -44, one row up to 59, and 2552, 58 rows down to 0.
  drag_ = std::clamp(pulled, -double(count_ - 1 - value_) * kRowHeight, double(value_) * kRowHeight);
  update();
}

void SpinnerColumn::mouseReleaseEvent(QMouseEvent*) {
  setCursor(Qt::OpenHandCursor);
  settle();
}

void SpinnerColumn::wheelEvent(QWheelEvent* e) {
  // A notch of a usual wheel is 120 units. Turning up lowers the value, in line with pulling the
  // column down; a movement below 120 gives 0 steps and leaves it.
  const int steps = e->angleDelta().y() / 120;
  if (steps != 0) setValue(value_ - steps);
  e->accept();
}

// Rounds the drag to whole rows: 70 pixels are 1.59 rows, so 2, and the value 10 becomes 8. drag_
// is cleared before setValue(), so that the callback finds the column at rest. The separate
// update() is for a drag of less than half a row, where setValue() returns early without
// repainting.
void SpinnerColumn::settle() {
  const int moved = int(std::lround(drag_ / kRowHeight));
  drag_ = 0;
  update();
  setValue(value_ - moved);
}

// ------------------------------------------------------- AppTimePickerSpinner

AppTimePickerSpinner::AppTimePickerSpinner(std::optional<QTime> initialTime, std::function<void(QTime)> onTimeChange,
                                           QWidget* parent)
    : QWidget(parent), onTimeChange_(std::move(onTimeChange)) {
  // Without a given time the spinner starts at the present one. This start is not reported,
  // because the columns call back only on a change.
  const QTime t = initialTime.value_or(QTime::currentTime());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const int counts[3] = {24, 60, 60};
  const int values[3] = {t.hour(), t.minute(), t.second()};
  for (int i = 0; i < 3; ++i) {
    // The column's own value is ignored, as the owner wants the whole time. time() reads all three
    // columns; that works here because no column calls back while it is being built.
    columns_[i] = new SpinnerColumn(counts[i], values[i], [this](int) {
      if (onTimeChange_) onTimeChange_(time());
    }, this);
    row->addWidget(columns_[i]);
  }
}

// The columns clamp to 0-23, 0-59 and 0-59, so the result is a valid QTime.
QTime AppTimePickerSpinner::time() const {
  return QTime(columns_[0]->value(), columns_[1]->value(), columns_[2]->value());
}

}  // namespace tiller
