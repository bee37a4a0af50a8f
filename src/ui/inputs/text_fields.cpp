/*
 * Builds two single-line fields over a caller's TextController, each with a hidden error label
 * below. The kind of a field chooses its filter and default alignment; the validator made for that
 * filter also gets a length test before the line edit is bound to the controller. validate() runs
 * the caller's validator on the shown text and, through showError, sets message and border
 * together. The general field adds an eye for passwords and a 0 for cleared numbers, while the
 * order field watches the application's mouse presses as long as it has the focus.
 */
#include "ui/inputs/text_fields.h"

#include "core/text/input_formatters.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/input_formatting.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/text_controller.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace tiller {

namespace {

void styleError(QLabel* l) {
  const Theme& t = GlobalStyle::theme();
  l->setFont(t.input.error.font());
  setTextColor(l, t.input.error.colorOr(GlobalStyle::themeColors().fall));
}

// The message under a field, in the theme's error style (kept in step with the theme).
QLabel* errorLabel(QWidget* parent, Subscription& themeSub) {
  auto* l = new QLabel(parent);
  styleError(l);
  l->setWordWrap(true);
  l->hide();
  // The callback holds a bare pointer to the label. The subscription goes into a member of the
  // field, and members are destroyed before the QWidget base deletes its child label.
  themeSub = AppTheme::onChanged([l] { styleError(l); });
  return l;
}

// Shows a message under the field (none hides it) and marks its border.
void showError(const std::optional<QString>& message, QLineEdit* edit, QLabel* error) {
  error->setText(message.value_or(QString()));
  error->setVisible(message.has_value());
  edit->setProperty("error", message.has_value());
  // Qt does not re-evaluate style sheet rules when a dynamic property changes; polishing again
  // makes the new "error" value take effect.
  edit->style()->unpolish(edit);
  edit->style()->polish(edit);
}

// Shows the validator's message under the field and marks its border.
bool runValidator(const AppTextFormField::Validator& validator, QLineEdit* edit, QLabel* error) {
  const std::optional<QString> message = validator ? validator(edit->text()) : std::nullopt;
  showError(message, edit, error);
  // Having a message decides, not its content: an empty string from the validator still fails, and
  // no validator at all passes.
  return !message;
}

}  // namespace

FieldLineEdit::FieldLineEdit(QWidget* parent) : QLineEdit(parent) {}

void FieldLineEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && onTap) onTap();
}

FieldRules FieldRules::of(TextFormFieldType type) {
  using K = Keyboard;
  // The values follow the member order of FieldRules: length, filter, keyboard, alignment, number
  // flag. The filter is kept by address, so it has to outlive the rules. The length counts shown
  // characters: a price shown as 12,345 uses 6 of its 7.
  switch (type) {
    case TextFormFieldType::volume:
      return {8, &InputFilters::notAllowSymbols(), K::number, Qt::AlignRight, true};
    case TextFormFieldType::price:
      return {7, &InputFilters::price(), K::number, Qt::AlignRight, true};
    case TextFormFieldType::twoLen:
      return {2, &InputFilters::onlyNumber(), K::number, Qt::AlignRight, true};
    case TextFormFieldType::threeLen:
      return {3, &InputFilters::onlyNumber(), K::number, Qt::AlignRight, true};
    case TextFormFieldType::password:
      return {20, &InputFilters::password(), K::text, Qt::AlignLeft, false};
    case TextFormFieldType::pin:
      return {6, &InputFilters::onlyNumberPin(), K::number, Qt::AlignHCenter, false};
    case TextFormFieldType::url:
      return {50, &InputFilters::url(), K::text, Qt::AlignLeft, false};
    case TextFormFieldType::all:
      break;
  }
  return {50, &InputFilters::singleLine(), K::text, Qt::AlignLeft, false};
}

// ------------------------------------------------------------ AppTextFormField

AppTextFormField::AppTextFormField(TextController* controller, Options options, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      options_(std::move(options)),
      rules_(FieldRules::of(options_.textFiledType)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  edit_ = new FieldLineEdit(this);
  edit_->setPlaceholderText(options_.hint);
  edit_->setAlignment(options_.textAlign.value_or(rules_.alignment) | Qt::AlignVCenter);
  edit_->onTap = options_.onTap;
  col->addWidget(edit_);
  error_ = errorLabel(this, themeSub_);
  col->addWidget(error_);

  // The initial text fills only a controller that is still empty, so a text the caller already
  // holds wins. It is set before the binding is made.
  if (controller_ && controller_->text().isEmpty()) controller_->setText(options_.initialText.value_or(QString()));
  auto* validator = applyInputFormatter(edit_, *rules_.formatter);
  const int max = rules_.maxLength;
  validator->setAccept([max](const QString& shown) { return shown.size() <= max; });
  new LineEditBinding(edit_, controller_);

  // textEdited comes from the user's edits alone, not from setText, so texts written by the
  // program do not reach onChanged.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // A number field that the user clears shows 0 at once; the handler sees what the user left.
    if (text.isEmpty() && rules_.isInputNumber && controller_) controller_->setText(QStringLiteral("0"));
    if (options_.onChanged) options_.onChanged(text);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (options_.onSubmitted) options_.onSubmitted(edit_->text());
  });
  if (options_.focusNode) options_.focusNode->attach(edit_);

  if (options_.password) {
    eye_ = edit_->addAction(QIcon(), QLineEdit::TrailingPosition);
    connect(eye_, &QAction::triggered, this, &AppTextFormField::toggleObscured);
  }
  refreshLook();
  // Focus comes last, after the node has been attached to the edit it is to focus.
  if (options_.autofocus) {
    if (options_.focusNode)
      options_.focusNode->requestFocus();
    else
      edit_->setFocus(Qt::OtherFocusReason);
  }
}

