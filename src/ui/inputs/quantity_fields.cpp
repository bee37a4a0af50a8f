/*
 * Builds the number fields from a frameless line edit inside a painted frame, with the caller's
 * TextController as the shared store of the text. In the quantity field, typing goes through the
 * validator and the binding to the controller, whose change signal refreshes value_; steps from
 * the buttons or keys start from value_ and write grouped text back along the same path. The frame
 * repaints when the focus node reports a change. The ticked field leaves its flag to the caller
 * and lays the check box over the input by hand.
 */
#include "ui/inputs/quantity_fields.h"

#include "core/service/keyboard_service.h"
#include "core/service/order_service.h"
#include "core/text/input_formatters.h"
#include "core/text/number_text.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/input_formatting.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tiller {

namespace {

constexpr int kFieldHeight = 32;

// Separators are left out, so "1,250" counts as 4.
int digitCount(const QString& text) {
  int n = 0;
  for (QChar c : text) n += c.isDigit();
  return n;
}

// The text of the field without separators, as a whole number; 0 when it is none.
qint64 convertInt(const QString& text) {
  bool ok = false;
  // Only commas are removed, so "1,250" gives 1250, while an empty text or "12.5" fails to parse
  // and gives 0.
  const qint64 v = QString(text).remove(u',').toLongLong(&ok);
  return ok ? v : 0;
}

FieldLineEdit* bareEdit(QWidget* parent, Qt::Alignment align) {
  auto* e = new FieldLineEdit(parent);
  e->setAlignment(align | Qt::AlignVCenter);
  e->setFrame(false);
  e->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0 6px; }"));
  return e;
}

// A thin upright line in the border role.
class VDivider : public QWidget {
 public:
  explicit VDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 16); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), GlobalStyle::themeColors().border); }
};

CardContainer* squareButton(IconKind icon, std::function<void()> onTap, QWidget* parent) {
  CardContainer::Options o;
  o.width = 26;
  o.height = 26;
  o.radius = 3;
  o.color = QColor(0, 0, 0, 0);
  o.border = GlobalStyle::borderNone();
  o.alignment = Qt::AlignCenter;
  o.onTap = std::move(onTap);
  auto* card = new CardContainer(new IconView(icon, 16), o, parent);
  return card;
}

}  // namespace

// ------------------------------------------------------------------ FieldFrame

FieldFrame::FieldFrame(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kFieldHeight);
  setAttribute(Qt::WA_StyledBackground, false);
}

void FieldFrame::watch(FocusNode* node) {
  node_ = node;
  if (node_) connect(node_, &FocusNode::focusChanged, this, [this] { update(); });
}

QColor FieldFrame::borderColor() const {
  if (node_ && node_->hasFocus()) return GlobalStyle::theme().primary;
  const Theme* t = AppTheme::current();
  // A missing theme, or one without the ThemeColors extension, gets a fixed grey, as the border
  // role cannot be looked up then.
  return t && t->extension<ThemeColors>() ? GlobalStyle::themeColors().border : QColor::fromRgba(0xFF9E9E9E);
}

void FieldFrame::setFieldEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void FieldFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fill = enabled_ ? GlobalStyle::themeColors().inputFill : GlobalStyle::theme().disabled;
  BoxDecoration{fill, Border{borderColor(), 1.0, false}, 4}.paint(p, QRectF(rect()));
}

// ----------------------------------------------------------- QuantityTextField

