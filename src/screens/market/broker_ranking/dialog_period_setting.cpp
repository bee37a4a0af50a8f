/*
 * Lets the user see and choose a period: a title-bar card opens the period dialog, which in turn
 * opens a date picker for either end of a custom period. All of them work on one PeriodSetting
 * held by reference, so it must outlive the card and the dialogs. The widgets listen to its texts
 * and index and redraw, instead of passing values to each other. The ids of open dialogs are kept
 * there too, and are cleared before a dialog is closed. Choices change the PeriodSetting at once,
 * while the owner's apply callback runs only from "Apply".
 */
#include "screens/market/broker_ranking/dialog_period_setting.h"

#include "core/base/global_variables.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/date_box.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/app_widget_controller.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

// ---------------------------------------------------------------- DialogPeriodSetting

DialogPeriodSetting::DialogPeriodSetting(PeriodSetting& period, std::function<void()> onApply,
                                         std::function<void()> onTapFromDate, std::function<void()> onTapToDate,
                                         QWidget* parent)
    : QWidget(parent), period_(period) {
  setObjectName(QStringLiteral("periodDialog"));
  auto* col = new QVBoxLayout(this);
  // Narrow sides: the two date boxes side by side show whole dates.
  col->setContentsMargins(10, 12, 10, 12);
  col->setSpacing(2);
  for (int i = 0; i < int(GlobalVariables::periods.size()); ++i) {
    // The index i is both the position in the periods list and the value stored as the chosen
    // period, so refresh() can compare the two directly.
    auto* choice = new RadioChoice(GlobalVariables::periods[i], [this, i] {
      period_.onPeriodChanged(i);
      refresh();
    });
    choice->setObjectName(QStringLiteral("period%1").arg(i));
    choices_.push_back(choice);
    col->addWidget(choice);
  }
  customRow_ = new QWidget;
  customRow_->setObjectName(QStringLiteral("customDates"));
  auto* row = new QHBoxLayout(customRow_);
  row->setContentsMargins(0, 6, 0, 4);
  row->setSpacing(6);
  // The boxes get pointers to the period's own text controllers, so they show the current dates
  // without being handed new ones.
  from_ = new DatePickerWidget(&period_.fromDateText, QStringLiteral("From Date"), std::move(onTapFromDate));
  to_ = new DatePickerWidget(&period_.toDateText, QStringLiteral("To Date"), std::move(onTapToDate));
  from_->setObjectName(QStringLiteral("fromDate"));
  to_->setObjectName(QStringLiteral("toDate"));
  row->addWidget(from_, 1);
  row->addWidget(to_, 1);
  col->addWidget(customRow_);
  col->addSpacing(6);
  apply_ = AppButtons::solidPrimaryButton(AppButtons::label(QStringLiteral("Apply"), QColor(Qt::white)),
                                          std::move(onApply), true, 32);
  apply_->setObjectName(QStringLiteral("applyPeriod"));
  col->addWidget(apply_);
  // The date boxes draw the texts as they stand: redrawn when they change.
  connect(&period_.fromDateText, &TextController::changed, from_, qOverload<>(&QWidget::update));
  connect(&period_.toDateText, &TextController::changed, to_, qOverload<>(&QWidget::update));
  // Keeps the radio choices and the custom row right when the index is changed from outside this
  // dialog.
  subs_ += period_.periodIndex.listen([this](int) { refresh(); });
  refresh();
}

// Brings the dialog in line with the period: one choice is marked, by comparing positions with the
// index, and the date row is visible only for the custom period. It changes nothing in the period,
// so it can be called at any time after the constructor has made the widgets.
void DialogPeriodSetting::refresh() {
  for (size_t i = 0; i < choices_.size(); ++i) choices_[i]->setSelected(int(i) == period_.periodIndex());
  customRow_->setVisible(period_.periodIndex() == PeriodSetting::kCustom);
  from_->update();
  to_->update();
}

void DialogPeriodSetting::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset centres the 1-pixel border on whole pixels: a dialog 234 wide gets an
  // outline from 0.5 to 233.5, so no side of the line is cut off.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(path, GlobalStyle::themeColors().popupBackground);
  p.setPen(QPen(GlobalStyle::themeColors().border, 1));
  p.drawPath(path);
}

// ---------------------------------------------------------------- PeriodCard

PeriodCard::PeriodCard(const PeriodSetting& period, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), period_(period), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("periodCard"));
  // Narrower in a narrow title bar, where the stock picker needs room too.
  setFixedHeight(kHeight);
  setMinimumWidth(132);
  setMaximumWidth(kWidth);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  connect(&period.fromDateText, &TextController::changed, this, qOverload<>(&QWidget::update));
  connect(&period.toDateText, &TextController::changed, this, qOverload<>(&QWidget::update));
  // The cast is there because the card holds the period as const while listening needs a non-const
  // observable; the card itself changes no value.
  subs_ += const_cast<PeriodSetting&>(period).isSameDay.listen([this](bool) { update(); });
}

