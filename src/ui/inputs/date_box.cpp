/*
 * Draws a calendar mark, a label and a date in a rounded box and turns a left click into a call of
 * onTap_. The date is read from controller_ at each paint, so the box stores no date of its own;
 * shown_ only records the drawn text. controller_ is not owned: it may be null, which gives an
 * empty text, and otherwise has to outlive the box.
 */
#include "ui/inputs/date_box.h"

#include "ui/inputs/text_controller.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

constexpr double kIcon = 16;
// The text starts at 8 + 16 + 6 = 30 pixels: the left margin, the mark and a gap.
constexpr double kTextLeft = 8 + kIcon + 6;
constexpr double kTextRight = 7;  // the border and the gap before it

QFont labelFont() { return TextStyle{std::nullopt, 9.5, 500}.font(); }
QFont dateFont() { return TextStyle{std::nullopt, 11.5, 600}.font(); }

}  // namespace

DatePickerWidget::DatePickerWidget(const TextController* controller, QString label, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), controller_(controller), label_(std::move(label)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("dateBox"));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Until the first paint shownText() gives the whole text, not yet cut to the width.
  shown_ = controller_ ? controller_->text() : QString();
}

QSize DatePickerWidget::sizeHint() const { return QSize(std::max(kWidth, minimumSizeHint().width()), kHeight); }

// Measured with the font in use: if the date takes 70 pixels, the minimum is 30 + 70 + 7 = 107,
// and sizeHint() then gives 107 instead of kWidth.
QSize DatePickerWidget::minimumSizeHint() const {
  const double date = QFontMetricsF(dateFont()).horizontalAdvance(QStringLiteral("0000/00/00"));
  return QSize(int(std::ceil(kTextLeft + date + kTextRight)), kHeight);
}

void DatePickerWidget::tap() {
  if (onTap_) onTap_();
}

void DatePickerWidget::paintEvent(QPaintEvent*) {
  const QString text = controller_ ? controller_->text() : QString();
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Moved in by half a pixel, so that the one-pixel outline covers whole pixels and is not blurred
  // over two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(box, 5, 5);
  p.fillPath(outline, hovered_ ? withOpacity(c.information, 8) : c.inputFill);
  p.setPen(QPen(hovered_ ? withOpacity(c.information, 70) : c.inputBorder, 1));
  p.drawPath(outline);

  Icons::paint(p, QRectF(8, (height() - kIcon) / 2, kIcon, kIcon), IconKind::Calendar, c.information);
  const double left = kTextLeft, width = std::max(0.0, double(this->width()) - kTextRight - left);
  const QFont label = labelFont(), date = dateFont();
  p.setFont(label);
  p.setPen(c.information);
  p.drawText(QRectF(left, 3, width, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(label).elidedText(label_, Qt::ElideRight, width));
  p.setFont(date);
  p.setPen(c.textPrimary);
  shown_ = QFontMetricsF(date).elidedText(text, Qt::ElideRight, width);
  p.drawText(QRectF(left, 17, width, height() - 20), Qt::AlignLeft | Qt::AlignVCenter, shown_);
}

// Acts on release, so a press can still be taken back by leaving the box before letting go.
void DatePickerWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void DatePickerWidget::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void DatePickerWidget::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

}  // namespace tiller
