/*
 * Shows short messages as cards that slide in over a window, stack up, time out and fade away, and
 * opens the warning and processing notices. SnackbarHost picks the window, puts each SnackbarCard
 * on the topmost layer over it and works out the places of the cards from cards_, which is kept
 * from oldest to newest. A card wraps its text and fixes its size once, at construction, then only
 * paints and scrolls sideways. Pointer input reaches it through a sibling widget that follows its
 * geometry. A card being dismissed stays in cards_ until its fade ends, but snackbars() leaves it
 * out, so the others close the gap at once.
 */
#include "ui/notify/snackbar.h"

#include "core/base/global_variables.h"
#include "core/text/shown_text.h"
#include "ui/theme/animation.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/notify/notification_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tiller {

namespace {

constexpr int kPadH = 14;
constexpr int kPadV = 12;
// With the icon, the text starts at 14 + 52 + 12 = 78 pixels.
constexpr int kIconOuter = 26;  // radius
constexpr int kIconGap = 12;


QFont titleFont() { return TextStyle{std::nullopt, 14, 600}.font(); }
QFont messageFont() { return TextStyle{std::nullopt, 12, 400}.font(); }

// The text wrapped to width, at most maxLines (without a limit: every line),
// the last one elided when cut.
QStringList wrapLines(const QString& text, const QFont& font, int width, std::optional<int> maxLines) {
  // Empty text or no width gives no lines. The cut below leaves room for one line more than the
  // limit, so that a longer text still has something left over to elide.
  QStringList out;
  if (text.isEmpty() || width <= 0) return out;
  // Only what the lines can hold is laid out: a server's message can be of any length.
  const QString shown =
      maxLines ? ShownText::cut(text, qsizetype(*maxLines + 1) * ShownText::perLine(width)) : text;
  QTextLayout layout(shown, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  const QFontMetrics fm(font);
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // With a limit of 3 this is reached when two lines are out. The third takes all the remaining
    // text, with its line breaks turned into spaces, and elidedText() shortens it only if it is
    // too wide.
    if (maxLines && out.size() == *maxLines - 1) {
      const QString rest = shown.mid(line.textStart()).simplified();
      out << fm.elidedText(rest, Qt::ElideRight, width);
      break;
    }
    out << shown.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return out;
}

}  // namespace

// ---------------------------------------------------------------- SnackbarCard

// Lies exactly over the card, above it, and hands it the pointer: the card's
// own widget, larger by the room of its shadow, lets the pointer through, so
// that a control beside the card stays within reach.
class SnackbarPointerArea : public QWidget {
 public:
  SnackbarPointerArea(SnackbarCard* card, QWidget* parent) : QWidget(parent), card_(card) {
    setObjectName(QStringLiteral("snackbarPointerArea"));
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // The card's widget is larger by kShadow on each side, so the area is drawn in by as much and
  // covers only the visible card.
  void follow() {
    if (!card_) return;
    const int s = SnackbarCard::kShadow;
    setGeometry(card_->geometry().adjusted(s, s, -s, -s));
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { card_->mousePressEvent(onCard(e)); }
  void mouseMoveEvent(QMouseEvent* e) override { card_->mouseMoveEvent(onCard(e)); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { card_->mouseDoubleClickEvent(onCard(e)); }
  void wheelEvent(QWheelEvent* e) override {
    // The event is passed on unmapped because the card reads only its deltas. If the card does not
    // accept it, it goes on to the parent widget.
    card_->wheelEvent(e);
    if (!e->isAccepted()) QWidget::wheelEvent(e);
  }

 private:
  // The event as the card sees it: its position in the card.
  QMouseEvent* onCard(QMouseEvent* e) {
    // The area's origin lies kShadow inside the card on both axes, so that much is added to the
    // local position. The scene and global positions hold for both widgets.
    const QPointF at = e->position() + QPointF(SnackbarCard::kShadow, SnackbarCard::kShadow);
    mapped_ = std::make_unique<QMouseEvent>(e->type(), at, e->scenePosition(), e->globalPosition(), e->button(),
                                            e->buttons(), e->modifiers(), e->pointingDevice());
    return mapped_.get();
  }
  SnackbarCard* card_;
  // Keeps the mapped event alive while the card handles it; the next one replaces it.
  std::unique_ptr<QMouseEvent> mapped_;
};

SnackbarCard::SnackbarCard(SnackbarRequest request, int cardWidth, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), cardWidth_(cardWidth) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The text has to be laid out before the resize, as this sets cardHeight_.
  layoutText();
  resize(cardWidth_ + 2 * kShadow, cardHeight_ + 2 * kShadow);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // A negative duration counts as 0. The timer is only prepared here; the host starts it once the
  // card is shown.
  timer_->setInterval(std::max(0, request_.durationMs));
  connect(timer_, &QTimer::timeout, this, &SnackbarCard::timedOut);
  if (parent) {
    // The area is a sibling of the card, not a child, because a widget that lets the mouse through
    // does so for its children as well.
    auto* area = new SnackbarPointerArea(this, parent);
    area->follow();
    area->setVisible(isVisible());
    pointerArea_ = area;
  }
}

// The area belongs to the card's parent, so it would outlive the card if it were not deleted here.
SnackbarCard::~SnackbarCard() { delete pointerArea_.data(); }

void SnackbarCard::setClosing() {
  closing_ = true;
  // With the area gone, clicks reach what lies under the card while it is still fading.
  if (pointerArea_) pointerArea_->hide();
}

bool SnackbarCard::event(QEvent* e) {
  auto* area = static_cast<SnackbarPointerArea*>(pointerArea_.data());
  // The card moved onto another layer (a dialog's barrier came or went): its pointer goes with it.
  if (area && e->type() == QEvent::ParentChange && area->parentWidget() != parentWidget()) {
    // setParent() hides the area. It comes back with the card's next Show event, handled below.
    area->setParent(parentWidget());
    area->follow();
  }
  // A closing card no longer moves, shows or raises its area, so a change of layer during the fade
  // cannot bring it back.
  if (area && !closing_) {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize: area->follow(); break;
      case QEvent::Show:
        area->follow();
        area->show();
        area->raise();
        break;
      case QEvent::Hide: area->hide(); break;
      // Raising the card puts it above its area, so the area has to be raised again to stay on
      // top.
      case QEvent::ZOrderChange: area->raise(); break;
      default: break;
    }
  }
  return QWidget::event(e);
}

int SnackbarCard::widthFor(std::optional<int> screenWidth) {
  if (!screenWidth || *screenWidth <= 0) return 260;
  // A window 400 wide gives 320; one 300 wide gives 240, raised to 260; one 1000 wide gives 800,
  // held at 340.
  return std::clamp(int(std::lround(*screenWidth * 0.8)), 260, 340);
}

QColor SnackbarCard::kindColor(SnackbarType type) {
  switch (type) {
    case SnackbarType::SUCCESS:
      return QColor::fromRgba(0xFF09895B);
    case SnackbarType::FAILED:
      return QColor::fromRgba(0xFFD24241);
    case SnackbarType::WARNING:
      return QColor::fromRgba(0xFFA16A29);
    case SnackbarType::INFO:
      break;
  }
  return QColor::fromRgba(0xFF417BD2);
}

int SnackbarCard::textLeft() const { return kPadH + (hasIcon() ? 2 * kIconOuter + kIconGap : 0); }

void SnackbarCard::layoutText() {
  // A card 340 wide wraps its message at 250. The floor of 40 keeps a very narrow card from
  // getting no lines at all.
  const int textWidth = std::max(40, cardWidth_ - 90);
  lines_ = wrapLines(request_.message, messageFont(), textWidth,
                     request_.wholeMessage ? std::nullopt : std::optional<int>(kMaxMessageLines));
  const QFontMetrics tm(titleFont()), mm(messageFont());
  // A title wider than the card is not cut: the content scrolls sideways.
  int widest = tm.horizontalAdvance(request_.title);
  for (const QString& line : lines_) widest = std::max(widest, mm.horizontalAdvance(line));
  contentWidth_ = textLeft() + widest + kPadH;
  // The title's height and the gap of 2 are counted first and taken off again when there is no
  // title. With the icon the card is never lower than 52 + 24 = 76.
  int textHeight = tm.height() + 2 + int(lines_.size()) * mm.lineSpacing();
  if (request_.title.isEmpty()) textHeight -= tm.height() + 2;
  const int inner = std::max(hasIcon() ? 2 * kIconOuter : 0, textHeight);
  cardHeight_ = inner + 2 * kPadV;
}

void SnackbarCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor base = kindColor(request_.type);
  const QRectF card(kShadow, kShadow, cardWidth_, cardHeight_);

