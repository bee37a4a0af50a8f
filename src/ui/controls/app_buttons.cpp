/*
 * Paints the shared buttons, check boxes and filled boxes by hand. AppGenerateButton does the
 * drawing and the tap handling, and the button factories and ButtonAction only configure it.
 * Colours are stored as functions and called at each paint: a function that reads the theme
 * follows it, while a plain QColor is wrapped in one that returns the same value for good. Text is
 * drawn by the child widgets themselves, so its colour goes into their palettes through
 * setTextColor().
 */
#include "ui/controls/app_buttons.h"

#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tiller {

// ---------------------------------------------------------- AppGenerateButton

AppGenerateButton::AppGenerateButton(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), child_(child), onTap_(std::move(onTap)) {
  // With this attribute Qt sends hover events and repaints the button when the pointer enters or
  // leaves, which the tint in paintEvent() depends on.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  // currentFill() calls fill_ without a check, so it needs a function from the start; the default
  // is fully transparent.
  fill_ = [] { return QColor(0, 0, 0, 0); };
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The child stays open to the mouse: a press on a plain part of it (a
  // label, an icon) is not taken there and comes on to the button, while a
  // control inside (a selector, a refresh icon) takes its own.
  if (child_) layout->addWidget(child_, 0, Qt::AlignCenter);
  // setEnable() changes only enable_ and leaves the widget enabled for Qt, so clicked still
  // arrives from a disabled button and has to be stopped here.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (enable_ && onTap_) onTap_();
  });
  connect(this, &QAbstractButton::pressed, this, &AppGenerateButton::refreshTint);
  connect(this, &QAbstractButton::released, this, &AppGenerateButton::refreshTint);
}

// Colours the child at once for the present state; from then on refreshTint() swaps the two
// colours.
void AppGenerateButton::setTextColors(QColor atRest, QColor tinted) {
  textColors_ = std::pair{atRest, tinted};
  if (child_) setTextColor(child_, tinted_ ? tinted : atRest);
}

void AppGenerateButton::refreshTint() {
  const bool tinted = isTinted();
  // Entering the button brings both Enter and HoverEnter, so this lets only a real change recolour
  // the child and emit the signal.
  if (tinted == tinted_) return;
  tinted_ = tinted;
  if (textColors_ && child_) setTextColor(child_, tinted ? textColors_->second : textColors_->first);
  Q_EMIT tintChanged(tinted);
}

void AppGenerateButton::setFill(QColor color) {
  fill_ = [color] { return color; };
  update();
}
// The function must not be empty, since it is called unchecked at each paint of an enabled button.
void AppGenerateButton::setFill(ColorFn color) {
  fill_ = std::move(color);
  update();
}
// nullopt empties splash_, and currentTint() then falls back to the theme's primary colour.
void AppGenerateButton::setSplashColor(std::optional<QColor> color) {
  if (color)
    splash_ = [c = *color] { return c; };
  else
    splash_ = nullptr;
  update();
}
void AppGenerateButton::setSplashColor(ColorFn color) {
  splash_ = std::move(color);
  update();
}
void AppGenerateButton::setBorder(std::optional<Border> border) {
  if (border)
    border_ = [b = *border]() -> std::optional<Border> { return b; };
  else
    border_ = nullptr;
  update();
}
void AppGenerateButton::setBorder(BorderFn border) {
  border_ = std::move(border);
  update();
}
void AppGenerateButton::setRadius(double radius) {
  radius_ = radius;
  update();
}
void AppGenerateButton::setCircular(bool circular) {
  circular_ = circular;
  update();
}

