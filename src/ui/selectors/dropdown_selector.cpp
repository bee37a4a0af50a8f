/*
 * Shows the chosen text in a flat field and opens a scrolling list of entries in an overlay layer
 * below it. The chosen and focused indexes are worked out from the options, and the field is made
 * anew from the chosen one. Opening builds the list, tells the owner and then takes the key
 * handler; closing undoes all of it. Arrow keys move just the focus, while a choice goes through
 * choose, which reports it and then closes the list. A non-null layer_ is what counts as open, and
 * the raw pointers to the scroll area and entries are for use during that time.
 */
#include "ui/selectors/dropdown_selector.h"

#include "core/service/keyboard_service.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/theme/animation.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tiller {

namespace {

QColor bodyText() { return GlobalStyle::theme().bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary); }

// A one-line 12-pixel text, cut with an ellipsis when it does not fit.
QWidget* elided(const QString& text, bool dim = false) {
  ElidedLabel::ColorFn color;
  if (dim) color = [] { return withOpacity(bodyText(), 40); };
  return new ElidedLabel(text, 12, 400, std::move(color));
}

// The entries of the open list with the thin lines between them, drawn over
// the entries so that every entry keeps its full height.
class EntryColumn : public QWidget {
 public:
  EntryColumn(int itemHeight, QWidget* parent = nullptr) : QWidget(parent), itemHeight_(itemHeight) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor line = bodyText().isValid() ? withOpacity(bodyText(), 2) : withOpacity(Qt::white, 30);
    // Each line takes the last pixel row of an entry: with three entries of 36 in a height of 108
    // they fall at 35 and 71, and none under the last entry. The item height must be above zero,
    // or the loop would not advance.
    for (int y = itemHeight_; y < height(); y += itemHeight_) p.fillRect(0, y - 1, width(), 1, line);
  }

 private:
  int itemHeight_;
};

}  // namespace

DropdownSelector::DropdownSelector(Options options, QWidget* parent) : QWidget(parent), o_(std::move(options)) {
  enabled_ = !o_.items.isEmpty();  // decided once, when first shown
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  setFixedHeight(o_.height);
  if (o_.fixedWidth) setFixedWidth(*o_.fixedWidth);
  scrollAnim_ = new QVariantAnimation(this);
  scrollAnim_->setDuration(200);
  scrollAnim_->setEasingCurve(easeInOut());
  connect(scrollAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The list can close while the animation still runs; scroll_ is null then and the value is
    // dropped.
    if (scroll_) scroll_->verticalScrollBar()->setValue(v.toInt());
  });
  // The index comes first, since the field takes its text from it.
  setSelectedIndexFromOptions();
  refreshField();
}

DropdownSelector::~DropdownSelector() {
  // Closed with the selector: the list and its key handler go with it.
  keys_ = {};
  OverlayLayer::dismiss(layer_);
}

// The owner hears nothing of the swap: isOpen_ and the key handler stay as they are while one
// layer replaces the other. enabled_ is not decided again either.
void DropdownSelector::rebuild(Options options) {
  // An open list is made anew with the new entries; the old one may be
  // delivering the tap that led here, so it goes later.
  const bool wasOpen = isListOpen();
  if (wasOpen) {
    OverlayLayer::dismiss(layer_);
    scroll_ = nullptr;
    entries_.clear();
  }
  o_ = std::move(options);
  setFixedHeight(o_.height);
  if (o_.fixedWidth) setFixedWidth(*o_.fixedWidth);
  setSelectedIndexFromOptions();
  refreshField();
  if (wasOpen) buildList();
}

void DropdownSelector::showSelected(int index) {
  if (index == selectedIndex_) return;
  Options next = o_;
  next.selectedIndex = index;
  // A value that is found outranks the index, so a value left here would bring the old entry back.
  next.selectedValue.reset();
  rebuild(std::move(next));
}

// With A, B, C, the value C gives 2 whatever the index. An unknown value falls back to the index,
// and an index out of range, say 7, to 0. An empty list also gives 0, so readers must check the
// index against the size.
void DropdownSelector::setSelectedIndexFromOptions() {
  const int n = int(o_.items.size());
  int chosen = -1;
  if (o_.selectedValue) chosen = int(o_.items.indexOf(*o_.selectedValue));
  if (chosen < 0) {
    const int asked = o_.selectedIndex.value_or(0);
    chosen = asked >= 0 && asked < n ? asked : 0;
  }
  selectedIndex_ = chosen;
  focusedIndex_ = chosen;
}