  // A soft shadow of the kind's colour at 20 %, blur 12, around the card only:
  // under the card it would show through and make the card more opaque.
  QPainterPath shape;
  shape.addRoundedRect(card, 4, 4);
  QPainterPath around;
  around.addRect(QRectF(rect()));
  p.setClipPath(around.subtracted(shape));
  // The rings are painted from the outside in and overlap, so the shadow deepens towards the card;
  // the outermost has no opacity. They reach further down than up: at i = 6 a ring extends 2 above
  // the card, 3 to each side and 4 below.
  for (int i = kShadow; i > 0; i -= 2) {
    QColor c = withOpacity(base, 20.0 * std::pow(1.0 - double(i) / kShadow, 2) / 3.0);
    QPainterPath s;
    s.addRoundedRect(card.adjusted(-i / 2.0, -i / 3.0, i / 2.0, i / 1.5), 4 + i / 2.0, 4 + i / 2.0);
    p.fillPath(s, c);
  }

  p.setClipping(false);

  // The gradient is the fill: 90 % at the bottom centre to 80 % at its radius.
  QRadialGradient glow(QPointF(card.center().x(), card.bottom()), std::min(card.width(), card.height()));
  glow.setColorAt(0, withOpacity(base, 90));
  glow.setColorAt(1, withOpacity(base, 80));
  p.fillPath(shape, glow);