// A given side is fixed. A side without a value gets Qt's default limits back, which undoes the
// fixed size of an earlier call.
void AppGenerateButton::setBoxSize(std::optional<int> width, std::optional<int> height) {
  boxWidth_ = width;
  boxHeight_ = height;
  if (width)
    setFixedWidth(*width);
  else {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  if (height)
    setFixedHeight(*height);
  else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  updateGeometry();
}

void AppGenerateButton::setInnerPadding(QMargins padding) { layout()->setContentsMargins(padding); }

// The wish is kept in a property even while the button is disabled. Called with true on a disabled
// button it gives NoFocus, and a later setEnable(true) reads the property and turns that into
// StrongFocus.
void AppGenerateButton::setFocusable(bool focusable) {
  setFocusPolicy(focusable && enable_ ? Qt::StrongFocus : Qt::NoFocus);
  setProperty("focusable", focusable);
}

void AppGenerateButton::setEnable(bool enable) {
  enable_ = enable;
  // The child of a disabled button stands at half strength, so that it reads as disabled.
  if (child_) {
    // Setting a null effect deletes the one installed, and a repeated disable keeps the existing
    // effect instead of making another.
    if (enable)
      child_->setGraphicsEffect(nullptr);
    else if (!child_->graphicsEffect()) {
      auto* dim = new QGraphicsOpacityEffect(child_);
      dim->setOpacity(0.5);
      child_->setGraphicsEffect(dim);
    }
  }
  setCursor(enable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // enable_ must already hold the new value here, because setFocusable() and refreshToolTip() both
  // read it. A property that was never set reads as false.
  setFocusable(property("focusable").toBool());
  refreshToolTip();
  refreshTint();
  update();
}

void AppGenerateButton::setTooltipMessage(const QString& message) {
  tooltipMessage_ = message;
  refreshToolTip();
}

void AppGenerateButton::refreshToolTip() { setToolTip(enable_ ? tooltipMessage_ : QString()); }

QColor AppGenerateButton::currentFill() const { return enable_ ? fill_() : GlobalStyle::theme().disabled; }

QColor AppGenerateButton::currentTint() const {
  if (!enable_) return GlobalStyle::theme().disabled;
  return splash_ ? splash_() : GlobalStyle::theme().primary;
}

// A side fixed by setBoxSize() wins over the layout's wish, each side on its own.
QSize AppGenerateButton::sizeHint() const {
  QSize s = layout() ? layout()->sizeHint() : QSize(0, 0);
  if (boxWidth_) s.setWidth(*boxWidth_);
  if (boxHeight_) s.setHeight(*boxHeight_);
  return s;
}

bool AppGenerateButton::event(QEvent* e) {
  // A disabled button shows no tooltip, whatever was set on it.
  if (e->type() == QEvent::ToolTip && (!enable_ || tooltipMessage_.isEmpty())) return true;
  // The base class goes first, so that the tint is judged from the state after the event and not
  // before it.
  const bool handled = QAbstractButton::event(e);
  switch (e->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::FocusIn:
    case QEvent::FocusOut: refreshTint(); break;
    default: break;
  }
  return handled;
}

void AppGenerateButton::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enable_) {
    // click() emits the same signal as a mouse click, so the tap runs through the handler
    // connected in the constructor.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

void AppGenerateButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect());
  QPainterPath shape;
  if (circular_)
    shape.addEllipse(r);
  else
    shape.addRoundedRect(r, radius_, radius_);
  p.fillPath(shape, currentFill());
  if (enable_) {
    // The tint lies over the fill, and a press under the pointer lays it on twice. At 10 percent
    // opacity it covers 10 percent on hover and 1 - 0.9 x 0.9 = 19 percent while pressed.
    const QColor tint = currentTint();
    if (underMouse() || hasFocus()) p.fillPath(shape, tint);
    if (isDown()) p.fillPath(shape, tint);
  }
  if (auto b = currentBorder(); b && !b->none && b->width > 0) {
    // A pen is centred on its path, so the path moves in by half the width to keep the whole line
    // inside the widget. With width 2 and radius 4 the inset is 1 and the radius of the path 3.
    const double half = b->width / 2;
    p.setPen(QPen(b->color, b->width));
    p.setBrush(Qt::NoBrush);
    const QRectF inner = r.adjusted(half, half, -half, -half);
    if (circular_)
      p.drawEllipse(inner);
    else
      p.drawRoundedRect(inner, std::max(0.0, radius_ - half), std::max(0.0, radius_ - half));
  }
}

// ----------------------------------------------------------------- AppButtons