QString DropdownSelector::selectedText() const {
  return selectedIndex_ >= 0 && selectedIndex_ < o_.items.size() ? o_.items.at(selectedIndex_) : QString();
}

void DropdownSelector::refreshField() {
  // A click on this very field may lead here, through onOpenChanged and an owner that rebuilds, so
  // the old field is hidden at once but deleted later.
  if (field_) {
    layout()->removeWidget(field_);
    field_->hide();
    field_->deleteLater();
  }
  const QString text = o_.items.isEmpty() ? o_.emptyText : selectedText();
  QWidget* content = nullptr;
  if (o_.faceBuilder) {
    content = o_.faceBuilder(text, enabled_);
  } else {
    content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QWidget* shown = o_.selectedBuilder && !o_.items.isEmpty() ? o_.selectedBuilder(text) : elided(text, !enabled_);
    row->addWidget(shown, 1);
    auto* arrow = new IconView(IconKind::ArrowDropDown, 18);
    if (!enabled_) followTheme(arrow, "color", [arrow] { arrow->setColor(withOpacity(bodyText(), 40)); });
    row->addWidget(arrow);
  }
  FlatTileButton::Options fo;
  // Copied so that the colour function does not depend on the selector; the theme is read at each
  // call, while the hover colour below is fixed until the next refresh.
  const bool enabled = enabled_;
  fo.color = [enabled] { return enabled ? GlobalStyle::themeColors().inputFill : GlobalStyle::theme().disabled; };
  fo.hoverColor = withOpacity(GlobalStyle::theme().primary, 10);
  fo.height = o_.height;
  fo.radius = o_.radius;
  fo.alignment = o_.faceBuilder ? Qt::AlignCenter : Qt::AlignVCenter;
  field_ = new FlatTileButton(content, [this] {
    if (enabled_) showOverlay();
  }, fo, this);
  if (o_.faceBuilder) field_->layout()->setContentsMargins(0, 0, 0, 0);
  layout()->addWidget(field_);
}

int DropdownSelector::listHeight() const { return o_.itemHeight * int(o_.items.size()); }

// Shows at most four rows: with 36-pixel rows, two entries take 72 and ten take 144 of their 360.
// A selector rebuilt with no entries can still open, and then gets one empty row.
int DropdownSelector::visibleHeight() const {
  const int n = int(o_.items.size());
  if (n == 0) return o_.itemHeight;
  return o_.itemHeight * std::min(n, 4);
}

int DropdownSelector::scrollOffset() const { return scroll_ ? scroll_->verticalScrollBar()->value() : 0; }
QWidget* DropdownSelector::listBox() const { return layer_ ? layer_->box() : nullptr; }
FlatTileButton* DropdownSelector::entry(int index) const {
  return index >= 0 && index < int(entries_.size()) ? entries_[size_t(index)] : nullptr;
}

void DropdownSelector::showOverlay() {
  if (!enabled_ || isListOpen()) return;
  buildList();
  flipOpen(true);
  QPointer<DropdownSelector> self(this);
  // The handler holds a weak pointer and reports the key as not handled once the selector is gone.
  keys_ = KeyboardService::instance().addListHandler([self](const QKeyEvent& e) { return self && self->keyHandler(e); });
  // Focus and scrolling wait for the next turn of the event loop; the list may have closed by
  // then, hence the check.
  QTimer::singleShot(0, this, [this] {
    if (!isListOpen()) return;
    if (auto* e = entry(focusedIndex_)) e->setFocus(Qt::OtherFocusReason);
    scrollToFocused(true);
  });
}

void DropdownSelector::buildList() {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_StyledBackground);
  box->setObjectName(QStringLiteral("dropdownList"));
  followTheme(box, "style", [box] {
    box->setStyleSheet(QStringLiteral("#dropdownList { background-color: %1; border-radius: 4px; }")
                           .arg(cssColor(GlobalStyle::themeColors().inputFill)));
  });
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(box);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* column = new EntryColumn(o_.itemHeight);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  entries_.clear();
  for (int i = 0; i < o_.items.size(); ++i) {
    const QString& text = o_.items.at(i);
    FlatTileButton::Options eo;
    eo.color = [] { return QColor(0, 0, 0, 0); };
    eo.height = o_.itemHeight;
    eo.focusable = true;
    eo.alignment = Qt::AlignVCenter | Qt::AlignLeft;
    auto* e = new FlatTileButton(o_.itemBuilder ? o_.itemBuilder(text) : elided(text),
                                 [this, i] { choose(i); }, eo, column);
    entries_.push_back(e);
    col->addWidget(e);
  }
  // Takes up spare height, so the entries stay together at the top.
  col->addStretch(1);
  scroll_->setWidget(column);
  boxLayout->addWidget(scroll_);

  // The list starts 5 pixels below the field, at 37 for the default height of 32.
  layer_ = new OverlayLayer(this, box, QPoint(0, o_.height + 5), QSize(width(), visibleHeight()),
                            [this] { hideOverlay(); });
}

