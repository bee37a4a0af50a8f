/*
 * Draws and drives five independent controls, most of them painted by hand from the current theme.
 * The tab bar and the segmented control compute one rectangle per entry and use it both for
 * painting and for finding the entry under a released mouse button. The card shows or hides its
 * body through setExpanded(), whether code or a header click asks for it. The refresh icon and the
 * ticker are driven by animations: the icon's angle is stored for painting, while the ticker moves
 * its child directly.
 */
#include "ui/controls/small_controls.h"

#include "ui/theme/animation.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"

#include <QDebug>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tiller {

namespace {

QColor displayTextColor() {
  return GlobalStyle::theme().displayLarge.colorOr(GlobalStyle::themeColors().textPrimary);
}

void drawLabel(QPainter& p, const QRect& r, const QString& text, const QColor& color, int weight, int px = 13) {
  // A label that does not fit shrinks to 10 pixels before it is cut.
  QFont f = TextStyle{std::nullopt, double(px), weight}.font();
  // Each pass measures the font made by the pass before, so f is the largest half-pixel step that
  // fits, or 10 pixels. In a 60-pixel box the text gets 52; a text too wide at 13 is tried at
  // 12.5, then 12, and so on. A px of 10 or less is not shrunk.
  for (double size = px; size > 10 && QFontMetrics(f).horizontalAdvance(text) > r.width() - 8; size -= 0.5)
    f = TextStyle{std::nullopt, size - 0.5, weight}.font();
  p.setFont(f);
  p.setPen(color);
  // A box narrower than the 8-pixel margin would give a negative width, hence the floor of zero.
  const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(0, r.width() - 8));
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

}  // namespace

// ------------------------------------------------------------ SwitchButtonBar

SwitchButtonBar::SwitchButtonBar(QStringList labels, QList<QColor> colors, int selectedIndex,
                                 std::function<void(int)> onChanged, std::function<void(int)> onTap,
                                 std::optional<QColor> background, std::optional<QColor> selectedTextColor,
                                 double radius, QWidget* parent)
    : QWidget(parent),
      labels_(std::move(labels)),
      colors_(std::move(colors)),
      selected_(selectedIndex),
      onChanged_(std::move(onChanged)),
      onTap_(std::move(onTap)),
      background_(background),
      selectedText_(selectedTextColor),
      radius_(radius) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Calls no handler, so a change handler can call it without being called again.
void SwitchButtonBar::setSelectedIndex(int index) {
  selected_ = index;
  update();
}

QSize SwitchButtonBar::sizeHint() const { return QSize(std::max<int>(1, int(labels_.size())) * 90, 34); }

// Edges are rounded from the fractional tab width, so leftover pixels spread over the tabs and the
// last one ends exactly at the padding. At width 100 with three tabs, w is 31.33 and the edges
// fall at 3, 34, 66 and 97. Tabs after the first give up one pixel on the left as a gap, which
// makes the widths 31, 31 and 30. An index out of range gives an empty rectangle.
QRect SwitchButtonBar::tabRect(int index) const {
  const int n = int(labels_.size());
  if (n == 0 || index < 0 || index >= n) return {};
  const int pad = 3;
  const double w = double(width() - pad * 2) / n;
  const int x0 = pad + int(std::lround(w * index));
  const int x1 = pad + int(std::lround(w * (index + 1)));
  return QRect(x0 + (index > 0 ? 1 : 0), pad, x1 - x0 - (index > 0 ? 1 : 0), height() - pad * 2);
}

QColor SwitchButtonBar::tabFill(int index) const {
  if (index != selected_) return GlobalStyle::themeColors().header;
  // The colour list may be shorter than the label list; tabs beyond its end take the theme's
  // primary colour.
  const QColor own = index < colors_.size() ? colors_.at(index) : GlobalStyle::theme().primary;
  return withOpacity(own, 60);
}

QColor SwitchButtonBar::labelColor(int index) const {
  if (index == selected_) return selectedText_.value_or(GlobalStyle::themeColors().textPrimary);
  return displayTextColor();
}

void SwitchButtonBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bg;
  bg.addRoundedRect(QRectF(rect()), radius_, radius_);
  p.fillPath(bg, background_.value_or(GlobalStyle::themeColors().card));
  for (int i = 0; i < labels_.size(); ++i) {
    const QRect r = tabRect(i);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r), radius_, radius_);
    p.fillPath(tab, tabFill(i));
    drawLabel(p, r, labels_.at(i), labelColor(i), i == selected_ ? 600 : 400);
  }
}

void SwitchButtonBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    e->accept();
  else
    e->ignore();
}

void SwitchButtonBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // Only the place of the release counts, so a press on one tab that is let go on another picks
  // the latter. The padding and the gaps between tabs pick nothing.
  for (int i = 0; i < labels_.size(); ++i) {
    if (!tabRect(i).contains(e->position().toPoint())) continue;
    // The change handler runs first, so a tap handler already sees an index set there. A tap on
    // the selected tab reaches the tap handler alone.
    if (i != selected_ && onChanged_) onChanged_(i);
    if (onTap_) onTap_(i);
    return;
  }
}

