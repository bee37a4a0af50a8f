/*
 * Gathers six digits from key presses, sends them for validation and waits for the outcome through
 * a subscription to the service's PIN state. The submitted_ flag links the two halves: submit sets
 * it, and the first state that is not loading resets it. Only an error arriving while it is set
 * clears the digits, so an error from another PIN check leaves a half-typed entry alone.
 */
#include "ui/inputs/pin_input.h"

#include "core/service/auth_service.h"
#include "ui/inputs/focus_node.h"
#include "ui/theme/global_style.h"

#include <QKeyEvent>
#include <QPainter>

namespace tiller {

InputPinAccount::InputPinAccount(FocusNode* focusNode, std::function<void()> onSubmit, std::optional<int> approvalTNC,
                                 QWidget* parent)
    : QWidget(parent), focusNode_(focusNode), onSubmit_(std::move(onSubmit)), approvalTNC_(approvalTNC) {
  setObjectName(QStringLiteral("pinInput"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setCursor(Qt::IBeamCursor);
  setFixedSize(sizeHint());
  if (focusNode_) focusNode_->attach(this);
  // Without a registered service at this moment there is no subscription, while submit looks the
  // service up again on each call.
  if (auto* auth = AuthService::find())
    pinStateSub_ = auth->pinState.listen([this](const StateUtils& s) {
      // The PIN this entry sent was refused or went unanswered: ready for the next try.
      if (submitted_ && s.isError) clear();
      if (!s.isLoading) submitted_ = false;
    });
}

InputPinAccount::~InputPinAccount() {
  // The node belongs to the caller and may by now serve another widget, so it is released only if
  // it still points here.
  if (focusNode_ && focusNode_->widget() == this) focusNode_->attach(nullptr);
}

QSize InputPinAccount::sizeHint() const { return QSize(kLength * kBoxWidth + (kLength - 1) * kGap, kBoxHeight); }

void InputPinAccount::clear() {
  digits_.clear();
  update();
}

void InputPinAccount::submit() {
  // Set before the calls below, so that a state reported while validatePin is still running
  // already counts as the answer to this entry.
  submitted_ = true;
  if (onSubmit_) onSubmit_();
  if (auto* auth = AuthService::find()) auth->validatePin(approvalTNC_, digits_);
}

void InputPinAccount::keyPressEvent(QKeyEvent* e) {
  const QString text = e->text();
  if (e->key() == Qt::Key_Backspace) {
    if (!digits_.isEmpty()) digits_.chop(1);
    update();
    return;
  }
  // isDigit also accepts digits of other scripts; the limit of 128 leaves just 0 to 9.
  if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
    if (digits_.size() >= kLength) return;
    digits_ += text;
    update();
    if (digits_.size() == kLength) submit();
    return;
  }
  QWidget::keyPressEvent(e);
}

void InputPinAccount::mousePressEvent(QMouseEvent*) { setFocus(Qt::MouseFocusReason); }

void InputPinAccount::focusInEvent(QFocusEvent* e) {
  update();
  QWidget::focusInEvent(e);
}

void InputPinAccount::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

void InputPinAccount::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Theme& t = GlobalStyle::theme();
  const ThemeColors c = GlobalStyle::themeColors();
  // Without the focus the index is -1, which matches no box; with six digits typed it stays at 5.
  const int active = hasFocus() ? std::min<int>(int(digits_.size()), kLength - 1) : -1;
  for (int i = 0; i < kLength; ++i) {
    // The half-pixel offset centres a 1 px outline on whole pixels: the second box starts at 40.5
    // and is 31 wide, so its outline spans 40 to 72.
    const QRectF box(i * (kBoxWidth + kGap) + 0.5, 0.5, kBoxWidth - 1, kBoxHeight - 1);
    p.setBrush(c.inputFill);
    const bool current = i == active;
    p.setPen(QPen(current ? t.primary : withOpacity(c.textPrimary, 25), current ? 1.5 : 1));
    p.drawRoundedRect(box, 4, 4);
    if (i < digits_.size()) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.textPrimary);
      p.drawEllipse(box.center(), 4.5, 4.5);
    }
  }
}

}  // namespace tiller