QuantityTextField::QuantityTextField(TextController* controller, FocusNode* focusNode, Options options,
                                     QWidget* parent)
    : QWidget(parent), controller_(controller), focus_(focusNode), options_(std::move(options)) {
  // From here on focus_ is set, which keyHandler relies on when it asks for the focus without a
  // check.
  if (!focus_) focus_ = new FocusNode(this);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new FieldFrame(this);
  outer->addWidget(frame_);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(1, 1, 3, 1);
  row->setSpacing(0);
  edit_ = bareEdit(frame_, Qt::AlignRight);
  edit_->onTap = options_.onTap;
  row->addWidget(edit_, 1);
  minus_ = squareButton(IconKind::Minus, [this] { decrement(); }, frame_);
  divider_ = new VDivider(frame_);
  plus_ = squareButton(IconKind::Plus, [this] { increment(); }, frame_);
  row->addWidget(minus_);
  row->addWidget(divider_);
  row->addWidget(plus_);

  // Typing past the digit limit is refused; the separators do not count.
  // Prices and lots are whole: a pasted fraction ("12.5" lots) is refused or,
  // all zeros, dropped, never read as more digits (125 lots).
  const bool whole = options_.type == TextFormFieldType::price || options_.type == TextFormFieldType::volume;
  auto* validator = applyInputFormatter(edit_, whole ? InputFilters::price() : InputFilters::onlyNumber());
  // The test sees the text after formatting. In a price field "1,250,000" has seven digits and
  // passes, though it is nine characters long.
  validator->setAccept([this](const QString& shown) { return digitCount(shown) <= maxLength(); });
  // The validator is already installed, so the controller's first text goes through the formatter
  // as the binding copies it in.
  new LineEditBinding(edit_, controller_);
  focus_->attach(edit_);
  frame_->watch(focus_);
  if (controller_) {
    // Read after the binding is made, because the binding may have put a reformatted text into the
    // controller.
    value_ = convertInt(controller_->text());
    connect(controller_, &TextController::changed, this, [this] { value_ = convertInt(controller_->text()); });
  }
  QPointer<QuantityTextField> self(this);
  // The handler is registered with a service that outlives this field, so it goes through the
  // guarded pointer and answers false once the field is gone.
  keys_ = KeyboardService::instance().addHandler([self](const QKeyEvent& e) { return self && self->keyHandler(e); });
  // Comes last because it touches the edit, the frame and all three step widgets.
  setFieldEnabled(options_.enabled);
}

QuantityTextField::StepRule QuantityTextField::priceFractionSteps() {
  // The service is looked up at each step, and without one the step is 1. From 200 the upward step
  // is the fraction for 201 and the downward step the fraction for 200, so the two may differ
  // where a price band begins.
  return [](qint64 value, bool up) -> qint64 {
    const OrderService* orders = OrderService::find();
    if (!orders) return 1;
    return up ? orders->getPriceFraction(value + 1) : orders->getPriceFraction(value);
  };
}

int QuantityTextField::maxLength(std::optional<TextFormFieldType> type) {
  if (!type) return 16;
  switch (*type) {
    case TextFormFieldType::volume:
      return 8;
    case TextFormFieldType::price:
      return 7;
    case TextFormFieldType::twoLen:
      return 2;
    case TextFormFieldType::threeLen:
      return 3;
    default:
      return 16;
  }
}

int QuantityTextField::maxLength() const { return maxLength(options_.type); }

// A rule, once set, takes precedence over the fixed step. The floor of 1 keeps a zero or negative
// step from stalling the buttons or reversing their direction.
qint64 QuantityTextField::stepFrom(qint64 value, bool up) const {
  const qint64 step = rule_ ? rule_(value, up) : fraction();
  return std::max<qint64>(1, step);
}

void QuantityTextField::show(qint64 value) {
  // Set directly because without a controller no change signal would update it. With one, the new
  // text is parsed back into value_ as well.
  value_ = value;
  if (controller_) controller_->setText(NumberText::grouped(value));
}

void QuantityTextField::increment() {
  qint64 next = value_ + stepFrom(value_, true);
  // A step that would need more digits than the field holds is taken back.
  if (QString::number(next).size() > maxLength()) next = value_;
  show(next);
}

void QuantityTextField::decrement() {
  // Returning before show leaves the text alone, so an empty field stays empty instead of turning
  // into a 0.
  if (value_ <= 0) return;
  // Never below zero: a step larger than the value stops at 0.
  show(std::max<qint64>(0, value_ - stepFrom(value_, false)));
}

bool QuantityTextField::keyHandler(const QKeyEvent& e) {
  // Auto-repeat is left out, so holding a key steps once. Returning false lets the event travel on
  // to its usual receiver.
  if (e.type() != QEvent::KeyPress || e.isAutoRepeat() || !focus_->hasFocus() || !options_.enabled) return false;
  const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  // Plus and minus step only from the keypad; on the main keys they are left to the line edit.
  if (e.key() == Qt::Key_Up || (keypad && e.key() == Qt::Key_Plus)) {
    increment();
    return true;
  }
  if (e.key() == Qt::Key_Down || (keypad && e.key() == Qt::Key_Minus)) {
    decrement();
    return true;
  }
  return false;
}

