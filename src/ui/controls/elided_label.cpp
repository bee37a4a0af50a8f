#include "ui/controls/elided_label.h"

#include "ui/theme/global_style.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>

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

QString ElidedLabel::shownText() const {
  const QFontMetrics fm(font_());
  QStringList lines = text_.split(QLatin1Char('\n'));
  for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, width());
  return lines.join(QLatin1Char('\n'));
}

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics fm(font_());
  const QStringList lines = text_.split(QLatin1Char('\n'));
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  return QSize(widest + 1, fm.height() * int(lines.size()));
}

QSize ElidedLabel::minimumSizeHint() const {
  return QSize(16, QFontMetrics(font_()).height() * int(text_.count(QLatin1Char('\n')) + 1));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_());
  p.setPen(color_ ? color_() : GlobalStyle::themeColors().textPrimary);
  // Each line cut on its own; a text without a break stays on one line.
  p.drawText(rect(), align_, shownText());
}

}  // namespace tiller