void PeriodCard::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The box is lower than the widget: at a height of 36 it runs from 4.5 to 31.5, leaving a margin
  // above and below inside the title bar.
  const QRectF box = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
  QPainterPath path;
  path.addRoundedRect(box, 6, 6);
  p.fillPath(path, hovered_ ? withOpacity(c.information, 12) : c.card);
  p.setPen(QPen(withOpacity(c.information, hovered_ ? 70 : 35), 1));
  p.drawPath(path);
  const double icon = 16;
  // Placed from the right edge, so it stays put when the card narrows. At a width of 200 the box
  // ends at 199.5 and the mark covers 175.5 to 191.5.
  const QRectF iconBox(box.right() - 8 - icon, box.center().y() - icon / 2, icon, icon);
  Icons::paint(p, iconBox, IconKind::Calendar, c.information);
  const QFont f = TextStyle{std::nullopt, 12, 600}.font();
  p.setFont(f);
  p.setPen(c.textPrimary);
  // The 16 is the 10 before the text plus a gap of 6 before the mark. At a width of 200 the text
  // has 159 pixels, from 10.5 to 169.5; a longer text is cut with an ellipsis.
  const QRectF textBox(box.left() + 10, box.top(), iconBox.left() - box.left() - 16, box.height());
  p.drawText(textBox, Qt::AlignCenter, QFontMetricsF(f).elidedText(text(), Qt::ElideRight, textBox.width()));
}

void PeriodCard::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release, and only inside the card, so a press can be called off by dragging away
  // before letting go.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void PeriodCard::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void PeriodCard::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// ---------------------------------------------------------------- PeriodDialogs

namespace PeriodDialogs {

namespace {

constexpr double kPeriodDialogWidth = 234;

// A date picker over the window; OK writes the date and closes it, Cancel only closes.
QString openPicker(AppWidgetController& owner, const QString& title, QDate initial, QDate first, QDate last,
                   std::function<void(QDate)> pick, Rx<QString>& id) {
  // The picker's callbacks may run after the owner is gone, so they hold it weakly. The id is
  // captured by reference and must outlive the picker; the callers pass a field of the
  // PeriodSetting.
  QPointer<AppWidgetController> o(&owner);
  auto closeIt = [o, &id] {
    if (!o) return;
    // The id is read before it is cleared, as it is still needed to close the dialog. Clearing it
    // first means that the period no longer names an open picker while the close runs.
    const QString open = id();
    id = QString();
    o->closeWidgetDialogId(open);
  };
  WidgetDialog d([=](const QString&) -> QWidget* {
    return new AppDatePicker(
        title,
        [pick, closeIt](QDate date) {
          // The date is written before the picker closes, so the boxes and the card already have
          // the new text when it disappears.
          pick(date);
          closeIt();
        },
        closeIt, initial, first, last);
  });
  // Follows the available width between 310 and 400: 350 stays 350, 500 becomes 400, and 200
  // becomes 310, which is wider than the space given.
  d.width = [](double available) -> std::optional<double> { return std::clamp(available, 310.0, 400.0); };
  id = owner.showWidgetDialog(std::move(d));
  return id();
}

}  // namespace

void openFromDatePicker(AppWidgetController& owner, PeriodSetting& period) {
  // The start date and the allowed range are read when the picker opens, so each opening reflects
  // what was picked for the other end before.
  openPicker(owner, QStringLiteral("From Date"), period.fromQDate(), period.fromFirst(), period.fromLast(),
             [&period](QDate d) { period.pickFromDate(d); }, period.fromDateDialogId);
}

void openToDatePicker(AppWidgetController& owner, PeriodSetting& period) {
  openPicker(owner, QStringLiteral("To Date"), period.toQDate(), period.toFirst(), period.toLast(),
             [&period](QDate d) { period.pickToDate(d); }, period.toDateDialogId);
}

void openPeriodDialog(AppWidgetController& owner, PeriodSetting& period, std::function<void()> apply) {
  QPointer<AppWidgetController> o(&owner);
  WidgetDialog d([o, &period, apply](const QString&) -> QWidget* {
    if (!o) return nullptr;
    return new DialogPeriodSetting(
        period,
        [o, &period, apply] {
          // The owner is tested before the period is touched, since a period that is a member of
          // its owner is gone along with it.
          if (!o) return;
          const QString open = period.periodDialogId();
          period.periodDialogId = QString();
          o->closeWidgetDialogId(open);
          // Runs last, when the dialog's id is cleared and its closing has been asked for, so the
          // callback meets a period without an open period dialog.
          if (apply) apply();
        },
        [o, &period] {
          if (o) openFromDatePicker(*o, period);
        },
        [o, &period] {
          if (o) openToDatePicker(*o, period);
        });
  });
  // A fixed width, whatever space is available.
  d.width = [](double) -> std::optional<double> { return kPeriodDialogWidth; };
  period.periodDialogId = owner.showWidgetDialog(std::move(d));
}

// Makes the card without a parent; the caller has to place it in a layout. Each click builds a new
// period dialog from the period's state at that moment.
PeriodCard* card(AppWidgetController& owner, PeriodSetting& period, std::function<void()> apply) {
  QPointer<AppWidgetController> o(&owner);
  return new PeriodCard(period, [o, &period, apply] {
    if (o) openPeriodDialog(*o, period, apply);
  });
}

}  // namespace PeriodDialogs

}  // namespace tiller
