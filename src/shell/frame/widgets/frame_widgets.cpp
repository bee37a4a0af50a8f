/*
 * Holds the small painted widgets that the frame is built from: text, dividers, links, radio
 * choices and tap areas, plus an observer for size and visibility. Colours come mostly as
 * functions that are called at paint time, so a repaint is enough to pick up a new theme. The text
 * widget does most of the work: the layout asks for hints and heights, these go through one cache
 * of wrapped lines, and painting reads the same cache. Whatever changes the wrapping must
 * therefore clear that cache. The clickable widgets act on a left button release inside their
 * bounds.
 */
#include "shell/frame/widgets/frame_widgets.h"

#include "core/text/shown_text.h"
#include "ui/theme/global_style.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tiller {

ColorFn FrameColors::textPrimary(double percent) { return tiller::themed(&ThemeColors::textPrimary, percent); }
ColorFn FrameColors::primary(double percent) { return tiller::themed(&Theme::primary, percent); }
ColorFn FrameColors::themed(QColor ThemeColors::*role, double percent) { return tiller::themed(role, percent); }
QColor FrameColors::divider() { return GlobalStyle::theme().divider; }

namespace {

// Running total of the characters measured or laid out by all ThemedText widgets. It only grows,
// so a cost is read as the difference between two readings.
qint64 g_laidOut = 0;

// The lines text takes at width w in font f. With maxLines above 0 it stops
// after maxLines + 1 lines (the one more tells that the text goes on), and
// lays out only what those lines could hold.
QStringList wrapLines(const QString& text, const QFont& f, double w, int maxLines) {
  QStringList lines;
  const auto full = [&] { return maxLines > 0 && lines.size() > maxLines; };
  // Cutting first keeps a huge text cheap: with maxLines 2, only about three lines' worth of
  // characters is looked at.
  const QString shown =
      maxLines > 0 ? ShownText::cut(text, qsizetype(maxLines + 1) * ShownText::perLine(w)) : text;
  QTextOption option;
  // Breaks at words where possible, but inside a word that is wider than the line, which would
  // otherwise run out of the widget.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The bound is <= and not <, so that empty text, or the empty paragraph after a final line
  // break, is still visited.
  for (qsizetype start = 0; start <= shown.size() && !full();) {
    qsizetype end = shown.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = shown.size();
    const QString paragraph = shown.mid(start, end - start);
    start = end + 1;
    g_laidOut += paragraph.size();
    QTextLayout layout(paragraph, f);
    layout.setTextOption(option);
    layout.beginLayout();
    while (!full()) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      // A widget that has no width yet would give a line width of zero; one pixel is the least
      // used.
      line.setLineWidth(std::max(1.0, w));
      lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (paragraph.isEmpty()) lines << QString();
  }
  return lines;
}

}  // namespace

qint64 ThemedText::charactersLaidOut() { return g_laidOut; }

ThemedText::ThemedText(QString text, double size, int weight, ColorFn color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), color_(std::move(color)) {
  // Clicks fall through to the widget underneath, so text inside a TapBox does not swallow the
  // tap.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a layout would not call heightForWidth, and wrapped text would get the
  // height of its unwrapped hint.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ThemedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // The cache key holds only width and size, so lines of the old text would still be found under
  // it.
  wrapped_.clear();
  updateGeometry();
  update();
}

void ThemedText::setAlignment(Qt::Alignment a) {
  align_ = a;
  // Alignment moves the lines but does not change where they break, so the cache and the geometry
  // stay valid.
  update();
}

void ThemedText::setSingleLine(bool on) {
  singleLine_ = on;
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(!on);
  // Ignored lets a layout make the widget narrower than its text, which is then elided. A caller
  // that needs the text whole sets a minimum width, as the title bar does.
  if (on) policy.setHorizontalPolicy(QSizePolicy::Ignored);
  setSizePolicy(policy);
  updateGeometry();
}

void ThemedText::setMaxLines(int lines) {
  maxLines_ = lines;
  // The cached lists stop one line after the old limit, so they may be too short or too long for
  // the new one.
  wrapped_.clear();
  updateGeometry();
}

void ThemedText::setMinimumFontSize(double minSize) {
  minSize_ = minSize;
  update();
}

QFont ThemedText::fontAt(double size) const { return TextStyle{std::nullopt, size, weight_}.font(); }
QFont ThemedText::textFont() const { return fontAt(shownFontSize()); }