  // The clip is set before the shift, so it stays with the card while only the icon and text move
  // under it.
  p.setClipPath(shape);
  p.translate(-scroll_, 0);
  const QColor white(Qt::white);
  int x = int(card.left()) + kPadH;
  const double midY = card.top() + cardHeight_ / 2.0;
  if (hasIcon()) {
    const QPointF centre(x + kIconOuter, midY);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(white, 3));
    p.drawEllipse(centre, kIconOuter, kIconOuter);
    p.setBrush(withOpacity(white, 5));
    p.drawEllipse(centre, 18, 18);
    Icons::paint(p, QRectF(centre.x() - 11, centre.y() - 11, 22, 22), IconKind::Bell, withOpacity(white, 90));
    x += 2 * kIconOuter + kIconGap;
  }

  const QFontMetrics tm(titleFont()), mm(messageFont());
  int textHeight = int(lines_.size()) * mm.lineSpacing();
  if (!request_.title.isEmpty()) textHeight += tm.height() + 2;
  // The title and lines are centred as one block on the card's middle; y is the top of the next
  // line, and the ascent is added to reach its baseline.
  double y = midY - textHeight / 2.0;
  if (!request_.title.isEmpty()) {
    p.setFont(titleFont());
    p.setPen(withOpacity(white, 95));
    p.drawText(QPointF(x, y + tm.ascent()), request_.title);
    y += tm.height() + 2;
  }
  p.setFont(messageFont());
  p.setPen(withOpacity(white, 90));
  for (const QString& line : lines_) {
    p.drawText(QPointF(x, y + mm.ascent()), line);
    y += mm.lineSpacing();
  }
}

void SnackbarCard::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT doubleClicked(); }

// An icon, a title 300 wide and the padding make 78 + 300 + 14 = 392, so a card 340 wide can
// scroll by 52. Content that fits gives 0.
int SnackbarCard::maxScrollOffset() const { return std::max(0, contentWidth_ - cardWidth_); }

void SnackbarCard::setScrollOffset(int offset) {
  const int clamped = std::clamp(offset, 0, maxScrollOffset());
  if (clamped == scroll_) return;
  scroll_ = clamped;
  update();
}

void SnackbarCard::wheelEvent(QWheelEvent* e) {
  // With nothing to scroll, the base class ignores the event and it goes on to the parent.
  if (maxScrollOffset() == 0) return QWidget::wheelEvent(e);
  // A common wheel notch of 120 becomes 30 pixels. A vertical turn scrolls sideways too, and
  // turning down moves on through the text, as the delta is then negative and is subtracted.
  const QPoint d = e->pixelDelta().isNull() ? e->angleDelta() / 4 : e->pixelDelta();
  setScrollOffset(scroll_ - (d.x() != 0 ? d.x() : d.y()));
  e->accept();
}

