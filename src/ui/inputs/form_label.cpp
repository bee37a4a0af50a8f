/*
 * Lays out a form row from an outer column, whose bottom margin is the gap to the next row, and an
 * inner line holding the label part and the caller's field. Adding the field to the layout makes
 * it a child of this widget, so the two are deleted together. The options decide between a fixed
 * label width and a proportional split.
 */
#include "ui/inputs/form_label.h"

#include "core/bridge/notification.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tiller {

AppGenerateButton* FormLabel::infoMark(const QString& title, const QString& message) {
  auto* icon = new IconView(IconKind::Info, 18);
  icon->setColor(GlobalStyle::theme().primary);
  // The handler keeps its own copies of both texts, since a tap comes long after this call has
  // returned.
  auto* mark = AppButtons::circleButton(icon, [title, message] { NotificationPopup::snackbarNote(message, title); },
                                        22, std::nullopt, 22);
  mark->setObjectName(QStringLiteral("infoMark"));
  return mark;
}

FormLabel::FormLabel(const QString& label, QWidget* field, Options options, QWidget* parent)
    : QWidget(parent), field_(field) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, options.bottomGap);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  outer->addLayout(row);

  labelPart_ = new QWidget(this);
  auto* lp = new QHBoxLayout(labelPart_);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->setSpacing(4);
  const TextStyle style = options.style.value_or(TextStyle{std::nullopt, 13, 400});
  label_ = new QLabel(label, labelPart_);
  label_->setFont(style.font());
  label_->setMinimumWidth(0);
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // it may shrink
  if (style.color) setTextColor(label_, *style.color);
  lp->addWidget(label_, 1);
  if (!options.infoTitle.isEmpty() && !options.infoMessage.isEmpty()) {
    info_ = infoMark(options.infoTitle, options.infoMessage);
    lp->addWidget(info_);
  }
  if (options.labelWidth) {
    labelPart_->setFixedWidth(*options.labelWidth);
    row->addWidget(labelPart_);
    row->addWidget(field_, 1);
  } else {
    // Ignored width policies take the size hints out of the sum, so the stretch factors alone
    // share the row: 264 px less the 4 px gap gives 60 to the label and 200 to the field.
    labelPart_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    field_->setSizePolicy(QSizePolicy::Ignored, field_->sizePolicy().verticalPolicy());
    row->addWidget(labelPart_, 3);
    row->addWidget(field_, 10);
  }
  row->setAlignment(options.alignment);
}

}  // namespace tiller