// Returns the wrapped lines from the cache, laying them out on a miss. Use the reference at once
// or copy the list: a later call may insert an entry or empty the cache.
const QStringList& ThemedText::wrappedAt(int width, double size) const {
  // A layout asks the height for the same few widths again and again.
  const QPair<int, int> key(width, int(std::lround(size * 2)));
  if (auto it = wrapped_.constFind(key); it != wrapped_.cend()) return *it;
  // Dragging a window edge yields a new width at every step; emptying the cache at 16 entries
  // keeps it from growing with them.
  if (wrapped_.size() >= 16) wrapped_.clear();
  return *wrapped_.insert(key, wrapLines(text_, fontAt(size), width, maxLines_));
}

QString ThemedText::laidOutText() const {
  if (singleLine_) return ShownText::cut(text_, ShownText::perLine(width()));
  return wrappedAt(width(), shownFontSize()).join(QLatin1Char('\n'));
}

// Finds the largest size, in half steps down from size_, at which the text fits the allowed lines.
// From 14 with a minimum of 10 it tries 14, 13.5 and so on to 10.5, then returns 10 whether that
// fits or not.
double ThemedText::shownFontSize() const {
  if (!minSize_ || width() <= 0) return size_;
  // Without a line limit the height decides: 40 pixels with lines of 16 allow 2. At least one line
  // is allowed, however low the widget is.
  const int allowed = maxLines_ > 0 ? maxLines_ : std::max(1, height() / std::max(1, QFontMetrics(fontAt(size_)).height()));
  for (double s = size_; s > *minSize_; s -= 0.5)
    if (wrappedAt(width(), s).size() <= allowed) return s;
  return *minSize_;
}

// The size of the text unwrapped: as wide as its widest paragraph and one line high for each
// paragraph. "a\nb" in a font 15 pixels high gives a height of 30, or 15 in single-line mode.
QSize ThemedText::sizeHint() const {
  const QFontMetrics fm(fontAt(size_));
  // No hint is wider than a screen, nor taller than a thousand lines.
  constexpr qsizetype kHintChars = 640;
  constexpr qsizetype kHintLines = 1000;
  int w = 0;
  qsizetype lines = 0;
  for (qsizetype start = 0; start <= text_.size() && lines < kHintLines; ++lines) {
    qsizetype end = text_.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text_.size();
    // Copies at most 641 characters of a paragraph, so a very long one is not duplicated just to
    // be cut.
    const QString paragraph = ShownText::cut(text_.mid(start, std::min(end - start, kHintChars + 1)), kHintChars);
    g_laidOut += paragraph.size();
    w = std::max(w, fm.horizontalAdvance(paragraph));
    start = end + 1;
  }
  return QSize(w + 2, fm.height() * int(singleLine_ ? 1 : lines));
}

QSize ThemedText::minimumSizeHint() const {
  const QFontMetrics fm(fontAt(size_));
  return QSize(singleLine_ ? 10 : std::min(sizeHint().width(), 40), fm.height());
}

int ThemedText::heightForWidth(int w) const {
  // Measured at size_ because shownFontSize depends on the widget's present geometry, not on the
  // width asked about.
  if (singleLine_) return QFontMetrics(fontAt(size_)).height();
  int lines = int(wrappedAt(w, size_).size());
  // wrappedAt may return one line more than the limit as a sign of overflow; that line is not
  // shown and must not add height.
  if (maxLines_ > 0) lines = std::min(lines, maxLines_);
  return QFontMetrics(fontAt(size_)).height() * std::max(1, lines);
}

void ThemedText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont f = textFont();
  p.setFont(f);
  p.setPen(color_ ? color_() : GlobalStyle::themeColors().textPrimary);
  const QFontMetrics fm(f);
  if (singleLine_) {
    // elidedText would measure the whole string, so the text is first cut to what the width could
    // hold.
    const QString shown = ShownText::cut(text_, ShownText::perLine(width()));
    g_laidOut += shown.size();
    p.drawText(rect(), int(align_) | Qt::TextSingleLine, fm.elidedText(shown, Qt::ElideRight, width()));
    return;
  }
  QStringList lines = wrappedAt(width(), shownFontSize());
  // With a limit of 2, a third line means that the text goes on: it is dropped and the second ends
  // in an ellipsis, shortened if the mark does not fit.
  if (maxLines_ > 0 && lines.size() > maxLines_) {
    lines = lines.mid(0, maxLines_);
    lines.back() = fm.elidedText(lines.back() + QStringLiteral(" …"), Qt::ElideRight, width());
  }
  const int lineHeight = fm.height();
  const int total = lineHeight * int(lines.size());
  int y = 0;
  // Two lines of 15 in a height of 40 start at y = 5. If the lines are taller than the widget, y
  // is negative and both ends are clipped.
  if (align_ & Qt::AlignVCenter) y = (height() - total) / 2;
  if (align_ & Qt::AlignBottom) y = height() - total;
  const Qt::Alignment h = align_ & Qt::AlignHorizontal_Mask;
  for (const QString& l : lines) {
    p.drawText(QRect(0, y, width(), lineHeight), int(h | Qt::AlignVCenter) | Qt::TextSingleLine, l);
    y += lineHeight;
  }
}