void SnackbarCard::mousePressEvent(QMouseEvent* e) {
  // Remembers the point of the content under the pointer, not of the card. Pressed at 100 with an
  // offset of 20 this is 120; dragged to 70, the offset becomes 50 and the same point stays under
  // the pointer.
  dragFrom_ = e->position().x() + scroll_;
  QWidget::mousePressEvent(e);
}

void SnackbarCard::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) setScrollOffset(int(std::lround(dragFrom_ - e->position().x())));
  QWidget::mouseMoveEvent(e);
}

// ---------------------------------------------------------------- SnackbarHost

SnackbarHost::SnackbarHost(QObject* parent) : QObject(parent) {
  if (BarrierStack* barriers = BarrierStack::instance())
    connect(barriers, &BarrierStack::changed, this, &SnackbarHost::restack);
}

SnackbarHost::~SnackbarHost() {
  // The host withdraws as sink before its cards and notices go, so no new request can come to it
  // through the popup meanwhile.
  uninstall();
  for (auto& c : cards_)
    if (c) delete c.data();
  if (loading_) delete loading_.data();
  if (warning_) delete warning_.data();
}

void SnackbarHost::install() {
  NotificationPopup::installSink(this);
  installed_ = true;
}

void SnackbarHost::uninstall() {
  // The sink is cleared only if it is still this host; one installed later by another host stays.
  if (installed_ && NotificationPopup::sink() == this) NotificationPopup::installSink(nullptr);
  installed_ = false;
}

void SnackbarHost::setHostWindow(QWidget* window) {
  if (host_) host_->removeEventFilter(this);
  host_ = window;
  if (host_) host_->installEventFilter(this);
}

// The window set by setHostWindow() comes first, then the active one, then the first visible
// top-level window that is neither a dialog nor a menu. The result can be null, which callers have
// to check.
QWidget* SnackbarHost::hostWindow() const {
  if (host_) return host_;
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QDialog*>(w) && !w->inherits("QMenu")) return w;
  return nullptr;
}

QList<SnackbarCard*> SnackbarHost::snackbars() const {
  QList<SnackbarCard*> out;
  for (auto& c : cards_)
    if (c && !c->isClosing()) out << c.data();
  return out;
}

void SnackbarHost::showSnackbar(const SnackbarRequest& request) { show(request); }