// Without the password option this is false whatever shown_ says, so toggling a plain field hides
// nothing.
bool AppTextFormField::isObscured() const { return options_.password && !shown_; }

void AppTextFormField::toggleObscured() {
  shown_ = !shown_;
  refreshLook();
}

void AppTextFormField::setFieldEnabled(bool enabled) {
  options_.enabled = enabled;
  refreshLook();
}

void AppTextFormField::refreshLook() {
  edit_->setEnabled(options_.enabled);
  edit_->setEchoMode(isObscured() ? QLineEdit::Password : QLineEdit::Normal);
  if (eye_) {
    // The open eye while hidden, the struck-through one while shown.
    const QColor grey = QColor::fromRgba(0xFF9E9E9E);
    eye_->setIcon(Icons::icon(isObscured() ? IconKind::Eye : IconKind::EyeOff, grey, 18));
  }
}

bool AppTextFormField::validate() { return runValidator(options_.validator, edit_, error_); }
void AppTextFormField::resetValidation() { showError(std::nullopt, edit_, error_); }
// isHidden asks whether the label was hidden explicitly, so the message can be read even while the
// window is not on screen.
QString AppTextFormField::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

// ----------------------------------------------------------- TextFieldForOrder

TextFieldForOrder::TextFieldForOrder(TextFormFieldType type, TextController* controller,
                                     std::function<void(const QString&)> onChanged, std::function<void()> onTap,
                                     FocusNode* focusNode, QColor fill, AppTextFormField::Validator validator,
                                     QWidget* parent)
    : QWidget(parent), validator_(std::move(validator)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  edit_ = new FieldLineEdit(this);
  edit_->setAlignment(textAlign(type) | Qt::AlignVCenter);
  edit_->onTap = std::move(onTap);
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(cssColor(fill)));
  col->addWidget(edit_);
  error_ = errorLabel(this, themeSub_);
  col->addWidget(error_);
  // Filter and length differ from the general field: inputformatter has its own table and the
  // limit is kMaxLength for each kind; only the alignment comes from FieldRules.
  auto* v = applyInputFormatter(edit_, inputformatter(type));
  v->setAccept([](const QString& shown) { return shown.size() <= kMaxLength; });
  new LineEditBinding(edit_, controller);
  if (onChanged) connect(edit_, &QLineEdit::textEdited, this, std::move(onChanged));
  if (focusNode) focusNode->attach(edit_);
  edit_->installEventFilter(this);
}

TextInputFormatter& TextFieldForOrder::inputformatter(TextFormFieldType type) {
  switch (type) {
    case TextFormFieldType::price:
      return InputFilters::price();
    case TextFormFieldType::pin:
      return InputFilters::onlyNumber();
    case TextFormFieldType::all:
      return InputFilters::noCommaOrSpace();
    default:
      return InputFilters::notAllowSymbols();
  }
}

bool TextFieldForOrder::validate() { return runValidator(validator_, edit_, error_); }
QString TextFieldForOrder::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

bool TextFieldForOrder::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    // Watch the presses of the whole application only while the field has the focus.
    const bool in = e->type() == QEvent::FocusIn;
    // While watching, this object filters both the application and edit_, so a FocusOut arrives
    // twice; the comparison makes the second one do nothing.
    if (in != watching_) {
      watching_ = in;
      if (in)
        qApp->installEventFilter(this);
      else
        qApp->removeEventFilter(this);
    }
  } else if (watching_ && e->type() == QEvent::MouseButtonPress && o->isWidgetType()) {
    auto* w = static_cast<QWidget*>(o);
    const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    // Global coordinates are compared, because the pressed widget may have any parent. For a field
    // of 80 by 24 at (100, 200), a press at (179, 210) is inside and one at (180, 210) clears the
    // focus. The FocusOut that follows ends the watching.
    if (w != edit_ && !QRect(edit_->mapToGlobal(QPoint(0, 0)), edit_->size()).contains(global)) edit_->clearFocus();
  }
  // The base returns false, so the press still reaches the widget it was meant for.
  return QWidget::eventFilter(o, e);
}

}  // namespace tiller