namespace {

constexpr const char* kTextColorKey = "textColor";

void applyTextColor(QWidget* w, const QColor& color) {
  // Inside a button a label draws in ButtonText (its background role is the button's), elsewhere in
  // WindowText. The children get it too: under the application style sheet a child does not
  // reliably inherit a palette set on its parent.
  auto apply = [&](QWidget* x) {
    QPalette pal = x->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, color);
    x->setPalette(pal);
  };
  apply(w);
  // The search goes down the whole tree, so text in controls nested inside w is coloured too. A
  // child added later is not reached until the colour is applied again.
  for (QWidget* child : w->findChildren<QWidget*>()) apply(child);
}

}  // namespace

// A fixed colour first ends the following of an earlier themed one, which would otherwise paint
// over it at the next theme switch.
void setTextColor(QWidget* w, const QColor& color) {
  unfollowTheme(w, kTextColorKey);
  applyTextColor(w, color);
}

void setTextColor(QWidget* w, ThemedColor color) {
  // A null widget or an empty function changes nothing, and a colour set before stays.
  if (!w || !color) return;
  followTheme(w, kTextColorKey, [w, color = std::move(color)] { applyTextColor(w, color()); },
              FollowWhen::SwitchAndRepolish);
}

QLabel* AppButtons::label(const QString& text, std::optional<QColor> color) {
  auto* l = new QLabel(text);
  l->setFont(GlobalStyle::buttonTextStyle().font());
  l->setAlignment(Qt::AlignCenter);
  if (color) setTextColor(l, *color);
  return l;
}

QLabel* AppButtons::label(const QString& text, ThemedColor color) {
  QLabel* l = label(text);
  setTextColor(l, std::move(color));
  return l;
}

namespace {

// The common build of the AppButtons factories. Fill and tint are plain values taken when the
// button is made, so a factory whose colours must follow the theme replaces them with functions
// afterwards.
AppGenerateButton* make(QWidget* child, std::function<void()> onTap, QColor fill, QColor tint, bool enable,
                        std::optional<int> height = std::nullopt, std::optional<int> width = std::nullopt) {
  auto* b = new AppGenerateButton(child, std::move(onTap));
  b->setFill(fill);
  b->setSplashColor(tint);
  b->setRadius(4);
  b->setInnerPadding(QMargins(12, 6, 12, 6));
  b->setEnable(enable);
  // The order turns round here: make() takes the height before the width, setBoxSize() the width
  // first.
  b->setBoxSize(width, height);
  return b;
}

}  // namespace

AppGenerateButton* AppButtons::solidPrimaryButton(QWidget* child, std::function<void()> onTap, bool enable,
                                                  std::optional<int> height) {
  return make(child, std::move(onTap), primary(), withOpacity(light(), 15), enable, height);
}

AppGenerateButton* AppButtons::solidDefaultButton(QWidget* child, std::function<void()> onTap,
                                                  std::optional<int> height, bool enable, bool focusable,
                                                  const QString& tooltipMessage, std::optional<int> width) {
  auto* b = make(child, std::move(onTap), QColor(), withOpacity(primary(), 10), enable, height, width);
  // Replaces the empty colour given to make(), so that the header colour is read from the theme at
  // each paint.
  b->setFill([] { return GlobalStyle::themeColors().header; });
  b->setFocusable(focusable);
  b->setTooltipMessage(tooltipMessage);
  return b;
}

AppGenerateButton* AppButtons::solidSuccessButton(QWidget* child, std::function<void()> onTap, bool enable) {
  return make(child, std::move(onTap), success(), withOpacity(light(), 15), enable);
}

AppGenerateButton* AppButtons::solidWarningButton(QWidget* child, std::function<void()> onTap, bool enable) {
  return make(child, std::move(onTap), warning(), withOpacity(light(), 15), enable);
}

AppGenerateButton* AppButtons::hollowPrimaryButton(QWidget* child, std::function<void()> onTap, bool enable) {
  return make(child, std::move(onTap), withOpacity(primary(), 10), withOpacity(primary(), 10), enable);
}