// --------------------------------------------------- ReusableSegmentedControl

ReusableSegmentedControl::ReusableSegmentedControl(std::vector<std::pair<int, QString>> segments, int initialKey,
                                                   std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), _currentValue(initialKey), onChanged_(std::move(onChanged)) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A key that no segment has is accepted too; then no segment is drawn as selected.
void ReusableSegmentedControl::setCurrentValue(int key) {
  if (key == _currentValue) return;
  _currentValue = key;
  update();
}

// Uses the same font and the same 24-pixel allowance as segmentRect(), and the two must change
// together. Labels 30 and 40 pixels wide give 4 + 54 + 64 = 122.
QSize ReusableSegmentedControl::sizeHint() const {
  const QFontMetrics fm(TextStyle{std::nullopt, 12, 500}.font());
  int w = 4;
  for (auto& [key, label] : segments_) w += fm.horizontalAdvance(label) + 24;
  return QSize(w, 28);
}

// Segments are as wide as their labels need, so the position is found by adding up those before
// it. A position outside the list gives an empty rectangle, which no click can hit.
QRect ReusableSegmentedControl::segmentRect(int position) const {
  const QFontMetrics fm(TextStyle{std::nullopt, 12, 500}.font());
  int x = 2;
  for (int i = 0; i < int(segments_.size()); ++i) {
    const int w = fm.horizontalAdvance(segments_[size_t(i)].second) + 24;
    if (i == position) return QRect(x, 2, w, height() - 4);
    x += w;
  }
  return {};
}

void ReusableSegmentedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors c = GlobalStyle::themeColors();
  QPainterPath bg;
  bg.addRoundedRect(QRectF(rect()), 6, 6);
  p.fillPath(bg, c.header);
  for (int i = 0; i < int(segments_.size()); ++i) {
    const auto& [key, label] = segments_[size_t(i)];
    const bool selected = key == _currentValue;
    const QRect r = segmentRect(i);
    QPainterPath seg;
    seg.addRoundedRect(QRectF(r), 5, 5);
    p.fillPath(seg, selected ? c.backdrop : c.header);
    // Size 12 and weight 500 match the measuring font. A segment has 24 pixels to spare and
    // drawLabel() keeps back 8, so the label is not shrunk.
    drawLabel(p, r, label, selected ? c.information : withOpacity(c.textPrimary, 50), 500, 12);
  }
}

void ReusableSegmentedControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    e->accept();
  else
    e->ignore();
}

void ReusableSegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  for (int i = 0; i < int(segments_.size()); ++i) {
    if (!segmentRect(i).contains(e->position().toPoint())) continue;
    // Unlike the tab bar, this control changes its own selection, and does so before the call, so
    // a handler that reads currentValue() gets the new key.
    _currentValue = segments_[size_t(i)].first;
    update();
    if (onChanged_) onChanged_(_currentValue);
    return;
  }
}

// -------------------------------------------------------------- ExpansionCard

ExpansionCard::ExpansionCard(QList<QWidget*> children, bool initiallyExpanded,
                             std::function<void(bool)> onExpansionChanged, const QString& title,
                             QWidget* columnTitle, std::optional<IconKind> icon, QWidget* parent)
    : QWidget(parent), expanded_(initiallyExpanded), onChanged_(std::move(onExpansionChanged)), title_(title) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  header_ = new QWidget(this);
  header_->setCursor(Qt::PointingHandCursor);
  header_->installEventFilter(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(12, 8, 10, 8);
  row->setSpacing(8);
  if (icon) {
    icon_ = new IconView(*icon, 18, header_);
    row->addWidget(icon_);
  }
  if (columnTitle) {
    // A given title control takes the place of the text label and becomes a child of the header.
    titleLabel_ = columnTitle;
    columnTitle->setParent(header_);
  } else {
    auto* label = new QLabel(title, header_);
    label->setFont(TextStyle{std::nullopt, 14, 600}.font());
    titleLabel_ = label;
  }
  row->addWidget(titleLabel_, 1);
  arrow_ = new IconView(IconKind::ChevronDown, 18, header_);
  row->addWidget(arrow_);
  outer->addWidget(header_);

  body_ = new QWidget(this);
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(12, 0, 12, 10);
  col->setSpacing(6);
  for (QWidget* w : children) col->addWidget(w);
  outer->addWidget(body_);
  // The field already holds this value, so the call sets up the body, arrow and colours without
  // reporting a change. It must come after those widgets are made.
  setExpanded(initiallyExpanded);
  // The arrow, icon and label keep the colours set on them, so a theme change has to set them
  // again; the card's background is read from the theme at each paint.
  themeSub_ = AppTheme::onChanged([this] { refreshColors(); });
}

QColor ExpansionCard::headerColor() const { return expanded_ ? GlobalStyle::theme().primary : displayTextColor(); }

// The report comes last, when body, arrow and colours agree with the new state, and only if the
// state differs from before. A repeated call with the same value still refreshes the look.
void ExpansionCard::setExpanded(bool expanded) {
  const bool changed = expanded != expanded_;
  expanded_ = expanded;
  body_->setVisible(expanded);
  arrow_->setKind(expanded ? IconKind::ChevronUp : IconKind::ChevronDown);
  refreshColors();
  update();
  if (changed && onChanged_) onChanged_(expanded);
}