SnackbarCard* SnackbarHost::show(const SnackbarRequest& request) {
  QWidget* window = hostWindow();
  if (!window) return nullptr;  // no screen yet: nothing to show it on
  window = window->window();
  // A dialog's barrier is no place of its own: the cards belong to the window it covers.
  if (auto* barrier = qobject_cast<BarrierDialog*>(window); barrier && barrier->coveredWindow())
    window = barrier->coveredWindow();
  // Watching the window lets eventFilter() place the cards anew when it is resized. Qt keeps a
  // filter installed twice only once, so repeating this for each card does no harm.
  if (window != host_ && !host_) window->installEventFilter(this);
  QWidget* layer = layerOver(window);
  if (layer != window) layer->installEventFilter(this);

  const bool desk = GlobalVariables::isDesktopLayout.value();
  // Off the desk a new card replaces the one shown.
  if (!desk)
    for (SnackbarCard* c : snackbars()) dismiss(c);

  SnackbarRequest r = request;
  if (r.position == SnackbarPosition::Default)
    r.position = desk ? SnackbarPosition::BottomRight : SnackbarPosition::TopCenter;
  // The width is taken from the window even when the card is placed on a barrier.
  auto* card = new SnackbarCard(r, SnackbarCard::widthFor(window->width()), layer);
  cards_ << card;
  connect(card, &SnackbarCard::doubleClicked, this, &SnackbarHost::closeSnackbars);
  connect(card, &SnackbarCard::timedOut, this, [this, card] { dismiss(card); });

  // The new card is already in cards_, so the others move aside for it now. It is skipped itself
  // because it is not visible yet.
  relayout(true);
  const QRect rest = restingRect(card);
  // The resting place is that of the visible card; the widget starts kShadow further up and to the
  // left.
  const QPoint to = rest.topLeft() - QPoint(SnackbarCard::kShadow, SnackbarCard::kShadow);
  // A card at the top slides down by half its height. One at the bottom right comes in from the
  // right by a third of its width, 113 pixels for a card 340 wide.
  const QPoint from = to + (r.position == SnackbarPosition::TopCenter ? QPoint(0, -rest.height() / 2)
                                                                      : QPoint(rest.width() / 3, 0));
  auto* fade = new QGraphicsOpacityEffect(card);
  // The opacity is 0 before show(), so the card does not flash up in full for a frame.
  fade->setOpacity(0);
  card->setGraphicsEffect(fade);
  card->move(from);
  card->show();
  card->raise();

  // The slide is a restacking move like any other: a later restack takes over from where it is.
  auto* slide = new QPropertyAnimation(card, "pos", card);
  slide->setObjectName(QStringLiteral("restack"));
  slide->setDuration(kAnimationMs);
  slide->setEasingCurve(easeInOut());
  slide->setStartValue(from);
  slide->setEndValue(to);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
  // The animation is a child of the card under a fixed name so that dismiss() can find it and stop
  // it.
  auto* appear = new QPropertyAnimation(fade, "opacity", card);
  appear->setObjectName(QStringLiteral("appear"));
  appear->setDuration(kAnimationMs);
  appear->setEasingCurve(easeInOut());
  appear->setStartValue(0.0);
  appear->setEndValue(1.0);
  connect(appear, &QAbstractAnimation::finished, card, [card] {
    // Drop the effect once shown: the card then paints straight to the window.
    if (!card->isClosing()) card->setGraphicsEffect(nullptr);
  });
  appear->start(QAbstractAnimation::DeleteWhenStopped);
  // The time runs from here, so the duration includes the slide and the fade in.
  card->timeoutTimer()->start();
  return card;
}

QRect SnackbarHost::restingRect(SnackbarCard* card) const {
  QWidget* window = card->parentWidget();
  if (!window) return {};
  const int W = window->width(), H = window->height();
  const SnackbarPosition pos = card->request().position;
  // Stack the cards of the same placement: bottom right grows upwards with the
  // newest at the bottom, top centre grows downwards with the newest at the top.
  QList<SnackbarCard*> same;
  for (SnackbarCard* c : snackbars())
    if (c->parentWidget() == window && c->request().position == pos) same << c;
  // snackbars() leaves out closing cards, so the card asked for is added as the newest when it is
  // missing, and the loops below always find it.
  if (!same.contains(card)) same << card;
  if (pos == SnackbarPosition::TopCenter) {
    int y = kMargin;
    for (int i = int(same.size()) - 1; i >= 0; --i) {
      SnackbarCard* c = same.at(i);
      if (c == card) return QRect((W - c->cardWidth()) / 2, y, c->cardWidth(), c->cardHeight());
      y += c->cardHeight() + kGap;
    }
  } else {
    // With cards 76 high, the newest has its top at H - kMargin - 76, and the next older one lies
    // 76 + kGap above that.
    int bottom = H - kMargin;
    for (int i = int(same.size()) - 1; i >= 0; --i) {
      SnackbarCard* c = same.at(i);
      if (c == card) return QRect(W - kMargin - c->cardWidth(), bottom - c->cardHeight(), c->cardWidth(),
                                  c->cardHeight());
      bottom -= c->cardHeight() + kGap;
    }
  }
  return {};
}

