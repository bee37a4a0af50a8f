/*
 * Lays out the window's caption row and turns clicks on its buttons into calls on WindowControl.
 * After a click that can change a glyph, refresh reads the window's state back from the control;
 * an event filter on the window runs the same refresh when the state changes by other means. The
 * glyphs double as state, since the full screen and maximise handlers choose their action from the
 * glyph shown. The pin state is the exception: it is kept in the button group itself. The control
 * may be null, and the buttons then act on no window.
 */
#include "shell/frame/title_bar/title_bar.h"

#include "shell/frame/widgets/frame_widgets.h"
#include "shell/frame/window/window_control.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace tiller {

namespace {

// Gives the window buttons one flat look, with no fill, border, rounding or padding; only the
// glyph, the action and the splash colour differ.
AppGenerateButton* windowButton(IconView* glyph, std::function<void()> onTap, ColorFn splash) {
  auto* b = new AppGenerateButton(glyph, std::move(onTap));
  b->setFill(QColor(0, 0, 0, 0));
  b->setSplashColor(AppGenerateButton::ColorFn(std::move(splash)));
  b->setRadius(0);
  b->setInnerPadding(QMargins(0, 0, 0, 0));
  b->setBoxSize(40, AppTittleBar::kHeight);
  b->setBorder(std::optional<Border>());
  return b;
}

IconView* glyph(IconKind kind) { return new IconView(kind, 16, FrameColors::textPrimary(80)); }

}  // namespace

AppWindowButton::AppWindowButton(WindowControl* control, QWidget* parent) : QWidget(parent), control_(control) {
  setObjectName(QStringLiteral("windowButtons"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const ColorFn light = FrameColors::textPrimary(5);

  fullScreenGlyph_ = glyph(IconKind::EnterFullScreen);
  fullScreen_ = windowButton(fullScreenGlyph_, [this] {
    // The opposite of the state the button was drawn with.
    if (control_) control_->setFullScreen(fullScreenGlyph_->kind() == IconKind::EnterFullScreen);
    // Draws what the control reports, not what was asked for: if the window has not changed yet,
    // the glyph stays until the state change event arrives.
    refresh();
  }, light);
  pinGlyph_ = glyph(IconKind::PinOff);
  pin_ = windowButton(pinGlyph_, [this] {
    // The window is not asked for its pin state, so this flag is the only record that the glyph
    // and isAlwaysOnTop have.
    alwaysOnTop_ = !alwaysOnTop_;
    if (control_) control_->setAlwaysOnTop(alwaysOnTop_);
    refresh();
  }, light);
  // No refresh here, as the minimise glyph is the same in both states.
  minimize_ = windowButton(glyph(IconKind::Minimize), [this] {
    if (!control_) return;
    if (control_->isMinimized())
      control_->restore();
    else
      control_->minimize();
  }, light);
  maximizeGlyph_ = glyph(IconKind::Maximize);
  maximize_ = windowButton(maximizeGlyph_, [this] {
    if (!control_) return;
    // Does what the glyph on screen promises, even if the window's state has moved on since the
    // last refresh.
    if (maximizeGlyph_->kind() == IconKind::Restore)
      control_->unmaximize();
    else
      control_->maximize();
    refresh();
  }, light);
  close_ = windowButton(glyph(IconKind::Close), [this] {
    if (control_) control_->close();
  }, FrameColors::themed(&ThemeColors::fall, 50));

  fullScreen_->setObjectName(QStringLiteral("fullScreenButton"));
  pin_->setObjectName(QStringLiteral("alwaysOnTopButton"));
  minimize_->setObjectName(QStringLiteral("minimizeButton"));
  maximize_->setObjectName(QStringLiteral("maximizeButton"));
  close_->setObjectName(QStringLiteral("closeButton"));
  for (auto* b : {fullScreen_, pin_}) row->addWidget(b);
  row->addSpacing(4);
  row->addWidget(FrameDivider::vertical(9, 16));
  row->addSpacing(4);
  for (auto* b : {minimize_, maximize_, close_}) row->addWidget(b);
  // Catches changes made without these buttons, such as a double click on the bar or a system
  // shortcut.
  if (control_ && control_->window()) control_->window()->installEventFilter(this);
  refresh();
}

QList<IconKind> AppWindowButton::glyphs() const {
  // Minimise and close are constants because refresh does not alter their glyphs.
  return {fullScreenGlyph_->kind(), pinGlyph_->kind(), IconKind::Minimize, maximizeGlyph_->kind(),
          IconKind::Close};
}

void AppWindowButton::refresh() {
  // With no control the window counts as neither full screen nor maximised.
  const bool full = control_ && control_->isFullScreen();
  const bool max = control_ && control_->isMaximized();
  fullScreenGlyph_->setKind(full ? IconKind::LeaveFullScreen : IconKind::EnterFullScreen);
  pinGlyph_->setKind(alwaysOnTop_ ? IconKind::PinOn : IconKind::PinOff);
  maximizeGlyph_->setKind(max ? IconKind::Restore : IconKind::Maximize);
}

bool AppWindowButton::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) refresh();
  // The event is only observed; the window still has to handle it.
  return QWidget::eventFilter(o, e);
}

AppTittleBar::AppTittleBar(QWidget* child, WindowControl* control, QWidget* parent)
    : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("appTitleBar"));
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  // Children paint over their parent, so without the bottom margin of 1 the label's fill would
  // cover the divider in the last row (y = 31 of 32).
  row->setContentsMargins(0, 0, 0, 1);
  row->setSpacing(0);

  // The product label.
  auto* label = new FillBox(FrameColors::primary());
  label->setObjectName(QStringLiteral("productLabel"));
  auto* ll = new QHBoxLayout(label);
  ll->setContentsMargins(12, 0, 10, 0);
  ll->setSpacing(6);
  auto* name = new ThemedText(QStringLiteral("TILLER"), 12, 600, [] { return withOpacity(Qt::white, 70); });
  name->setSingleLine(true);
  // Single-line text gives up its claim to its hinted width, so without this minimum a crowded row
  // could squeeze the name.
  name->setMinimumWidth(name->sizeHint().width());
  ll->addWidget(name);
  auto* badge = new FillBox([] { return withOpacity(Qt::white, 15); }, 3);
  auto* bl = new QHBoxLayout(badge);
  bl->setContentsMargins(5, 1, 5, 1);
  auto* version = new ThemedText(QStringLiteral("v1.0.0"), 10, 500, [] { return withOpacity(Qt::white, 80); });
  version->setSingleLine(true);
  version->setMinimumWidth(version->sizeHint().width());
  bl->addWidget(version);
  ll->addWidget(badge, 0, Qt::AlignVCenter);
  row->addWidget(label);
  row->addSpacing(4);

  // One of the two must take the spare width, or the buttons would not be held at the right edge.
  if (child_)
    row->addWidget(child_, 1);
  else
    row->addStretch(1);
  buttons_ = new AppWindowButton(control);
  row->addWidget(buttons_);
  new DragToMoveArea(this, true);
}

void AppTittleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().card);
  // Drawn after the card colour, which fills the whole bar and would hide it.
  p.fillRect(QRect(0, height() - 1, width(), 1), GlobalStyle::theme().divider);
}

}  // namespace tiller
