#include "ui/controls/elided_label.h"

#include "core/text/shown_text.h"
#include "ui/theme/fitted_font.h"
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
  if (text == text_) return;
  text_ = text;
  shownWidth_ = -1;
  updateGeometry();
  update();
}

QString ElidedLabel::shownText() const {
  // A label beside live figures is repainted with them: it is cut again only
  // when its text, width or font changed.
  const QFont font = font_();
  if (shownWidth_ == width() && shownFont_ == font) return shown_;
  const QFontMetrics fm(font);
  // Only what a line of this width can show is elided (a text from outside can be of any length).
  const qsizetype most = ShownText::perLine(width());
  QStringList lines = ShownText::cut(text_, ShownText::kMaxLoose).split(QLatin1Char('\n'));
  for (QString& line : lines) line = fm.elidedText(ShownText::cut(line, most), Qt::ElideRight, width());
  shown_ = lines.join(QLatin1Char('\n'));
  shownWidth_ = width();
  shownFont_ = font;
  return shown_;
}

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics fm(font_());
  const QStringList lines = ShownText::cut(text_, ShownText::kMaxLoose).split(QLatin1Char('\n'));
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  return QSize(widest + 1, fm.height() * int(lines.size()));
}

QSize ElidedLabel::minimumSizeHint() const {
  const QString shown = ShownText::cut(text_, ShownText::kMaxLoose);
  return QSize(16, QFontMetrics(font_()).height() * int(shown.count(QLatin1Char('\n')) + 1));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_());
  p.setPen(color_ ? color_() : GlobalStyle::themeColors().textPrimary);
  // Each line cut on its own; a text without a break stays on one line, laid
  // out once (a name beside live figures is repainted with them).
  const QString shown = shownText();
  if (shown.contains(QLatin1Char('\n')))
    p.drawText(rect(), align_, shown);
  else
    drawRun(p, QRectF(rect()), align_, laidOutRun(shown, size_, weight_));
}

}  // namespace tiller
