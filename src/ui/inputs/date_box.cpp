#include "ui/inputs/date_box.h"

#include "ui/inputs/text_controller.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tiller {

DatePickerWidget::DatePickerWidget(const TextController* controller, QString label, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), controller_(controller), label_(std::move(label)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("dateBox"));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  shown_ = controller_ ? controller_->text() : QString();
}

void DatePickerWidget::tap() {
  if (onTap_) onTap_();
}

void DatePickerWidget::paintEvent(QPaintEvent*) {
  shown_ = controller_ ? controller_->text() : QString();
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(box, 5, 5);
  p.fillPath(outline, hovered_ ? withOpacity(c.information, 8) : c.inputFill);
  p.setPen(QPen(hovered_ ? withOpacity(c.information, 70) : c.inputBorder, 1));
  p.drawPath(outline);

  const double icon = 16;
  Icons::paint(p, QRectF(8, (height() - icon) / 2, icon, icon), IconKind::Calendar, c.information);
  const double left = 8 + icon + 6, width = std::max(0.0, box.right() - 6 - left);
  const QFont labelFont = TextStyle{std::nullopt, 9.5, 500}.font();
  const QFont dateFont = TextStyle{std::nullopt, 11.5, 600}.font();
  p.setFont(labelFont);
  p.setPen(c.information);
  p.drawText(QRectF(left, 3, width, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(labelFont).elidedText(label_, Qt::ElideRight, width));
  p.setFont(dateFont);
  p.setPen(c.textPrimary);
  p.drawText(QRectF(left, 17, width, height() - 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(dateFont).elidedText(shown_, Qt::ElideRight, width));
}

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
