#include "ui/controls/elided_label.h"

#include "ui/theme/global_style.h"

#include <QPainter>

namespace tiller {

ElidedLabel::ElidedLabel(QString text, double size, int weight, ColorFn color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), color_(std::move(color)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QFont ElidedLabel::font_() const { return TextStyle{std::nullopt, size_, weight_}.font(); }

void ElidedLabel::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

QString ElidedLabel::shownText() const { return QFontMetrics(font_()).elidedText(text_, Qt::ElideRight, width()); }

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics fm(font_());
  return QSize(fm.horizontalAdvance(text_) + 1, fm.height());
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(16, QFontMetrics(font_()).height()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_());
  p.setPen(color_ ? color_() : GlobalStyle::themeColors().textPrimary);
  p.drawText(rect(), align_ | Qt::TextSingleLine, shownText());
}

}  // namespace tiller