void SnackbarHost::relayout(bool animate) {
  for (SnackbarCard* c : snackbars()) {
    const QPoint to = restingRect(c).topLeft() - QPoint(SnackbarCard::kShadow, SnackbarCard::kShadow);
    if (c->pos() == to || !c->isVisible()) continue;
    if (!animate) {
      c->move(to);
      continue;
    }
    // Two animations on "pos" would pull the card to two places, so the earlier one is stopped,
    // which also deletes it.
    for (auto* old : c->findChildren<QPropertyAnimation*>(QStringLiteral("restack"))) old->stop();
    auto* move = new QPropertyAnimation(c, "pos", c);
    move->setObjectName(QStringLiteral("restack"));
    move->setDuration(kAnimationMs);
    move->setEasingCurve(easeInOut());
    // No start value is set, so the move begins at the card's position of that moment, even in the
    // middle of an earlier slide.
    move->setEndValue(to);
    move->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

QWidget* SnackbarHost::layerOver(QWidget* window) {
  BarrierStack* barriers = BarrierStack::instance();
  BarrierDialog* top = barriers && window ? barriers->topOver(window) : nullptr;
  return top ? top : window;
}

void SnackbarHost::restack(QWidget* window) {
  if (!window) return;
  QWidget* layer = layerOver(window);
  bool moved = false;
  for (const QPointer<SnackbarCard>& card : cards_) {
    if (!card) continue;
    QWidget* at = card->parentWidget();
    auto* barrier = qobject_cast<BarrierDialog*>(at);
    // A card on a barrier counts as belonging to the window the barrier covers; otherwise its
    // parent is its window.
    QWidget* over = barrier && barrier->coveredWindow() ? barrier->coveredWindow() : at;
    if (over != window || at == layer) continue;
    // A barrier covers its window exactly: the card keeps its place.
    const QPoint pos = card->pos();
    // setParent() moves the card to the origin of the new parent and hides it, hence the saved
    // position and the show() after it.
    card->setParent(layer);
    card->move(pos);
    card->show();
    card->raise();
    moved = true;
  }
  // The new layer has to be watched as well, since eventFilter() compares the resized widget with
  // the card's parent.
  if (moved && layer != window) layer->installEventFilter(this);
}

void SnackbarHost::dismiss(SnackbarCard* card) {
  if (!card || card->isClosing()) return;
  // Marking the card first makes a second call return early and takes the card out of the stack
  // for relayout() below.
  card->setClosing();
  card->timeoutTimer()->stop();
  // The fade in must not go on beside the fade out; setting the new effect then deletes the old
  // one it was working on.
  if (auto* appearing = card->findChild<QPropertyAnimation*>(QStringLiteral("appear"))) appearing->stop();
  auto* fade = new QGraphicsOpacityEffect(card);
  card->setGraphicsEffect(fade);
  auto* out = new QPropertyAnimation(fade, "opacity", card);
  out->setDuration(kAnimationMs);
  out->setEasingCurve(easeInOut());
  out->setStartValue(1.0);
  out->setEndValue(0.0);
  connect(out, &QAbstractAnimation::finished, card, [this, card] {
    // The card leaves the list only once it has faded. deleteLater() is used because this runs
    // inside a signal of an animation that the card owns.
    cards_.removeAll(QPointer<SnackbarCard>(card));
    card->deleteLater();
  });
  out->start(QAbstractAnimation::DeleteWhenStopped);
  relayout(true);
}

void SnackbarHost::closeSnackbars() {
  for (SnackbarCard* c : snackbars()) dismiss(c);
}

bool SnackbarHost::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Resize) {
    for (SnackbarCard* c : snackbars())
      if (c->parentWidget() == o) {
        // One call places all the cards, so the first card found on the resized widget is enough.
        // They move without animation to keep up with the window's edge.
        relayout(false);
        break;
      }
  }
  return QObject::eventFilter(o, e);
}

NotificationDialog* SnackbarHost::loadingDialog() const { return loading_; }
NotificationDialog* SnackbarHost::warningDialog() const { return warning_; }

void SnackbarHost::showWarning(const QString& subtitle, const QString& title) {
  QWidget* parent = hostWindow();
  auto* dlg = NotificationDialog::warning(subtitle, title, parent ? parent->window() : nullptr);
  warning_ = dlg;
  // Closing the notice deletes it, so the caller has nothing to free.
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
}

void SnackbarHost::showLoading() {
  if (loading_) return;  // one processing notice at a time
  QWidget* parent = hostWindow();
  // Without a window the notice is opened with no parent.
  auto* dlg = NotificationDialog::loading(parent ? parent->window() : nullptr);
  loading_ = dlg;
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
}

void SnackbarHost::closeLoading() {
  // done() is used because reject() is blocked on this notice; with the attribute set in
  // showLoading() it also deletes the dialog.
  if (loading_) loading_->done(QDialog::Accepted);
}

}  // namespace tiller