// A vertical divider is a box wider than its line, so it brings its own spacing; a horizontal one
// fills its box and stretches with the row.
FrameDivider::FrameDivider(bool vertical, int boxWidth, int height) : vertical_(vertical) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (vertical) {
    setFixedSize(boxWidth, height);
    hint_ = QSize(boxWidth, height);
  } else {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hint_ = QSize(10, height);
  }
}

FrameDivider* FrameDivider::horizontal(int thickness) { return new FrameDivider(false, 0, thickness); }
FrameDivider* FrameDivider::vertical(int boxWidth, int height) { return new FrameDivider(true, boxWidth, height); }

void FrameDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor c = FrameColors::divider();
  // Centres a line one pixel wide: in a box of 9 it starts at x = 4, with 4 pixels free on each
  // side.
  if (vertical_)
    p.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), c);
  else
    p.fillRect(rect(), c);
}

LinkText::LinkText(QString text, double size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  // Kept to its hint, so empty space beside the text is not clickable.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor LinkText::accent() { return QColor::fromRgba(0xFF448AFF); }

QSize LinkText::sizeHint() const {
  const QFontMetrics fm(TextStyle{std::nullopt, size_, 600}.font());
  return QSize(fm.horizontalAdvance(text_) + 1, fm.height());
}

void LinkText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(TextStyle{std::nullopt, size_, 600}.font());
  p.setPen(accent());
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void LinkText::mouseReleaseEvent(QMouseEvent* e) {
  // Releasing outside the text cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

RadioChoice::RadioChoice(QString label, std::function<void()> onSelect, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), onSelect_(std::move(onSelect)) {
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(32);
}

void RadioChoice::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  update();
}

// Only reports the choice and leaves selected_ alone: the owner must call setSelected on this
// choice and on its neighbours. It also reports when the choice is already selected.
void RadioChoice::select() {
  if (onSelect_) onSelect_();
}

QSize RadioChoice::sizeHint() const {
  const QFontMetrics fm(TextStyle{std::nullopt, 12, 400}.font());
  // The label starts at x = 24, which leaves 4 pixels to spare: a label 60 wide gives 88.
  return QSize(28 + fm.horizontalAdvance(label_), 32);
}

void RadioChoice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors c = GlobalStyle::themeColors();
  const QColor primary = GlobalStyle::theme().primary;
  // The ring reaches to about x = 18 (10 + 7 and half the pen), clear of the label at 24.
  const QPointF centre(10, height() / 2.0);
  p.setPen(QPen(selected_ ? primary : withOpacity(c.textPrimary, 50), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 7, 7);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(primary);
    p.drawEllipse(centre, 3.8, 3.8);
  }
  p.setFont(TextStyle{std::nullopt, 12, selected_ ? 600 : 400}.font());
  p.setPen(withOpacity(c.textPrimary, selected_ ? 90 : 70));
  p.drawText(QRect(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetrics(p.font()).elidedText(label_, Qt::ElideRight, width() - 24));
}

void RadioChoice::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) select();
}

TapBox::TapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

// The same path for a real click and for code that taps the box; an empty callback is ignored.
void TapBox::tap() {
  if (onTap_) onTap_();
}

void TapBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

// Becomes a child of target, so it is deleted with it and nobody needs to keep the pointer. target
// must not be null.
Watcher::Watcher(QWidget* target, std::function<void()> onChange) : QObject(target), onChange_(std::move(onChange)) {
  target->installEventFilter(this);
}

bool Watcher::eventFilter(QObject* o, QEvent* e) {
  // Runs before the target handles the event itself, so onChange_ must not count on work done in
  // the target's own handlers. onChange_ is called unchecked and must be set.
  if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Hide) onChange_();
  return QObject::eventFilter(o, e);
}

}  // namespace tiller