bool ExpansionCard::eventFilter(QObject* o, QEvent* e) {
  if (o == header_ && e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    // The position is relative to the header, so a press that is dragged off it and released
    // elsewhere does not toggle the card.
    if (me->button() == Qt::LeftButton && header_->rect().contains(me->position().toPoint())) {
      setExpanded(!expanded_);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void ExpansionCard::refreshColors() {
  const QColor hc = headerColor();
  arrow_->setColor(hc);
  if (icon_) icon_->setColor(hc);
  // A caller's title control keeps its own colours, unless it is a QLabel whose text equals
  // title_.
  if (auto* label = qobject_cast<QLabel*>(titleLabel_); label && label->text() == title_) setTextColor(label, hc);
}

void ExpansionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath bg;
  bg.addRoundedRect(QRectF(rect()), 6, 6);
  p.fillPath(bg, GlobalStyle::themeColors().surface);
}

ExpansionCard* expansionCard(QList<QWidget*> children, bool initiallyExpanded,
                             std::function<void(bool)> onExpansionChanged, const QString& title,
                             QWidget* columnTitle, std::optional<IconKind> icon) {
  return new ExpansionCard(std::move(children), initiallyExpanded, std::move(onExpansionChanged), title,
                           columnTitle, icon);
}

// -------------------------------------------------------- AnimatedRefreshIcon

AnimatedRefreshIcon::AnimatedRefreshIcon(std::function<void()> onTap, int size, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)), size_(size) {
  setFixedSize(size, size);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Refresh"));
  turn_ = new QVariantAnimation(this);
  turn_->setDuration(kTurnMs);
  turn_->setStartValue(0.0);
  turn_->setEndValue(360.0);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    angle_ = v.toDouble();
    update();
  });
  // The rest timer belongs to the icon, so it can never fire for an icon that is gone.
  rest_ = new QTimer(this);
  rest_->setSingleShot(true);
  rest_->setInterval(kRestMs);
  // Ends the rest begun by trigger(). The turn takes 1000 ms of the 3000 and leaves the angle at
  // 360, so it is set back to 0 here.
  connect(rest_, &QTimer::timeout, this, [this] {
    enabled_ = true;
    if (turn_->state() == QAbstractAnimation::Running) turn_->stop();
    angle_ = 0;
    setToolTip(QStringLiteral("Refresh"));
    update();
  });
}

QColor AnimatedRefreshIcon::currentColor() const {
  const ThemeColors c = GlobalStyle::themeColors();
  return enabled_ ? c.textPrimary : c.fall;
}

// Taps during the rest are dropped, not queued: after one at 0 ms, the next counts from about 3000
// ms. The handler is called last, with the icon already disabled, so a trigger() from inside it
// returns at once.
void AnimatedRefreshIcon::trigger() {
  if (!enabled_) return;
  enabled_ = false;
  setToolTip(QString());
  update();
  turn_->stop();
  angle_ = 0;
  turn_->start();
  rest_->start();
  if (onTap_) onTap_();
}

void AnimatedRefreshIcon::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    e->accept();
  else
    e->ignore();
}

void AnimatedRefreshIcon::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) trigger();
}

void AnimatedRefreshIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Moves the origin to the centre and back around the rotation; otherwise the icon would swing
  // about its top left corner.
  p.translate(width() / 2.0, height() / 2.0);
  p.rotate(angle_);
  p.translate(-width() / 2.0, -height() / 2.0);
  Icons::paint(p, QRectF(rect()), IconKind::Refresh, currentColor());
}

// -------------------------------------------------------------- MarqueeWidget

MarqueeWidget::MarqueeWidget(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  child_->setParent(this);
  anim_ = makeLoop(this, kPassMs, [this](double) { place(); });
  anim_->start();
  place();
}

// False while the pointer holds the ticker still, since a paused animation is not running.
bool MarqueeWidget::isRunning() const { return anim_->state() == QAbstractAnimation::Running; }

QSize MarqueeWidget::sizeHint() const { return QSize(200, child_->sizeHint().height()); }

// The child travels from its own width on the right to the same distance on the left. For a
// 300-pixel child, x is 300 at t = 0, 0 at 0.5 and -300 at 1. The size hint is read afresh each
// time, so a child whose content changes gets its new width at the next step.
void MarqueeWidget::place() {
  const QSize s = child_->sizeHint();
  const double t = anim_->currentValue().toDouble();
  const int x = int(std::lround(s.width() * (1.0 - 2.0 * t)));
  child_->setGeometry(x, 0, s.width(), std::max(height(), s.height()));
}

void MarqueeWidget::resizeEvent(QResizeEvent*) { place(); }
void MarqueeWidget::enterEvent(QEnterEvent*) { anim_->pause(); }
void MarqueeWidget::leaveEvent(QEvent*) {
  // Qt warns when an animation that is not paused is resumed, hence the check.
  if (anim_->state() == QAbstractAnimation::Paused) anim_->resume();
}

}  // namespace tiller