AppGenerateButton* AppButtons::hollowFailedButton(const QString& text, std::function<void()> onTap,
                                                  std::optional<int> height) {
  AppGenerateButton* b =
      make(label(text, failure()), std::move(onTap), withOpacity(failure(), 10), failure(), true, height);
  // Under the solid failure tint the label turns light, so that it stays readable.
  b->setTextColors(failure(), light());
  return b;
}

AppGenerateButton* AppButtons::hollowWhiteButton(QWidget* child, std::optional<int> height,
                                                 std::function<void()> onTap, std::optional<int> width) {
  auto* b = make(child, std::move(onTap), withOpacity(light(), 5), withOpacity(light(), 10), true, height, width);
  b->setBorder(GlobalStyle::borderDefault(withOpacity(light(), 10)));
  return b;
}

AppGenerateButton* AppButtons::circleButton(QWidget* icon, std::function<void()> onTap, std::optional<int> height,
                                            std::optional<QColor> splashColor, std::optional<int> width) {
  auto* b = make(icon, std::move(onTap), QColor(0, 0, 0, 0), QColor(), true, height, width);
  // The shape is the ellipse that fits the widget, so it is a circle only when width and height
  // are equal.
  b->setCircular(true);
  b->setInnerPadding(QMargins(2, 2, 2, 2));
  b->setBorder(std::optional<Border>());
  if (splashColor)
    b->setSplashColor(*splashColor);
  else
    b->setSplashColor(AppGenerateButton::ColorFn([] { return withOpacity(primary(), 10); }));
  return b;
}

namespace {
// The window-close glyph in the text colour at half strength.
class CloseGlyph : public QWidget {
 public:
  CloseGlyph() { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QRectF(4, 4, 16, 16), IconKind::Close, withOpacity(GlobalStyle::themeColors().textPrimary, 50));
  }
};
}  // namespace

AppGenerateButton* AppButtons::closeButton(std::function<void()> onTap) {
  // Of the 32 pixels the padding of 2 on each side leaves 28, enough for the 24-pixel glyph.
  auto* b = circleButton(new CloseGlyph, std::move(onTap), 32, std::nullopt, 32);
  b->setSplashColor(AppGenerateButton::ColorFn([] { return withOpacity(GlobalStyle::themeColors().fall, 60); }));
  b->setObjectName(QStringLiteral("closeButton"));
  return b;
}

FillBox::FillBox(std::function<QColor()> color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {}

FillBox::FillBox(std::function<QColor()> color, double radius, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), radius_(radius) {}

FillBox* FillBox::card(std::function<QColor()> color) {
  // An empty function stands for the theme's card colour, read at each paint.
  if (!color) color = [] { return GlobalStyle::themeColors().card; };
  auto* box = new FillBox(std::move(color), 4);
  box->setBorder([] { return GlobalStyle::theme().divider; }, 1);
  return box;
}

void FillBox::setBorder(std::function<QColor()> color, double width) {
  border_ = std::move(color);
  borderWidth_ = width;
  update();
}

void FillBox::setColor(std::function<QColor()> color) {
  color_ = std::move(color);
  update();
}

void FillBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Without corners or a border a plain fill is enough; an empty color_ then shows whatever lies
  // behind the box.
  if (radius_ <= 0 && !border_) {
    p.fillRect(rect(), color_ ? color_() : QColor(Qt::transparent));
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  // Half the border's width, as the pen is centred on the outline. For the 1-pixel border of
  // card() the rectangle moves in by 0.5, which keeps the line from being cut at the widget's
  // edge.
  const double inset = border_ ? borderWidth_ / 2 : 0;
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.setPen(border_ ? QPen(border_(), borderWidth_) : QPen(Qt::NoPen));
  p.setBrush(color_ ? color_() : QColor(Qt::transparent));
  p.drawRoundedRect(r, radius_, radius_);
}

// ---------------------------------------------------------------- BasicButton

AppGenerateButton* BasicButton::ghostButton(const QColor& color, std::function<void()> onTap, const QString& text) {
  return ghostButton(ThemedColor([color] { return color; }), std::move(onTap), text);
}

AppGenerateButton* BasicButton::ghostButton(ThemedColor color, std::function<void()> onTap, const QString& text) {
  // Text, fill and tint are the same colour at different opacities. Each function keeps its own
  // copy of color, so it must not be moved into the first of them.
  auto* l = AppButtons::label(text, ThemedColor([color] { return withOpacity(color(), 80); }));
  QFont f = l->font();
  f.setWeight(QFont::Bold);
  f.setPixelSize(12);
  l->setFont(f);
  auto* b = new AppGenerateButton(l, std::move(onTap));
  b->setFill(AppGenerateButton::ColorFn([color] { return withOpacity(color(), 15); }));
  b->setSplashColor(AppGenerateButton::ColorFn([color] { return withOpacity(color(), 10); }));
  b->setRadius(4);
  b->setInnerPadding(QMargins(10, 4, 10, 4));
  return b;
}

AppCheckBox* BasicButton::checkBox(std::function<void(bool)> onChanged, bool value) {
  return new AppCheckBox(std::move(onChanged), value);
}

AppCheckBox::AppCheckBox(std::function<void(bool)> onChanged, bool value, QWidget* parent)
    : QAbstractButton(parent) {
  setCheckable(true);
  // The starting value is set before the signal is connected, so onChanged is not called for it. A
  // later setChecked() that changes the state does call it, unless the caller blocks the signals.
  setChecked(value);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::toggled, this, [onChanged = std::move(onChanged)](bool v) {
    if (onChanged) onChanged(v);
  });
}