void DropdownSelector::hideOverlay() {
  OverlayLayer::dismiss(layer_);
  scroll_ = nullptr;
  entries_.clear();
  // Without the handler no key release arrives any more, so an arrow still held now would count as
  // held when the list opens again.
  upHeld_ = downHeld_ = false;
  keys_ = {};
  flipOpen(false);
}

void DropdownSelector::updateState() {
  if (isListOpen())
    hideOverlay();
  else
    showOverlay();
}

void DropdownSelector::flipOpen(bool open) {
  // Told only of real changes, so true and false alternate.
  if (isOpen_ == open) return;
  isOpen_ = open;
  if (o_.onOpenChanged) o_.onOpenChanged(open);
  update();
}

void DropdownSelector::scrollToFocused(bool animate) {
  if (!scroll_ || focusedIndex_ < 0 || focusedIndex_ >= o_.items.size()) return;
  // Puts the focused entry at the top as far as the range allows: with ten 36-pixel entries the
  // limit is 360 - 144 = 216, so entry 3 scrolls to 108 and entry 8 stops at 216 instead of 288.
  const int target = std::clamp(focusedIndex_ * o_.itemHeight, 0, std::max(0, listHeight() - visibleHeight()));
  // A running animation would overwrite the position set below.
  scrollAnim_->stop();
  if (!animate) {
    scroll_->verticalScrollBar()->setValue(target);
    return;
  }
  scrollAnim_->setStartValue(scroll_->verticalScrollBar()->value());
  scrollAnim_->setEndValue(target);
  scrollAnim_->start();
}

void DropdownSelector::focusEntryLater() {
  QTimer::singleShot(0, this, [this] {
    // Looked up only now, because the entries may have been replaced or cleared since the call.
    if (auto* e = entry(focusedIndex_)) e->setFocus(Qt::OtherFocusReason);
    if (listBox()) listBox()->update();
  });
}

bool DropdownSelector::keyHandler(const QKeyEvent& e) {
  if (!isListOpen()) return false;
  const bool press = e.type() == QEvent::KeyPress;
  const bool down = press && !e.isAutoRepeat();
  if (down && e.key() == Qt::Key_Escape) {
    hideOverlay();
    return true;
  }
  if (e.key() == Qt::Key_Left || e.key() == Qt::Key_Right) {
    focusEntryLater();
    return true;
  }
  const bool plain = !(e.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
  if (plain) {
    // A first press sets the flag, a repeated press leaves it, a release clears it. Holding Down
    // from entry 2 thus goes to 3 on the press and 4 on the first repeat; the release moves
    // nothing and is returned as not handled.
    if (e.key() == Qt::Key_Down) downHeld_ = down ? true : (e.type() == QEvent::KeyRelease ? false : downHeld_);
    if (e.key() == Qt::Key_Up) upHeld_ = down ? true : (e.type() == QEvent::KeyRelease ? false : upHeld_);
  }
  const int last = int(o_.items.size()) - 1;
  // Down wins when both are held. The focus stops at either end without wrapping, and the key
  // still counts as handled there.
  if (downHeld_) {
    if (focusedIndex_ < last) ++focusedIndex_;
  } else if (upHeld_) {
    if (focusedIndex_ > 0) --focusedIndex_;
  } else {
    return false;
  }
  QTimer::singleShot(0, this, [this] { scrollToFocused(false); });
  focusEntryLater();
  return true;
}

void DropdownSelector::choose(int index) {
  if (index < 0 || index >= o_.items.size()) return;
  // Set before onChanged, so the owner already reads the new choice from the selector. Choosing
  // the same entry again is reported too.
  selectedIndex_ = index;
  focusedIndex_ = index;
  if (o_.onChanged) o_.onChanged(index, o_.items.at(index));
  refreshField();
  // The click comes from an entry of this list, so the list closes only after it has been
  // delivered. A list rebuilt by the owner in onChanged is closed as well.
  QTimer::singleShot(0, this, [this] {
    if (isListOpen()) hideOverlay();
  });
}

void DropdownSelector::resizeEvent(QResizeEvent*) {
  // Keeps an open list as wide as the field.
  if (layer_) layer_->setBoxSize(QSize(width(), visibleHeight()));
}

}  // namespace tiller