void QuantityTextField::setFieldEnabled(bool enabled) {
  options_.enabled = enabled;
  edit_->setEnabled(enabled);
  frame_->setFieldEnabled(enabled);
  // Hidden widgets take no room in the row, so the edit widens over the place of the buttons while
  // the field is disabled.
  for (QWidget* w : {minus_, divider_, plus_}) w->setVisible(enabled);
}

QLineEdit* QuantityTextField::lineEdit() const { return edit_; }

// ----------------------------------------------------------- CheckboxTextField

CheckboxTextField::CheckboxTextField(bool ticked, FocusNode* focusNode, TextController* controller,
                                     std::function<void(bool)> onTick, std::function<void(const QString&)> onChanged,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), ticked_(ticked), focus_(focusNode), controller_(controller), onTick_(std::move(onTick)) {
  if (!focus_) focus_ = new FocusNode(this);
  AppTextFormField::Options o;
  o.textFiledType = TextFormFieldType::twoLen;
  o.focusNode = focus_;
  o.onChanged = std::move(onChanged);
  o.onTap = std::move(onTap);
  o.enabled = ticked_;
  field_ = new AppTextFormField(controller_, o, this);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(field_);
  box_ = BasicButton::checkBox(nullptr, ticked_);
  box_->setParent(this);
  // The box is in no layout, so it has to follow the line edit's moves and resizes through this
  // filter.
  field_->lineEdit()->installEventFilter(this);
  connect(box_, &QAbstractButton::clicked, this, [this](bool checked) {
    box_->setChecked(ticked_);  // the box shows the caller's flag, not its own
    if (onTick_) onTick_(checked);
    // Waits for the next turn of the event loop, so that a setTicked call made by the caller in
    // onTick_ has already enabled the field; a disabled one could not take the focus. With this as
    // context, the call is dropped if the widget is deleted first.
    QTimer::singleShot(0, this, [this] {
      if (ticked_) {
        if (controller_) controller_->selectAll();
        focus_->requestFocus();
      } else {
        focus_->unfocus();
      }
    });
  });
}

void CheckboxTextField::setTicked(bool ticked) {
  ticked_ = ticked;
  // setChecked does not emit clicked, so showing the caller's decision does not call onTick_
  // again.
  box_->setChecked(ticked);
  field_->setFieldEnabled(ticked);
}

void CheckboxTextField::placeBox() {
  // Over the field's left edge, as high as the field.
  const QRect edit = field_->lineEdit()->geometry().translated(field_->pos());
  // A line edit 32 high gives a box 24 wide and 32 high, starting 4 px inside its left edge; a
  // height below 24 narrows the box to match.
  box_->setGeometry(edit.left() + 4, edit.top(), std::min(edit.height(), 24), edit.height());
  box_->raise();
}

void CheckboxTextField::resizeEvent(QResizeEvent*) { placeBox(); }

bool CheckboxTextField::eventFilter(QObject* o, QEvent* e) {
  // Resizing this widget alone is not enough: the inner layout may place the line edit later, and
  // the box is then put right here.
  if (o == field_->lineEdit() && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) placeBox();
  return QWidget::eventFilter(o, e);
}

// ------------------------------------------------------- TrailingStepTextField

TrailingStepTextField::TrailingStepTextField(std::function<void()> onTap, TextController* controller,
                                             FocusNode* focusNode, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new FieldFrame(this);
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(1, 1, 3, 1);
  row->setSpacing(0);
  edit_ = bareEdit(frame, Qt::AlignRight);
  // Counts characters, not digits, as this field has no formatter or validator.
  edit_->setMaxLength(2);
  edit_->onTap = std::move(onTap);
  row->addWidget(edit_, 1);
  // The icon has an empty tap handler, so it is there for show and steps nothing.
  row->addWidget(squareButton(IconKind::Steps, {}, frame));
  new LineEditBinding(edit_, controller);
  // A node made here is a child of this widget; one passed in stays with its owner, and the frame
  // holds it through a guarded pointer.
  if (!focusNode) focusNode = new FocusNode(this);
  focusNode->attach(edit_);
  frame->watch(focusNode);
}

QLineEdit* TrailingStepTextField::lineEdit() const { return edit_; }

}  // namespace tiller