void AppCheckBox::setOutline(std::function<QColor()> color, std::optional<double> radius) {
  outline_ = std::move(color);
  radius_ = radius;
  update();
}

QColor AppCheckBox::outlineColor() const { return outline_ ? outline_() : GlobalStyle::theme().checkBox.side; }

void AppCheckBox::paintBox(QPainter& p, const QRectF& box, bool checked, const QColor& outline,
                           std::optional<double> radiusWanted) {
  const Theme& t = GlobalStyle::theme();
  // The cap at half the width turns a large radius into a circle: 30 wanted on a box 18 wide
  // becomes 9.
  const double radius = std::min(radiusWanted.value_or(t.checkBox.radius), box.width() / 2);
  // The caller's painter gets its pen, brush and hints back at the end, so that it can go on
  // drawing.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (checked) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.primary);
    p.drawRoundedRect(box, radius, radius);
    Icons::paint(p, box.adjusted(2, 2, -2, -2), IconKind::Check, t.checkBox.check);
  } else {
    // The theme's outline, drawn inside the box.
    const double w = t.checkBox.sideWidth;
    p.setPen(QPen(outline, w));
    p.setBrush(Qt::NoBrush);
    // The outline's path lies half its width inside the box, and its radius shrinks by the same
    // amount so that the outer edge keeps the wanted rounding.
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius - w / 2, radius - w / 2);
  }
  p.restore();
}

void AppCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Theme& t = GlobalStyle::theme();
  // Leaves one pixel free on each side and centres the square: in a widget of 20 by 20 the side is
  // 18 and the box starts at (1, 1).
  const double side = std::min(width(), height()) - 2;
  const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
  const double radius = std::min(radius_.value_or(t.checkBox.radius), side / 2);
  paintBox(p, box, isChecked(), outlineColor(), radius);
  // Painted last and over the whole widget, so the overlay also covers the mark and the free pixel
  // around the box.
  if (underMouse() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.checkBox.overlay);
    p.drawRoundedRect(rect(), radius, radius);
  }
}

// --------------------------------------------------------------- ButtonAction

ButtonAction::ButtonAction(std::function<void()> onPressed, int width, std::optional<QColor> background,
                           QColor foreground, QWidget* child, QWidget* parent)
    : AppGenerateButton(child, std::move(onPressed), parent) {
  if (background)
    setFill(*background);
  else
    setFill(ColorFn([] { return GlobalStyle::theme().primary; }));
  setSplashColor(withOpacity(foreground, 12));
  setRadius(4);
  setInnerPadding(QMargins(16, 8, 16, 8));
  if (child) setTextColor(child, foreground);
  // Width 0 leaves the size to the child and the padding; another width is fixed, together with a
  // height of 45.
  if (width != 0) setBoxSize(width, 45);
}

}  // namespace tiller
